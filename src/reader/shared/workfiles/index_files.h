// The reader's own index files in the work directory and their record layouts: the
// header index head.lst, the conference start list ndx.lst and the conference count
// file conf.cnt. Text numbers are written "as printed" (" 5 ") in text files and "as
// text" (" 5", cut or blank-padded) in fixed fields.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "qwk/header.h"
#include "qwk/headers_dat.h"

namespace reader {

inline constexpr const char* kHeadList = "head.lst";
inline constexpr const char* kConferenceStarts = "ndx.lst";
inline constexpr const char* kConferenceCounts = "conf.cnt";
inline constexpr const char* kPacketMessageFile = "MESSAGES.DAT";  // the packet's, not messages.txt
inline constexpr const char* kControlFile = "CONTROL.DAT";

// head.lst: one 108-byte record per message of MESSAGES.DAT, in file order.
namespace head {
inline constexpr std::size_t kRecordLength = 108;
inline constexpr std::size_t kReadMark = 0;  // ' ' when built, '*' once shown
inline constexpr std::size_t kBlock = 1, kBlockWidth = 7;
inline constexpr std::size_t kConference = 8, kConferenceWidth = 6;
inline constexpr std::size_t kNumber = 14, kNumberWidth = 7;
inline constexpr std::size_t kTo = 21, kToWidth = 25;
inline constexpr std::size_t kFrom = 46, kFromWidth = 25;
inline constexpr std::size_t kSubject = 71, kSubjectWidth = 37;
inline constexpr char kUnread = ' ';
inline constexpr char kRead = '*';
}  // namespace head

struct HeadRecord {
  char readMark = head::kUnread;
  std::string block;       // the header block number as text, blank-padded to 7
  std::string conference;  // the conference number as text, blank-padded to 6
  std::string number;      // the message number field of the header, 7 bytes
  std::string to;          // 25 bytes
  std::string from;        // 25 bytes
  std::string subject;     // 37 bytes
};

// The record of the message whose header is block `headerBlock`, not yet read.
HeadRecord headRecordFor(long long headerBlock, const qwk::Header& header);
// The same with the message's HEADERS.DAT section: a UTF-8 message's names and subject
// decoded into CP437, so the index never shows their bytes as CP437 characters.
HeadRecord headRecordFor(long long headerBlock, const qwk::Header& header,
                         const qwk::HeaderFields* fields);
std::string encodeHeadRecord(const HeadRecord& record);
HeadRecord decodeHeadRecord(std::string_view bytes);

// ndx.lst: a conference number and the header block where a run of it starts.
std::string conferenceStartLines(long long conference, long long headerBlock);

// conf.cnt: 25-byte records, one per conference that has messages.
namespace count {
inline constexpr std::size_t kRecordLength = 25;
inline constexpr std::size_t kConference = 0, kConferenceWidth = 6;
// The list shows 13 characters of a name; the count keeps its digits up to 99,999.
inline constexpr std::size_t kName = 6, kNameWidth = 13;
inline constexpr std::size_t kCount = 19, kCountWidth = 6;
}  // namespace count

struct CountRecord {
  std::string conference;  // the head.lst conference field
  std::string name;        // blank-padded to 13
  std::string count;       // the count as text, with its leading blank
};

CountRecord countRecordFor(std::string_view conferenceField, std::string_view name,
                           long long count);
std::string encodeCountRecord(const CountRecord& record);
CountRecord decodeCountRecord(std::string_view bytes);

}  // namespace reader
