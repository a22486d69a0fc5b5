/*
 * Reads the areas a board offers and a door's control settings, and writes and reads back the AREA
 * lines that ask for areas to be added or dropped. readOfferedAreas and readToDoor both parse
 * through areaLine but settle repeats differently: the first line for a conference wins in the
 * offer, the last one that asks for a change wins in the requests. Flags are matched by case, so
 * "a" and "A" are different flags.
 */
#include "qwk/qwke_areas.h"

#include <algorithm>
#include <unordered_set>

#include "pc/text/ascii_text.h"
#include "pc/text/numbers.h"
#include "qwk/key_lines.h"

namespace qwk {

namespace {

bool has(std::string_view flags, char c) {
  return flags.find(c) != std::string_view::npos;
}

// The flags are a view into the line parsed, so they last no longer than its text.
struct AreaLine {
  long long conference = 0;
  std::string_view flags;
};

// "AREA n flags": the word in any case, blanks between; nothing for any other line.
std::optional<AreaLine> areaLine(std::string_view line) {
  line = trimmedKeyText(line);
  // The length test comes first because line[4] is read last; a bare "AREA" is too short once
  // trimmed, and "AREAS 5" fails for want of a space after the word.
  if (line.size() < 5 || !pc::equalsIgnoringCase(line.substr(0, 4), "AREA") || !isKeySpace(line[4]))
    return std::nullopt;
  line = trimmedKeyText(line.substr(5));
  std::size_t blank = line.find_first_of(" \t");
  // Without a blank the rest of the line is the number and the flags are empty. "AREA 12 aR" gives
  // 12 and "aR".
  std::optional<long long> number =
      pc::wholeNumber<long long>(line.substr(0, std::min(blank, line.size())));
  if (!number || *number < 0) return std::nullopt;
  return AreaLine{*number, blank == std::string_view::npos ? std::string_view()
                                                           : trimmedKeyText(line.substr(blank))};
}

}  // namespace

bool OfferedArea::subscribed() const {
  // Lower case alone counts here: "P" and "A" say something about the area, not that it is
  // subscribed.
  return has(flags, 'a') || has(flags, 'g') || has(flags, 'p');
}
bool OfferedArea::forced() const {
  return has(flags, 'F');
}
bool OfferedArea::readOnly() const {
  return has(flags, 'R');
}

std::string OfferedArea::described() const {
  static constexpr std::pair<char, const char*> kWords[] = {
      {'p', "personal mail only"},
      {'F', "forced"},
      {'R', "read-only"},
      {'P', "private"},
      {'X', "private or public"},
      {'E', "echomail"},
      {'I', "internet"},
      {'Q', "network"},
      {'L', "local"},
      {'A', "any name"},
  };
  std::string out;
  // The words follow the table's order, not that of the flags: "RF" reads "forced, read-only".
  // Letters missing from the table, such as "a" and "g", add nothing.
  for (auto [c, word] : kWords) {
    if (!has(flags, c)) continue;
    if (!out.empty()) out += ", ";
    out += word;
  }
  return out;
}

std::vector<OfferedArea> readOfferedAreas(std::string_view text) {
  std::vector<OfferedArea> areas;
  std::unordered_set<long long> seen;
  forEachLine(text, [&](std::string_view line) {
    std::optional<AreaLine> area = areaLine(line);
    // The insert both tests and records the conference, and it runs only for a valid line, so a
    // broken line does not block a later good one.
    if (!area || !seen.insert(area->conference).second) return;
    // Only letters: a flag is one letter, and nothing else from the file reaches a screen.
    std::string flags;
    for (char c : area->flags)
      if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) flags += c;
    areas.push_back(OfferedArea{area->conference, flags});
  });
  return areas;
}

std::string replyAreasName(std::string_view replyFileName) {
  // A name without a dot is kept whole, since substr takes npos as everything; "X.REP" becomes
  // "X.are".
  std::string_view base = replyFileName.substr(0, replyFileName.rfind('.'));
  return std::string(base) + ".are";
}

DoorId readDoorId(std::string_view text) {
  DoorId door;
  forEachLine(text, [&](std::string_view line) {
    std::optional<KeyLine> entry = splitKeyLine(trimmedKeyText(line));
    if (!entry) return;
    if (pc::equalsIgnoringCase(entry->key, "CONTROLNAME") && door.controlName.empty()) {
      std::string name;
      for (char c : entry->value)
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) name += c;
      // A name with anything else in it is none a control message could safely go to.
      if (name.size() == entry->value.size() && name.size() <= 25) door.controlName = name;
    } else if (pc::equalsIgnoringCase(entry->key, "CONTROLTYPE")) {
      // ADD and DROP come on lines of their own and add up; no later line clears either, and other
      // values are ignored.
      if (pc::equalsIgnoringCase(entry->value, "ADD")) door.add = true;
      if (pc::equalsIgnoringCase(entry->value, "DROP")) door.drop = true;
    }
  });
  return door;
}

std::string toDoorText(const std::vector<AreaChange>& changes) {
  std::string out;
  // A drop is a capital "D", the letter readToDoor looks for, so what is written here reads back
  // as the same change.
  for (const AreaChange& c : changes)
    out += "AREA " + std::to_string(c.conference) + (c.subscribe ? " a" : " D") + "\r\n";
  return out;
}

std::vector<AreaChange> readToDoor(std::string_view text) {
  std::vector<AreaChange> changes;
  forEachLine(text, [&](std::string_view line) {
    std::optional<AreaLine> area = areaLine(line);
    if (!area) return;
    // As the board reads it: "D" drops before "a" or "g" adds.
    bool drop = has(area->flags, 'D');
    // A line with none of these flags asks for nothing and leaves an earlier change to the same
    // conference standing.
    if (!drop && !has(area->flags, 'a') && !has(area->flags, 'g') && !has(area->flags, 'p')) return;
    // Removing the earlier entry keeps one change per conference, placed where its last line
    // stood: adding 5, adding 7, then dropping 5 gives 7 added, 5 dropped.
    std::erase_if(changes, [&](const AreaChange& c) { return c.conference == area->conference; });
    changes.push_back(AreaChange{area->conference, !drop});
  });
  return changes;
}

}  // namespace qwk
