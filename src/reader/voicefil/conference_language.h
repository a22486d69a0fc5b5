// The language a conference's name gives, for speaking its messages in that language's
// voice.
#pragma once

#include <string>
#include <string_view>

namespace reader::voicefil {

// The two letters in brackets anywhere in the name ("Local [ES] Noticias"), in small
// letters ("es"); empty when it has none. Only two letters count: "[**U]" and "[ESP]"
// say something else.
std::string conferenceLanguage(std::string_view conferenceName);

// The language voice for the conference's messages: its language, unless that is
// English, which the user's own voices already speak; empty for the user's voice.
std::string languageVoiceFor(std::string_view conferenceName);

}  // namespace reader::voicefil
