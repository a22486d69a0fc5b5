// vokaris: the resident speech engine. Started, it puts itself in the background,
// keeps the synthesiser ready and speaks the driver's lines until hushkav takes it out.
// Started while it runs, it changes nothing.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <stdexcept>

#include "pc/files/file_error.h"
#include "pc/files/files.h"
#include "pc/product.h"
#include "pc/programs/command_line.h"
#include "pc/speech/background.h"
#include "pc/speech/local_socket.h"
#include "pc/speech/paced_output.h"
#include "pc/speech/program_location.h"
#include "pc/speech/sound_device.h"
#include "pc/speech/speech_engine.h"
#include "pc/speech/stop_signals.h"
#include "pc/speech/wav_file.h"
#include "speaker/engine_location.h"
#include "speaker/engine_service.h"
#include "speaker/engine_settings.h"
#include "speaker/voice_files.h"
#ifdef ZORAVEL_SCALED_PACE
#include "pc/test_build/scaled_clock.h"
#endif

namespace {

using speaker::EngineSettings;

// How many times faster than a card the paced file takes its sound. Only the engine's test
// build reads the tests' speed-up; the installed engine paces as a card plays.
double paceSpeedUp() {
#ifdef ZORAVEL_SCALED_PACE
  return pc::timeScaleOf(std::getenv("ZORAVEL_TEST_TIME_SCALE"));
#else
  return 1;
#endif
}

std::unique_ptr<pc::AudioOutput> openOutput(const EngineSettings& settings, int sampleRate) {
  if (!settings.wavFile.empty()) {
    auto file = std::make_unique<pc::WavFile>(settings.wavFile, sampleRate);
    if (!settings.paced) return file;
    return std::make_unique<pc::PacedOutput>(std::move(file), sampleRate, paceSpeedUp());
  }
  std::string error;
  std::unique_ptr<pc::SoundDevice> device =
      pc::SoundDevice::open(settings.device, sampleRate, error);
  if (!device)
    throw std::runtime_error(error +
                             "; the engine cannot speak (ZORAVEL_SPEECH_WAV names a file "
                             "to speak into instead)");
  return device;
}

speaker::VoiceFiles voiceFiles() {
  std::string here = pc::executableDirectory();
  // Order matters, since the first folder with both files wins: beside the program, then the share
  // folder next to the program's own, then the one fixed at build time.
  std::optional<std::string> folder = speaker::findVoiceFolder(
      {here + "/voices", here + "/../share/zoravel/voices", ZORAVEL_VOICE_DIR});
  if (!folder)
    throw std::runtime_error(
        "the voice files are missing (looked beside the program and in " ZORAVEL_VOICE_DIR ")");
  // The short folder for copies is the one below /tmp, whatever the runtime folder is.
  std::string shortFolder = pc::privateDirectoryPath("", pc::currentUserId());
  // Testing the treble path covers both files, as its name is two letters longer than the bass one
  // and neither has capitals. A folder of 53 bytes gives 60 for treble and 58 for bass, so the
  // folder for copies is made and only treble is copied.
  if (!speaker::isLoadableVoicePath(*folder + "/" + speaker::kTrebleVoiceName))
    pc::ensurePrivateDirectory(shortFolder);
  return speaker::loadableVoiceFiles(*folder, shortFolder);
}

void runResident(pc::Background& background, const EngineSettings& settings,
                 const std::string& directory) {
  std::optional<pc::InstanceLock> lock =
      pc::InstanceLock::tryTake(speaker::engineLockPath(directory));
  if (!lock) {
    background.ready("vokaris: already resident");
    return;
  }
  pc::StopSignals stop;
  std::string error;
  std::unique_ptr<pc::SpeechEngine> engine = pc::SpeechEngine::open(error);
  if (!engine) throw std::runtime_error(error);
  std::unique_ptr<pc::AudioOutput> output = openOutput(settings, engine->sampleRate());
  speaker::VoiceFiles files = voiceFiles();
  // Both are tried now, so a broken one is told at start; the synthesiser holds one voice
  // at a time, and the treble one (the tone the set-up offers) is left loaded for the
  // first line.
  if (!engine->useVoice(files.bass) || !engine->useVoice(files.treble))
    throw std::runtime_error("the synthesiser cannot load the voice files " + files.bass);
  if (!settings.logFile.empty()) {
    try {
      pc::files::append(settings.logFile, "");
    } catch (const pc::FileError&) {
      throw std::runtime_error("cannot write the speech log " + settings.logFile);
    }
  }
  speaker::Voice voice(*engine, *output, files, settings.logFile);
  pc::LocalServer server(speaker::engineSocketPath(directory));
  background.ready();
  speaker::serve(server, stop, voice);
}

constexpr const char* kUsage = R"(Usage: vokaris

The resident speech engine of the mail reader zoravel: puts itself in the
background with eSpeak NG ready and speaks what the speaking tool lektaro
sends, until hushkav takes it out. Started while it runs, it changes nothing.
It reads ZORAVEL_SPEECH_WAV, ZORAVEL_SPEECH_LOG and ZORAVEL_SPEECH_DEVICE
when it starts (see man vokaris).

)";

}  // namespace

int main(int argc, char** argv) {
  // Answered before anything is started.
  if (std::optional<int> answered =
          pc::command_line::answerWithoutArguments(pc::product::kSpeechEngine, kUsage, argc, argv))
    return *answered;
  EngineSettings settings = speaker::engineSettingsFromEnvironment();
  std::string directory = pc::privateDirectoryPath();
  try {
    pc::ensurePrivateDirectory(directory);
  } catch (const pc::LocalSocketError& error) {
    std::printf("vokaris: %s\n", error.what());
    return 1;
  }
  pc::Detached detached = pc::Background::detach();
  if (!detached.child) return detached.exitStatus;
  pc::Background& background = *detached.child;
  try {
    runResident(background, settings, directory);
  } catch (const std::exception& error) {
    background.fail(std::string("vokaris: ") + error.what());
    return 1;
  }
  return 0;
}
