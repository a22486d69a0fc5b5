#include "qwk/control.h"

#include <optional>

#include "pc/files/file_error.h"
#include "pc/files/text_reader.h"
#include "pc/text/ascii_text.h"
#include "pc/text/numbers.h"

namespace qwk {

namespace {

constexpr int kHeadLines = 11;

// An item, or nothing once only blanks and line ends are left.
std::optional<std::string> nextItem(pc::TextReader& reader) {
  if (reader.atEnd()) return std::nullopt;
  try {
    return reader.readItem();
  } catch (const pc::FileError& error) {
    if (error.name() != pc::kInputPastEnd) throw;
    return std::nullopt;
  }
}

struct Pair {
  std::string number;
  std::string name;
};

// A file that ends after a number item gives that pair an empty name.
std::optional<Pair> nextPair(pc::TextReader& reader) {
  std::optional<std::string> number = nextItem(reader);
  if (!number) return std::nullopt;
  return Pair{*number, nextItem(reader).value_or(std::string())};
}

}  // namespace

std::string packetDate(const std::string& line6) {
  std::string date = pc::trimLeft(line6).substr(0, 8);
  // A four-digit year of 19xx or 20xx gives its last two digits.
  std::string century = date.size() >= 2 ? date.substr(date.size() - 2) : std::string();
  if (century == "19" || century == "20") {
    std::string year = line6.size() > 8 ? line6.substr(8, 2) : std::string();
    date = date.substr(0, 6) + year;
  }
  return date;
}

std::string boardId(const std::string& line5) {
  std::size_t comma = line5.find(',');
  return comma == std::string::npos ? std::string() : pc::trimBlanks(line5.substr(comma + 1));
}

std::string firstName(const std::string& userName) {
  std::string name = pc::trimLeft(userName);
  return name.substr(0, name.find(' '));
}

ConferenceList readConferences(const std::string& controlPath) {
  pc::TextReader reader(controlPath);
  ConferenceList list;
  for (int line = 1; line <= kHeadLines; ++line) {
    std::string text = reader.readLine();
    if (line == 6) list.packetDate = packetDate(text);
    if (line == 7) list.userName = text;
  }
  // Each pair read lands in the welcome and news names; the pair that ends the list, or
  // the last one before the end of the file, is what they keep.
  bool first = true;
  while (std::optional<Pair> pair = nextPair(reader)) {
    list.welcomeName = pc::trimBlanks(pair->number);
    list.newsName = pc::trimBlanks(pair->name);
    long long number = pc::numericValue(pair->number);
    if (!first && number == 0) break;
    list.conferences.push_back({number, pc::trimBlanks(pair->name)});
    first = false;
  }
  return list;
}

BoardInfo readBoardInfo(const std::string& controlPath) {
  pc::TextReader reader(controlPath);
  BoardInfo info;
  for (std::size_t i = 0; i < info.lines.size(); ++i) {
    if (i >= kHeadLines && reader.atEnd()) break;
    info.lines[i] = reader.readLine();
  }
  return info;
}

}  // namespace qwk
