#include "pc/speech/speech_engine.h"

#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <thread>

#include "pc/speech/speech_trace.h"

namespace pc {

namespace {

using Clock = std::chrono::steady_clock;

struct Utterance {
  AudioOutput* output;
  const SpeechEngine::StopAsked* stopAsked;
  bool silentSoFar;  // no sample sent yet, and the leading silence is to be left out
  bool failed = false;
  bool stopped = false;
  bool sounded = false;  // a sample has gone to the output

  // Waits until `until` unless a stop comes first; true when one did.
  bool stopBefore(Clock::time_point until) {
    if (stopped) return true;
    if (*stopAsked) {
      // A stop that comes while waiting is seen at once, not when the wait ends.
      while (!stopped) {
        stopped = (*stopAsked)(until);
        if (Clock::now() >= until) break;
      }
      return stopped;
    }
    std::this_thread::sleep_until(until);
    return false;
  }
};

// Answering 1 ends the synthesis.
int takeSamples(short* samples, int count, espeak_EVENT* events) {
  auto* utterance = events ? static_cast<Utterance*>(events->user_data) : nullptr;
  if (utterance == nullptr) return 0;
  if (utterance->failed || utterance->stopBefore(utterance->output->roomAt())) return 1;
  if (samples == nullptr || count <= 0) return 0;
  if (utterance->silentSoFar) {
    short* sound = std::find_if(samples, samples + count, [](short s) { return s != 0; });
    count -= static_cast<int>(sound - samples);
    samples = sound;
    if (count == 0) return 0;
    utterance->silentSoFar = false;
  }
  if (!utterance->sounded) speechTraceMark("first chunk");
  utterance->failed = !utterance->output->write(samples, static_cast<std::size_t>(count));
  if (!utterance->sounded) speechTraceMark("first write");
  utterance->sounded = true;
  return utterance->failed ? 1 : 0;
}

}  // namespace

std::unique_ptr<SpeechEngine> SpeechEngine::open(std::string& error) {
  // Synchronous: the synthesis call hands over every sample before it returns, in
  // pieces as short as it makes them (about 50 ms whatever is asked below that).
  constexpr int kPieceMilliseconds = 20;
  int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, kPieceMilliseconds, nullptr,
                               espeakINITIALIZE_DONT_EXIT);
  if (rate <= 0) {
    error = "the speech synthesiser cannot start (its data is missing?)";
    return nullptr;
  }
  espeak_SetSynthCallback(takeSamples);
  return std::unique_ptr<SpeechEngine>(new SpeechEngine(rate));
}

SpeechEngine::~SpeechEngine() {
  espeak_Terminate();
}

bool SpeechEngine::useVoice(const std::string& voiceFile) {
  if (voiceFile == voice_ && language_.empty()) return true;
  if (espeak_SetVoiceByFile(voiceFile.c_str()) != EE_OK) return false;
  voice_ = voiceFile;
  language_.clear();
  return true;
}

bool SpeechEngine::useLanguage(const std::string& language) {
  if (language.empty()) return false;
  if (language == language_) return true;
  if (espeak_SetVoiceByName(language.c_str()) != EE_OK) return false;
  language_ = language;
  voice_.clear();
  return true;
}

SpeechEngine::Outcome SpeechEngine::speak(const std::string& utf8, const SpeechSettings& settings,
                                          AudioOutput& output, const StopAsked& stopAsked,
                                          Lead lead) {
  bool loaded =
      settings.language.empty() ? useVoice(settings.voiceFile) : useLanguage(settings.language);
  if (!loaded) return Outcome::kFailed;
  espeak_SetParameter(espeakRATE, settings.wordsPerMinute, 0);
  espeak_SetParameter(espeakVOLUME, settings.volume, 0);
  espeak_SetParameter(espeakPITCH, settings.pitch, 0);
  Utterance utterance{&output, &stopAsked, lead == Lead::kWordsAtOnce};
  espeak_ERROR result = espeak_Synth(utf8.c_str(), utf8.size() + 1, 0, POS_CHARACTER, 0,
                                     espeakCHARS_UTF8, nullptr, &utterance);
  // The last pieces play out while a stop is still looked for.
  if (!utterance.failed) utterance.stopBefore(output.playedAt());
  if (utterance.stopped) output.discardQueued();
  bool finished = output.finishUtterance();
  if (utterance.stopped) return Outcome::kStopped;
  return result == EE_OK && !utterance.failed && finished ? Outcome::kPlayed : Outcome::kFailed;
}

}  // namespace pc
