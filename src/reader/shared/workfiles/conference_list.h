// conf.lst: the packet's conferences in CONTROL.DAT order, two lines each: the number as
// printed (" 1 ") and the name, trimmed and cut to 14 characters. Read back as items.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "pc/files/text_reader.h"
#include "qwk/control.h"

namespace reader {

inline constexpr const char* kConferenceList = "conf.lst";
inline constexpr std::size_t kConferenceNameLength = 14;

struct ConferenceEntry {
  long long number = 0;
  std::string name;
};

std::string conferenceListLines(const qwk::Conference& conference);
void writeConferenceList(const std::string& path, const std::vector<qwk::Conference>& list);

// Reads the pairs one at a time, the way the index build follows the file.
class ConferenceListReader {
 public:
  explicit ConferenceListReader(const std::string& path);
  std::optional<ConferenceEntry> next();  // nothing once the file is used up

 private:
  pc::TextReader in_;
};

std::vector<ConferenceEntry> readConferenceList(const std::string& path);
// The first entry with this number, or nothing.
const ConferenceEntry* findConference(const std::vector<ConferenceEntry>& list, long long number);

}  // namespace reader
