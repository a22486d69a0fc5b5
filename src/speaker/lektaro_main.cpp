// lektaro: speaks the talk file line by line through the text-to-speech driver with
// the voice values of zoravel.cfg, or through the user's speech-dispatcher when item
// 13 or ZORAVEL_SPEECH sends speech there; a key stops it at once and stays waiting. It
// takes no arguments and ends with status 0 on every path, an unreadable configuration
// or talk file included: it says what went wrong, and the reader never looks at the
// status.
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "pc/files/file_error.h"
#include "pc/files/files.h"
#include "pc/files/user_folders.h"
#include "pc/product.h"
#include "pc/programs/command_line.h"
#include "pc/speech/console_keys.h"
#include "pc/speech/dispatcher_speech.h"
#include "pc/speech/program_location.h"
#include "pc/speech/shared_library.h"
#include "pc/speech/speech_trace.h"
#include "pc/talk_voice.h"
#include "speaker/card_description.h"
#include "speaker/dispatcher_settings.h"
#include "speaker/driver_finder.h"
#include "speaker/driver_interface.h"
#include "speaker/speech_text.h"
#include "speaker/talk_lines.h"
#include "speaker/voice_values.h"

namespace {

using speaker::VoiceBytes;

// The talk file as the tool names it when it is missing.
constexpr const char* kTalkFileShown = ".\\zoravel$\\talk.txt";
// How long one look at the keyboard waits; a key ends the wait at once.
constexpr int kKeyWatchMs = 10;

// What the tool says goes out at once, through the C library's output: the standard
// streams are not set up at all, as this program starts at every pause.
void tell(const std::string& text) {
  std::fputs(text.c_str(), stdout);
  std::fflush(stdout);
}

class Driver {
 public:
  explicit Driver(std::unique_ptr<pc::SharedLibrary> image, speaker::DriverEntry* entry)
      : image_(std::move(image)), entry_(entry) {}
  int call(int operation, const void* argument = nullptr) { return entry_(operation, argument); }
  void free() {
    entry_ = nullptr;
    image_.reset();
  }

 private:
  std::unique_ptr<pc::SharedLibrary> image_;
  speaker::DriverEntry* entry_;
};

// The installed driver: beside this program (as built), else in the tree this program
// was installed with, wherever that was put, else where the build meant to install it.
std::string installedDriverFile() {
  std::string here = pc::executableDirectory();
  if (here.empty()) return ZORAVEL_DRIVER_FILE;
  std::string built = here + "/" + speaker::kDriverFileName;
  if (pc::files::exists(built)) return built;
  std::string installed = here + "/" + ZORAVEL_DRIVER_FROM_PROGRAM;
  return pc::files::exists(installed) ? installed : ZORAVEL_DRIVER_FILE;
}

// The driver loader: nothing when the file is missing or is no driver.
std::optional<Driver> loadDriver() {
  std::optional<std::string> file =
      speaker::findDriverFile(std::getenv("SOUND"), installedDriverFile);
  if (!file) return std::nullopt;
  std::unique_ptr<pc::SharedLibrary> image = pc::SharedLibrary::open(*file);
  if (!image) return std::nullopt;
  auto* entry = reinterpret_cast<speaker::DriverEntry*>(image->symbol(speaker::kDriverEntryName));
  if (entry == nullptr) return std::nullopt;
  return Driver(std::move(image), entry);
}

bool versionAccepted(int answer) {
  return static_cast<std::int16_t>(answer & 0xFFFF) >= speaker::kVersionOneZero;
}

// Loads and checks the driver; nothing (after saying why) when it cannot be used.
std::optional<Driver> readyDriver(const std::string& blaster) {
  std::optional<Driver> driver = loadDriver();
  if (!driver) {
    tell("Error loading CTTS.DRV or CTTS.DRV not found\n");
    return std::nullopt;
  }
  if (!versionAccepted(driver->call(speaker::op::kGetVersion))) {
    tell("Invalid CTTS.DRV - I need CTTS.DRV version 1.00 or higher.\n");
    driver->free();
    return std::nullopt;
  }
  if (driver->call(speaker::op::kSetEnvironment, blaster.c_str()) != 0) {
    tell("Environment is not valid\n");
    driver->free();
    return std::nullopt;
  }
  if (driver->call(speaker::op::kInitialise) != 0) {
    tell("Error initalizing driver or VOKARIS.EXE not installed.\n");
    return std::nullopt;
  }
  return driver;
}

// Where the talk lines go: the driver and the own engine, or speech-dispatcher.
class Speaker {
 public:
  virtual ~Speaker() = default;
  virtual void say(const std::string& line) = 0;
  // From the keyboard's thread, while say() runs or before it is called.
  virtual void stop() = 0;
  // The language voice of the lines after it; empty: the user's own.
  virtual void useLanguage(const std::string& language) = 0;
  // The lines were all said, no key came.
  virtual void end() {}
};

class DriverSpeaker : public Speaker {
 public:
  explicit DriverSpeaker(Driver& driver) : driver_(driver) {}
  void say(const std::string& line) override { driver_.call(speaker::op::kSay, line.c_str()); }
  void stop() override { driver_.call(speaker::op::kStop); }
  void useLanguage(const std::string& language) override {
    driver_.call(speaker::op::kSetLanguage, language.c_str());
  }
  void end() override { driver_.call(speaker::op::kTerminate); }

