#include "reader/shared/workfiles/conference_list.h"

#include "pc/files/files.h"
#include "pc/machine.h"
#include "pc/text/ascii_text.h"
#include "pc/text/numbers.h"

namespace reader {

std::string conferenceListLines(const qwk::Conference& conference) {
  std::string name = pc::trimBlanks(conference.name).substr(0, kConferenceNameLength);
  return pc::numberText(conference.number) + "\r\n" + name + "\r\n";
}

void writeConferenceList(const std::string& path, const std::vector<qwk::Conference>& list) {
  std::string text;
  for (const qwk::Conference& c : list) text += conferenceListLines(c);
  pc::files::writeAll(path, text);
}

ConferenceListReader::ConferenceListReader(const std::string& path)
    : in_(pc::files::resolve(path)) {}

std::optional<ConferenceEntry> ConferenceListReader::next() {
  if (in_.atEnd()) return std::nullopt;
  ConferenceEntry entry;
  entry.number = pc::numericValue(in_.readItem());
  if (!in_.atEnd()) entry.name = in_.readItem();
  return entry;
}

std::vector<ConferenceEntry> readConferenceList(const std::string& path) {
  ConferenceListReader reader(path);
  std::vector<ConferenceEntry> list;
  while (auto entry = reader.next()) list.push_back(std::move(*entry));
  return list;
}

const ConferenceEntry* findConference(const std::vector<ConferenceEntry>& list, long long number) {
  for (const ConferenceEntry& e : list)
    if (e.number == number) return &e;
  return nullptr;
}

}  // namespace reader
