#include "reader/voicefil/conference_language.h"

#include "pc/text/ascii_text.h"

namespace reader::voicefil {

namespace {

constexpr std::string_view kUsersLanguage = "en";

bool isAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

std::string conferenceLanguage(std::string_view name) {
  for (std::size_t at = name.find('['); at != std::string_view::npos; at = name.find('[', at + 1)) {
    std::string_view tag = name.substr(at, 4);
    if (tag.size() == 4 && isAsciiLetter(tag[1]) && isAsciiLetter(tag[2]) && tag[3] == ']')
      return pc::lowerAscii(tag.substr(1, 2));
  }
  return {};
}

std::string languageVoiceFor(std::string_view conferenceName) {
  std::string language = conferenceLanguage(conferenceName);
  return language == kUsersLanguage ? std::string() : language;
}

}  // namespace reader::voicefil
