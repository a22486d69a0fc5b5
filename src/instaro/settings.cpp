#include "instaro/settings.h"

#include <cctype>
#include <optional>
#include <vector>

#include "pc/files/file_error.h"
#include "pc/files/text_reader.h"
#include "pc/machine.h"
#include "pc/product.h"
#include "pc/programs/editor_choice.h"
#include "pc/text/ascii_text.h"

namespace instaro {

namespace {

constexpr std::size_t kItems = 17;

// Item 1 is a whole line; the others are read as the reader reads them.
std::vector<std::string> itemsOf(std::string_view fileText) {
  std::vector<std::string> items;
  pc::TextReader in{std::string(fileText), pc::product::kConfigFile};
  try {
    if (!in.atEnd()) items.push_back(in.readLine());
    while (items.size() < kItems && !in.atEnd()) items.push_back(in.readItem());
  } catch (const pc::FileError&) {
    // Blanks after the last item: there is nothing more to take.
  }
  return items;
}

std::optional<int> wholeNumber(const std::string& item) {
  std::string text = pc::trimBlanks(item);
  if (text.empty() || text.size() > 3) return std::nullopt;
  for (char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
  return std::stoi(text);
}

char letterChoice(const std::string& item, std::string_view letters, char otherwise) {
  std::string text = pc::trimBlanks(item);
  if (text.size() != 1) return otherwise;
  char letter = pc::upperAscii(text[0]);
  return letters.find(letter) == std::string_view::npos ? otherwise : letter;
}

void takeText(const std::vector<std::string>& items, std::size_t index, std::string& value) {
  if (index < items.size() && !pc::trimBlanks(items[index]).empty())
    value = pc::trimBlanks(items[index]);
}

void takeVoiceValue(const std::vector<std::string>& items, std::size_t index, int& value) {
  if (index >= items.size()) return;
  std::optional<int> number = wholeNumber(items[index]);
  if (number && *number <= 9) value = *number;
}

std::string item(const std::string& value) {
  return value.find(',') == std::string::npos ? value : '"' + value + '"';
}

}  // namespace

std::string utf8BoardsItem(std::string_view typed) {
  std::string item;
  std::string word;
  for (std::size_t i = 0; i <= typed.size(); ++i) {
    char c = i < typed.size() ? typed[i] : ' ';
    if (c != ' ' && c != '\t' && c != ',') {
      word += pc::upperAscii(c);
      continue;
    }
    if (!word.empty() && word != "0") item += (item.empty() ? "" : " ") + word;
    word.clear();
  }
  return item.empty() ? "0" : item;
}

Settings defaultSettings(const Surroundings& surroundings) {
  Settings settings;
  settings.editorCommand = pc::preferredEditor(surroundings.visualVariable,
                                               surroundings.editorVariable, surroundings.installed);
  settings.alias = surroundings.loginName;
  return settings;
}

Settings withExistingValues(std::string_view fileText, Settings s) {
  std::vector<std::string> items = itemsOf(fileText);
  takeText(items, 0, s.editorCommand);
  takeText(items, 1, s.replyAppendFile);
  takeText(items, 2, s.alias);
  takeText(items, 3, s.packetDirectory);
  if (items.size() > 4) s.autoCycle = letterChoice(items[4], "NF", 'A');
  if (items.size() > 5) s.headers = letterChoice(items[5], "SL", 'A');
  // The speaking tool takes any tone but 0 for the treble voice.
  if (items.size() > 7)
    if (std::optional<int> tone = wholeNumber(items[7])) s.tone = *tone == 0 ? 0 : 1;
  takeVoiceValue(items, 8, s.volume);
  takeVoiceValue(items, 9, s.pitch);
  takeVoiceValue(items, 10, s.speed);
  if (items.size() > 11) s.languageVoices = pc::trimBlanks(items[11]) == "1";
  if (items.size() > 12)
    if (std::optional<int> output = wholeNumber(items[12]); output && *output <= 2)
      s.speechOutput = *output;
  if (items.size() > 13) s.screenReaderMode = pc::trimBlanks(items[13]) == "1";
  if (items.size() > 14) s.speech = letterChoice(items[14], "SL", 'S');
  if (items.size() > 15) s.utf8Boards = utf8BoardsItem(items[15]);
  if (items.size() > 16) s.keepMail = pc::trimBlanks(items[16]) != "0";
  return s;
}

std::string configText(const Settings& s) {
  std::string text;
  for (const std::string& line :
       {s.editorCommand, item(s.replyAppendFile), item(s.alias), item(s.packetDirectory),
        std::string(1, s.autoCycle), std::string(1, s.headers), std::string("1"),
        std::to_string(s.tone), std::to_string(s.volume), std::to_string(s.pitch),
        std::to_string(s.speed)})
    text += line + "\n";
  // A file without an item means its default, so older files stay as they were.
  std::vector<std::string> later = {s.languageVoices ? "1" : "0",   std::to_string(s.speechOutput),
                                    s.screenReaderMode ? "1" : "0", std::string(1, s.speech),
                                    utf8BoardsItem(s.utf8Boards),   s.keepMail ? "1" : "0"};
  const std::vector<std::string> defaults = {"0", "0", "0", "S", "0", "1"};
  std::size_t written = later.size();
  while (written > 0 && later[written - 1] == defaults[written - 1]) --written;
  for (std::size_t i = 0; i < written; ++i) text += later[i] + "\n";
  return text;
}

}  // namespace instaro
