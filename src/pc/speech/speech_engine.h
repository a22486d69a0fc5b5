// The speech synthesiser (eSpeak NG), kept ready in the resident engine: one call per
// utterance, returning when the utterance's last sample has reached the output.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "pc/speech/audio_output.h"

namespace pc {

struct SpeechSettings {
  std::string voiceFile;  // an eSpeak voice file, by a path it can load
  std::string language;   // the synthesiser's own voice of this language instead, when set
  int wordsPerMinute = 175;
  int volume = 100;  // 0 to 200
  int pitch = 50;    // 0 to 99
  bool operator==(const SpeechSettings&) const = default;
};

class SpeechEngine {
 public:
  // The synthesiser exists once per process; nothing when it cannot start.
  static std::unique_ptr<SpeechEngine> open(std::string& error);
  ~SpeechEngine();
  SpeechEngine(const SpeechEngine&) = delete;
  SpeechEngine& operator=(const SpeechEngine&) = delete;

  int sampleRate() const { return sampleRate_; }

  // True when the voice file could be loaded; the voice is kept for later utterances.
  bool useVoice(const std::string& voiceFile);
  // The same for the synthesiser's voice of a language ("es"): false when it has none,
  // and the voice in use is kept.
  bool useLanguage(const std::string& language);
  enum class Outcome { kPlayed, kStopped, kFailed };
  // True once a stop has been asked; waits for one until `until` at most (not at all
  // for a time past).
  using StopAsked = std::function<bool(std::chrono::steady_clock::time_point until)>;
  // Whether the silence the synthesiser puts before the first sound is sent: not when
  // the listener is waiting for the words.
  enum class Lead { kAsSynthesised, kWordsAtOnce };
  // Speaks UTF-8 text. `stopAsked` is looked at before every piece of sound and waited
  // on while the output has no room or is still playing; when it says yes, synthesis
  // ends there and what the output still holds is dropped. Failed when the voice cannot
  // be loaded or the output failed.
  Outcome speak(const std::string& utf8, const SpeechSettings& settings, AudioOutput& output,
                const StopAsked& stopAsked = {}, Lead lead = Lead::kAsSynthesised);

 private:
  explicit SpeechEngine(int sampleRate) : sampleRate_(sampleRate) {}
  int sampleRate_;
  std::string voice_;     // the voice file in use, when no language voice is
  std::string language_;  // the language voice in use
};

}  // namespace pc
