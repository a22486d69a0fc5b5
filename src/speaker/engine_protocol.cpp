#include "speaker/engine_protocol.h"

#include <optional>
#include <vector>

#include "pc/talk_voice.h"
#include "pc/text/numbers.h"

namespace speaker::protocol {

namespace {

std::string valuesText(const VoiceBytes& voice) {
  std::string text;
  for (std::size_t i = 0; i < voice.size(); ++i) {
    if (i > 0) text += ' ';
    text += std::to_string(voice[i]);
  }
  return text;
}

std::vector<std::string_view> words(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t end = text.find(' ', i);
    if (end == std::string_view::npos) end = text.size();
    out.push_back(text.substr(i, end - i));
    i = end + 1;
  }
  return out;
}

bool unsignedValue(std::string_view word, std::size_t limit, std::size_t& value) {
  std::optional<std::size_t> number = pc::wholeNumber<std::size_t>(word);
  if (number) value = *number;
  return number && *number <= limit;
}

}  // namespace

std::string line(std::string_view word) {
  return std::string(word) + "\n";
}

std::string sayRequest(const VoiceBytes& voice, std::string_view text) {
  return std::string(kSay) + " " + valuesText(voice) + " " + std::to_string(text.size()) + "\n" +
         std::string(text);
}

std::string languageRequest(std::string_view language) {
  return std::string(kLanguage) + (language.empty() ? "" : " ") + std::string(language) + "\n";
}

Request parseRequest(std::string_view requestLine) {
  Request request;
  std::vector<std::string_view> parts = words(requestLine);
  if (!parts.empty() && parts[0] == kLanguage) {
    if (requestLine == kLanguage ||
        (parts.size() == 2 && pc::talk_voice::isLanguageCode(parts[1]))) {
      request.kind = Request::Kind::kLanguage;
      if (parts.size() == 2) request.language = std::string(parts[1]);
    }
    return request;
  }
  if (parts.size() == 1 && parts[0] == kHello) request.kind = Request::Kind::kHello;
  if (parts.size() == 1 && parts[0] == kQuit) request.kind = Request::Kind::kQuit;
  if (parts.size() == 1 && parts[0] == kStop) request.kind = Request::Kind::kStop;
  if (parts.size() != 7 || parts[0] != kSay) return request;
  for (std::size_t i = 0; i < request.voice.size(); ++i) {
    std::size_t value = 0;
    if (!unsignedValue(parts[1 + i], 255, value)) return request;
    request.voice[i] = static_cast<std::uint8_t>(value);
  }
  if (!unsignedValue(parts[6], kMaxText, request.textLength)) return request;
  request.kind = Request::Kind::kSay;
  return request;
}

bool isSpeakableText(std::string_view text) {
  return text.find('\0') == std::string_view::npos;
}

std::string logLine(const VoiceBytes& voice, std::string_view text, std::string_view language) {
  std::string values = valuesText(voice);
  if (!language.empty()) values += " " + std::string(language);
  return values + "\t" + std::string(text) + "\n";
}

}  // namespace speaker::protocol
