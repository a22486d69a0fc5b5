// The resident engine's work: take requests one at a time from its socket and speak
// each line before answering.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "pc/speech/audio_output.h"
#include "pc/speech/local_socket.h"
#include "pc/speech/speech_engine.h"
#include "pc/speech/stop_signals.h"
#include "speaker/voice_mapping.h"

namespace speaker {

class Voice {
 public:
  Voice(pc::SpeechEngine& engine, pc::AudioOutput& output, VoiceFiles files, std::string logFile)
      : engine_(engine), output_(output), files_(std::move(files)), logFile_(std::move(logFile)) {}

  // Speaks one talk line (8-bit text) with the five voice values until it has been
  // played or `stopAsked` says yes; with a `language`, in that language's voice at the
  // values' volume, pitch and speed.
  pc::SpeechEngine::Outcome say(
      const VoiceBytes& voice, std::string_view text,
      const pc::SpeechEngine::StopAsked& stopAsked = {}, const std::string& language = {},
      pc::SpeechEngine::Lead lead = pc::SpeechEngine::Lead::kAsSynthesised);
  // Whether the synthesiser has a voice for the language; it is made ready when it has.
  bool hasLanguage(const std::string& language) { return engine_.useLanguage(language); }

 private:
  pc::SpeechEngine& engine_;
  pc::AudioOutput& output_;
  VoiceFiles files_;
  std::string logFile_;
};

// Serves until asked to quit or stopped by a signal; a request is bounded in time on
// `clock`.
void serve(pc::LocalServer& server, pc::StopSignals& stop, Voice& voice,
           const pc::SteadyClock& clock = pc::steadySeconds);

}  // namespace speaker
