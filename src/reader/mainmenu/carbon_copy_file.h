// The carbon-copy file ZORAVEL.CC in the current directory: the user's address book of
// up to 20 names, one 39-byte record each, kept from packet to packet with the marks of
// the names that get a copy of the next message.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace reader {

inline constexpr const char* kCarbonCopyFile = "ZORAVEL.CC";
inline constexpr std::size_t kCarbonCopyRecordLength = 39;
inline constexpr int kMostCarbonCopies = 20;

namespace cc {
inline constexpr std::size_t kNumber = 0, kNumberWidth = 3;
inline constexpr std::size_t kMark = 4;
inline constexpr std::size_t kName = 5, kNameWidth = 20;
inline constexpr std::size_t kConference = 26;
inline constexpr char kSelected = '*';
inline constexpr char kNotSelected = ' ';
}  // namespace cc

struct CarbonCopy {
  std::string name;        // blanks after it removed
  std::string conference;  // as typed when the name was added
};

// The whole records the file holds, in order (a partial last record is left out); none
// when the file is missing.
std::vector<std::string> readCarbonCopyRecords(const std::string& path);

// The record of entry `number`: number, mark, name, conference as typed and its name, in
// capitals and cut to the record's length.
std::string carbonCopyRecord(int number, const std::string& name, const std::string& conference,
                             const std::string& conferenceName);

void writeCarbonCopyRecord(const std::string& path, int number, const std::string& record);
void markCarbonCopy(const std::string& path, int number, char mark);
// Rewrites the file without entry `number` (from 1), the entries after it numbered again;
// the new file is written beside the old one and renamed over it.
void removeCarbonCopy(const std::string& path, int number);

// The entries marked for a copy, in file order.
std::vector<CarbonCopy> selectedCarbonCopies(const std::string& path);

}  // namespace reader
