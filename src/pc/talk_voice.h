// The language voice in the talk file. A talk line that starts with byte 1 is an
// instruction to the speaking tool, never said: "\x01VOICE es" speaks the lines after it
// with the language voice "es", "\x01VOICE" alone with the user's own voice again. The
// reader keeps byte 1 out of every other talk line, so a message cannot write one.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

namespace pc::talk_voice {

inline constexpr char kInstruction = '\x01';
inline constexpr std::string_view kVoiceWord = "VOICE";

// A language as the speaking tool, its driver and the engine take it: 2 or 3 small
// letters, which is all a voice name may be on its way from a packet to the synthesiser.
inline bool isLanguageCode(std::string_view code) {
  return code.size() >= 2 && code.size() <= 3 &&
         std::all_of(code.begin(), code.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

inline bool isInstruction(std::string_view talkLine) {
  return !talkLine.empty() && talkLine.front() == kInstruction;
}

// The line (without its line end) for `language`; empty for the user's voice.
inline std::string voiceLine(std::string_view language) {
  std::string line = std::string(1, kInstruction) + std::string(kVoiceWord);
  if (!language.empty()) line += " " + std::string(language);
  return line;
}

// What a voice line asks for: the language, empty for the user's voice; nothing when the
// line is no voice line or names no valid language.
inline std::optional<std::string> languageOf(std::string_view talkLine) {
  if (!isInstruction(talkLine)) return std::nullopt;
  std::string_view rest = talkLine.substr(1);
  if (!rest.starts_with(kVoiceWord)) return std::nullopt;
  rest.remove_prefix(kVoiceWord.size());
  if (rest.empty()) return std::string();
  if (rest.front() != ' ' || !isLanguageCode(rest.substr(1))) return std::nullopt;
  return std::string(rest.substr(1));
}

}  // namespace pc::talk_voice