 private:
  Driver& driver_;
};

// The service gets the text as UTF-8; an empty line is a pause only the own engine makes.
// A line a screen reader's message cut off is said again once, so it is not lost.
class DispatcherSpeaker : public Speaker {
 public:
  explicit DispatcherSpeaker(pc::DispatcherSpeech& speech) : speech_(speech) {}
  void say(const std::string& line) override {
    if (line.find_first_not_of(" \t\r\n") == std::string::npos) return;
    std::string text = speaker::speechText(line);
    if (speech_.say(text) == pc::DispatcherSpeech::Said::kInterrupted) speech_.say(text);
  }
  void stop() override { speech_.cancel(); }
  void useLanguage(const std::string& language) override { speech_.setLanguage(language); }

 private:
  pc::DispatcherSpeech& speech_;
};

// A voice line names the language of the lines after it; one that names none valid
// means the user's own voice, as does any other instruction.
void chooseVoice(Speaker& speaker, const std::string& line) {
  speaker.useLanguage(pc::talk_voice::languageOf(line).value_or(std::string()));
}

// Speaks the lines while a second thread watches the keyboard: a key stops the sound at
// once and ends the run without terminate. The key is left waiting, so the program
// that started us does with it what it does after the speech. The first line goes out
// from this thread at once, while the watcher is still starting.
void speakTalkFile(Speaker& speaker, const std::string& content, pc::ConsoleKeys& keys) {
  if (keys.keyWaiting(0)) return;
  speaker::TalkLines lines(content);
  std::atomic<bool> stopped = false, finished = false;
  std::thread watcher([&] {
    while (!finished) {
      if (!keys.keyWaiting(kKeyWatchMs)) continue;
      stopped = true;
      speaker.stop();
      break;
    }
  });
  while (!lines.atEnd() && !stopped) {
    std::string line = lines.next();
    if (pc::talk_voice::isInstruction(line))
      chooseVoice(speaker, line);
    else
      speaker.say(line);
  }
  finished = true;
  watcher.join();
  if (!stopped) speaker.end();
}

// The reader never looks at our exit status, and nothing we report is worth more than
// the message itself: every path ends with 0.
int reportFileError(const pc::FileError& error, const std::string& shownName) {
  tell(std::string(error.name()) + ": " + shownName + "\n");
  return 0;
}

// The card and the driver play no part: the service has its own sound output. The
// user's voice, rate, pitch and volume there stay unless ours were set on purpose.
int speakThroughDispatcher(const pc::speech_choice::Choice& choice, const VoiceBytes& voice,
                           pc::ConsoleKeys& keys) {
  std::string why;
  std::unique_ptr<pc::DispatcherSpeech> speech =
      pc::DispatcherSpeech::connect(pc::product::kReader, why);
  if (!speech) {
    tell(std::string(pc::speech_choice::kDispatcherName) + ": " + why + "\n");
    return 0;
  }
  pc::speechTraceMark("speech-dispatcher ready");
  if (choice.ownVoiceValues) speech->setVoice(speaker::dispatcherVoice(voice));
  std::string talk;
  try {
    talk = pc::files::readAll(pc::product::kTalkFile);
  } catch (const pc::FileError& error) {
    return reportFileError(error, kTalkFileShown);
  }
  DispatcherSpeaker speaker(*speech);
  speakTalkFile(speaker, talk, keys);
  return 0;
}

constexpr const char* kUsage = R"(Usage: lektaro

The speaking tool of the mail reader zoravel: speaks ZORAVEL$/TALK.TXT of the
current folder a line at a time, with the voice values of zoravel.cfg, through
the driver CTTS.DRV and the resident engine vokaris. A key stops it at once
and is left waiting. BLASTER describes the sound card (unset: the usual one);
SOUND names the folder of DRV/CTTS.DRV to use instead of the installed driver.
ZORAVEL_SPEECH=speech-dispatcher (or item 13 of zoravel.cfg) speaks through the
user's speech-dispatcher instead.

)";

}  // namespace

int main(int argc, char** argv) {
  // Only a person asks it anything: the reader starts it without arguments.
  if (std::optional<int> answered =
          pc::command_line::answerWithoutArguments(pc::product::kSpeakingTool, kUsage, argc, argv))
    return *answered;
  pc::speechTraceMark("tool started");
  pc::ConsoleKeys keys;
  VoiceBytes voice;
  pc::speech_choice::Choice choice;
  try {
    // The settings' own folder: the reader may work in its state folder.
    std::string config =
        pc::files::readSettings(pc::user_folders::settingsPath(pc::product::kConfigFile));
    voice = speaker::voiceBytes(speaker::readVoiceValues(config, pc::product::kConfigFile));
    choice = pc::speech_choice::withVariable(speaker::readSpeechChoice(config),
                                             std::getenv(pc::speech_choice::kVariable));
  } catch (const pc::FileError& error) {
    return reportFileError(error, pc::product::kConfigFile);
  }
  if (choice.output == pc::speech_choice::Output::kDispatcher)
    return speakThroughDispatcher(choice, voice, keys);
  const char* blaster = std::getenv("BLASTER");
  if (blaster == nullptr || *blaster == '\0') blaster = speaker::kDefaultCardDescription;
  std::optional<Driver> driver = readyDriver(blaster);
  if (!driver) return 0;
  pc::speechTraceMark("driver ready");
  driver->call(speaker::op::kSetParameters, voice.data());
  std::string talk;
  try {
    talk = pc::files::readAll(pc::product::kTalkFile);
  } catch (const pc::FileError& error) {
    return reportFileError(error, kTalkFileShown);
  }
  DriverSpeaker speaker(*driver);
  speakTalkFile(speaker, talk, keys);
  return 0;
}
