// The requests between the driver and the resident engine, one after another on a
// connection (the driver keeps the one it opened, so a line goes out without a new one):
//
//   HELLO\n                        -> READY\n     (the engine is there and can speak)
//   SAY v1 tone vol pitch speed n\n and then n bytes of text
//                                  -> DONE\n      (after the line has been played)
//                                  -> FAILED\n    (the output failed)
//   LANGUAGE es\n                  -> DONE\n      (the SAYs after it use that language's voice)
//                                  -> UNKNOWN\n   (no such voice: the user's voice is kept)
//   LANGUAGE\n                     -> DONE\n      (the user's own voice again)
//   QUIT\n                         -> BYE\n       (the engine ends)
//
// A connection starts with the user's voice, the one the tone value chooses; a language
// is 2 or 3 small letters, anything else is refused with ERROR\n.
//
// While a SAY is being spoken the client may send STOP\n on the same connection: the
// engine ends the synthesis, drops the sound not yet played and answers STOPPED\n. A
// client that goes away stops its line the same way. A STOP that comes after the line
// has ended is late and passed over.
//
// The five values are bytes in decimal, the text is the line as given (any byte but
// zero, line feeds included). A peer of another user gets REFUSED\n, anything else
// (a text with a zero byte too) ERROR\n. A request that does not arrive whole within
// a few seconds is dropped unanswered.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "speaker/voice_values.h"

namespace speaker::protocol {

inline constexpr std::string_view kHello = "HELLO", kReady = "READY", kSay = "SAY", kDone = "DONE",
                                  kFailed = "FAILED", kStop = "STOP", kStopped = "STOPPED",
                                  kQuit = "QUIT", kBye = "BYE", kRefused = "REFUSED",
                                  kError = "ERROR", kLanguage = "LANGUAGE", kUnknown = "UNKNOWN";

inline constexpr std::size_t kMaxRequestLine = 64;
inline constexpr std::size_t kMaxText = 16 * 1024 * 1024;

std::string line(std::string_view word);  // the word and its line end
std::string sayRequest(const VoiceBytes& voice, std::string_view text);
// `language` empty for the user's own voice.
std::string languageRequest(std::string_view language);

struct Request {
  enum class Kind { kHello, kSay, kStop, kQuit, kLanguage, kInvalid };
  Kind kind = Kind::kInvalid;
  VoiceBytes voice{};
  std::size_t textLength = 0;
  std::string language;  // a LANGUAGE request's: empty for the user's voice
};
Request parseRequest(std::string_view requestLine);
bool isSpeakableText(std::string_view text);  // no zero byte in it

// The engine's log line for an utterance: the five values (and the language, when one
// is in use), a tab, the text, a line end.
std::string logLine(const VoiceBytes& voice, std::string_view text, std::string_view language = {});

}  // namespace speaker::protocol
