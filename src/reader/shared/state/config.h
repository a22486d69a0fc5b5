// The configuration file zoravel.cfg: eleven items, one per line, and later ones that
// files written before them lack (a missing item is its default).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pc/product.h"
#include "pc/speech_choice.h"

namespace reader {

// Items 5 and 6 answer a start-up question, or leave it to be asked.
enum class CycleSetting { kAsk, kOn, kOff };          // "N" on, "F" off
enum class HeaderSetting { kAsk, kSpoken, kSilent };  // "S" spoken, "L" silent

struct Config {
  std::string editorCommand;    // item 1, the whole line: commas and quotation marks kept
  std::string replyAppendFile;  // item 2 as read
  bool noAppendFile = false;    // item 2 is "NONE" (blanks around it aside)
  std::string alias;            // item 3 as read
  std::string packetDirectory;  // item 4 as written, '/' separators, a '/' at its end
  CycleSetting autoCycleSetting = CycleSetting::kAsk;  // item 5, either case
  HeaderSetting headerSetting = HeaderSetting::kAsk;   // item 6, either case
  // The lines after item 6 (the voice values, at most five) as written; the reader
  // itself never uses them.
  std::vector<std::string> voiceLines;
  // Item 12, "1": a conference whose name gives its language ("[ES]") is spoken in that
  // language's voice. Anything else, or no such line, leaves it off.
  bool languageVoices = false;
  // Item 13: the own engine ("0", the default) or the user's speech-dispatcher.
  pc::speech_choice::Choice speech;
  // Item 14, "1": the user's screen reader speaks: no speech of our own, plain screens.
  bool screenReaderMode = false;
  // Item 15, "L": silent, as "/S" at every start; "S" or none: spoken.
  bool silentSpeech = false;
  // Item 16: the IDs of the boards that take UTF-8 answers, blanks between ("0" or none:
  // no board). Every message to one of them keeps its text as typed, in UTF-8.
  std::vector<std::string> utf8Boards;
  bool takesUtf8(std::string_view boardId) const;
  // Item 17, "0": no mail is kept in the archive; "1" or none: every packet opened is.
  bool keepMail = true;
};

// The items after the voice values, as their lines stand: item 12 first. An item after
// 12 means those before it are written too, at their defaults where unset.
inline constexpr int kFirstLaterItem = 12;
inline constexpr std::string_view kScreenReaderModeOn = "1";
inline constexpr std::string_view kSilentSpeech = "L";
inline constexpr std::string_view kKeepMailOff = "0";

// Item 16 when no board takes UTF-8 answers.
inline constexpr std::string_view kNoUtf8Boards = "0";
// Item 16's board IDs, in capitals.
std::vector<std::string> utf8BoardsOf(std::string_view item);

// Item 12 as written when on; off, it is left out.
inline constexpr std::string_view kLanguageVoicesOn = "1";

// Reads the configuration. A missing file is "File not found", fewer than six items
// "Input past end of file" (both pc::FileError).
Config readConfig(const std::string& path = pc::product::kConfigFile);

// The configuration where the settings are (pc::user_folders::settingsPath): a packet
// folder or append file written relative to that folder is made to lead there from the
// current one.
Config readSettingsConfig();

// A path as written in the configuration, with '\' taken as the separator '/'.
std::string withSlashes(std::string path);

}  // namespace reader
