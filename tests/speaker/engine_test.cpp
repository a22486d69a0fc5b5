// The resident engine for real: vokaris started as the reader starts it, lektaro
// speaking through the project's driver, the audio checked in the engine's WAV file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <thread>

#include "child_process.h"
#include "pc/speech/background.h"
#include "pc/speech/local_socket.h"
#include "support/headless.h"
#include "wav_measure.h"

namespace {

namespace fs = std::filesystem;
using speaker_testing::ChildResult;
using speaker_testing::runChild;
using speaker_testing::Wav;
using testing_support::TempFolder;

const std::string kNoSetting = "\x01";

struct Voice {
  int tone = 1, volume = 5, pitch = 5, speed = 5;
};

class Engine : public testing::Test {
 protected:
  Engine() {
    fs::create_directories(temp.file("run"));
    fs::create_directories(temp.file("home"));
    fs::create_directories(temp.file("sb16/DRV"));
    fs::create_symlink(ZORAVEL_SPEAKER_BINARY_DIR "/CTTS.DRV", temp.file("sb16/DRV/CTTS.DRV"));
  }
  ~Engine() override { run("hushkav"); }

  std::vector<std::string> environment() const {
    std::map<std::string, std::string> env = {{"PATH", "/usr/bin:/bin"},
                                              {"HOME", temp.file("home")},
                                              {"XDG_RUNTIME_DIR", temp.file("run")},
                                              {"BLASTER", "A220 I5 D1 H5 T6"},
                                              {"SOUND", temp.file("sb16")},
                                              {"ZORAVEL_SPEECH_WAV", temp.file("speech.wav")},
                                              {"ZORAVEL_SPEECH_LOG", temp.file("speech.log")}};
    for (const auto& [name, value] : changes) env[name] = value;
    std::vector<std::string> out;
    for (const auto& [name, value] : env)
      if (value != kNoSetting) out.push_back(name + "=" + value);
    return out;
  }

  ChildResult run(const std::string& program, int input = -1) const {
    return runChild(
        {{speaker_testing::programPath(program)}, environment(), temp.path().string(), input});
  }

  ChildResult runWith(const std::string& program, const std::string& argument) const {
    return runChild(
        {{speaker_testing::programPath(program), argument}, environment(), temp.path().string()});
  }

  void startEngine() {
    ChildResult started = run("vokaris");
    ASSERT_EQ(started.exitStatus, 0) << started.output;
    ASSERT_EQ(started.output, "");
  }

  // Speaks the talk file with the voice; returns the audio that this added to the WAV.
  std::vector<std::int16_t> speak(const std::string& talk, Voice v = {}, int input = -1) {
    std::ostringstream cfg;
    cfg << "ed\r\nNONE\r\nme\r\nC:\\QWK\\\r\nN\r\nS\r\n1\r\n"
        << v.tone << "\r\n"
        << v.volume << "\r\n"
        << v.pitch << "\r\n"
        << v.speed << "\r\n";
    temp.write("zoravel.cfg", cfg.str());
    temp.write("ZORAVEL$/TALK.TXT", talk);
    std::size_t before = speaker_testing::readWav(temp.file("speech.wav")).samples.size();
    ChildResult spoken = run("lektaro", input);
    EXPECT_EQ(spoken.output, "");
    EXPECT_EQ(spoken.exitStatus, 0);
    Wav after = speaker_testing::readWav(temp.file("speech.wav"));
    EXPECT_TRUE(after.valid);
    return {
        after.samples.begin() + static_cast<std::ptrdiff_t>(std::min(before, after.samples.size())),
        after.samples.end()};
  }

  std::string socketPath() const { return temp.file("run/zoravel/vokaris.sock"); }

  // The engine's process, as the socket tells it.
  int enginePid() const {
    std::optional<pc::LocalConnection> engine = pc::connectLocal(socketPath());
    return engine ? engine->peer().pid : 0;
  }

  TempFolder temp;
  std::map<std::string, std::string> changes;
};

const std::string kSentence = "we were all in a warm room, and we are really only winning now.\r\n";

TEST_F(Engine, SpeaksEachLineIntoTheWavAndTheLog) {
  startEngine();
  std::vector<std::int16_t> shortAudio = speak("hello.\r\n", {0, 9, 0, 9});
  std::vector<std::int16_t> longAudio = speak("hello, \"world\"\r\n\r\n" + kSentence);
  EXPECT_GT(shortAudio.size(), 0u);
  EXPECT_GT(longAudio.size(), 2 * shortAudio.size());
  EXPECT_EQ(temp.read("speech.log"),
            "1 0 9 0 9\thello.\n"
            "1 1 5 5 5\thello, \"world\"\n"
            "1 1 5 5 5\t\n"
            "1 1 5 5 5\twe were all in a warm room, and we are really only "
            "winning now.\n");
  EXPECT_EQ(speaker_testing::readWav(temp.file("speech.wav")).sampleRate, 22050);
}

// A page is heard as soon as it is asked for: its first line starts with sound, not with
// the synthesiser's silence before the words; the lines after it keep their pauses.
TEST_F(Engine, APageStartsWithItsFirstWordAndKeepsThePausesBetweenItsLines) {
  startEngine();
  std::vector<std::int16_t> one = speak("press any key\r\n");
  std::vector<std::int16_t> two = speak("press any key\r\npress any key\r\n");
  ASSERT_FALSE(one.empty());
  EXPECT_NE(one.front(), 0);
  EXPECT_NE(two.front(), 0);
  // The second line's silence before its words (about 40 ms) is still there.
  EXPECT_GT(two.size(), 2 * one.size() + 22050 / 40);
}

// The driver keeps one connection: the greeting and the lines follow one another on it,
// sent before the answers come, and a stop that comes after its line ended is passed over.
TEST_F(Engine, RequestsFollowOneAnotherOnOneConnection) {
  startEngine();
  std::optional<pc::LocalConnection> engine = pc::connectLocal(socketPath());
  ASSERT_TRUE(engine);
  engine->setTimeout(30);
  ASSERT_TRUE(engine->send("HELLO\nSAY 1 1 5 5 5 3\none"));
  EXPECT_EQ(engine->readLine(64), "READY");
  EXPECT_EQ(engine->readLine(64), "DONE");
  ASSERT_TRUE(engine->send("STOP\nSAY 1 1 5 5 5 3\ntwo"));
  EXPECT_EQ(engine->readLine(64), "DONE");
  ASSERT_TRUE(engine->send("BOGUS\n"));
  EXPECT_EQ(engine->readLine(64), "ERROR");
  EXPECT_EQ(engine->readLine(64), std::nullopt) << "a bad request ends the connection";
  EXPECT_EQ(temp.read("speech.log"), "1 1 5 5 5\tone\n1 1 5 5 5\ttwo\n");
}

// A language request changes the voice of the lines after it on its connection, at the
// same volume, pitch and speed; a language the synthesiser lacks keeps the user's voice,
// and a malformed one is refused before it reaches the synthesiser.
TEST_F(Engine, ALanguageRequestSpeaksTheFollowingLinesInThatVoice) {
  startEngine();
  std::optional<pc::LocalConnection> engine = pc::connectLocal(socketPath());
  ASSERT_TRUE(engine);
  engine->setTimeout(30);
  ASSERT_TRUE(engine->send("LANGUAGE es\nSAY 1 1 5 5 5 4\nhola"));
  EXPECT_EQ(engine->readLine(64), "DONE");
  EXPECT_EQ(engine->readLine(64), "DONE");
  ASSERT_TRUE(engine->send("LANGUAGE qqq\nSAY 1 1 5 5 5 2\nno"));
  EXPECT_EQ(engine->readLine(64), "UNKNOWN");
  EXPECT_EQ(engine->readLine(64), "DONE");
  ASSERT_TRUE(engine->send("LANGUAGE de\nLANGUAGE\nSAY 1 1 5 5 5 3\nyes"));
  EXPECT_EQ(engine->readLine(64), "DONE");
  EXPECT_EQ(engine->readLine(64), "DONE");
  EXPECT_EQ(engine->readLine(64), "DONE");
  ASSERT_TRUE(engine->send("LANGUAGE ../../etc/x\n"));
  EXPECT_EQ(engine->readLine(64), "ERROR");
  EXPECT_EQ(engine->readLine(64), std::nullopt);

  // A new connection starts with the user's voice; the tool's voice lines go through
  // the driver, the same Spanish text sounding different in the Spanish voice.
  std::vector<std::int16_t> english = speak("uno dos tres cuatro cinco\r\n");
  std::vector<std::int16_t> spanish =
      speak("\x01VOICE es\r\nuno dos tres cuatro cinco\r\n\x01VOICE\r\n");
  EXPECT_GT(english.size(), 0u);
  EXPECT_NE(english.size(), spanish.size());
  speak("\x01VOICE es\r\n\x01VOICE\r\nend\r\n", {1, 5, 5, 9});
  EXPECT_EQ(temp.read("speech.log"),
            "1 1 5 5 5 es\thola\n"
            "1 1 5 5 5\tno\n"
            "1 1 5 5 5\tyes\n"
            "1 1 5 5 5\tuno dos tres cuatro cinco\n"
            "1 1 5 5 5 es\tuno dos tres cuatro cinco\n"
            "1 1 5 5 9\tend\n");
}

// With the WAV taking sound only as fast as it plays, a key pressed once speech is
// heard ends the line's sound there: the long line is cut short, the key stays for the
// reader, and the engine speaks the next run as usual.
TEST_F(Engine, AKeyStopsTheLineBeingSpokenAndStaysWaiting) {
  changes["ZORAVEL_SPEECH_PACED"] = "1";
  startEngine();
  std::string longLine;
  for (int i = 0; i < 20; ++i) longLine += kSentence.substr(0, kSentence.size() - 2) + " ";
  int keys[2];
  ASSERT_EQ(::pipe(keys), 0);
  constexpr std::size_t kHeard = 44 + 22050 * 2 / 4;  // a quarter of a second of sound
  std::thread presser([&] {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (fs::exists(temp.file("speech.wav")) && fs::file_size(temp.file("speech.wav")) < kHeard &&
           std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(::write(keys[1], "x", 1), 1);
  });
  std::vector<std::int16_t> audio = speak(longLine + "\r\nnever said\r\n", {}, keys[0]);
  presser.join();
  EXPECT_LT(audio.size(), 22050u * 3) << "twenty sentences would take a minute";
  char key = 0;
  EXPECT_EQ(::read(keys[0], &key, 1), 1);
  EXPECT_EQ(key, 'x');
  ::close(keys[0]);
  ::close(keys[1]);
  EXPECT_GT(speak("third\r\n").size(), 0u);
  EXPECT_EQ(temp.read("speech.log"), "1 1 5 5 5\t" + longLine + "\n1 1 5 5 5\tthird\n");
}

TEST_F(Engine, AKeyAlreadyWaitingSpeaksNothingAndStaysWaiting) {
  startEngine();
  temp.write("keys", "q");
  int input = ::open(temp.file("keys").c_str(), O_RDONLY);
  EXPECT_TRUE(speak("first\r\nsecond\r\n", {}, input).empty());
  EXPECT_EQ(::lseek(input, 0, SEEK_CUR), 0);
  ::close(input);
}

TEST_F(Engine, LouderFasterAndHigherValuesSoundSo) {
  startEngine();
  std::vector<double> loudness, length, pitch;
  for (int k : {0, 5, 9}) {
    loudness.push_back(speaker_testing::rms(speak(kSentence, {1, k, 5, 5})));
    length.push_back(static_cast<double>(speak(kSentence, {1, 5, 5, k}).size()));
    pitch.push_back(speaker_testing::medianPitchHz(speak(kSentence, {1, 5, k, 5}), 22050));
  }
  for (int i = 1; i < 3; ++i) {
    EXPECT_GT(loudness[i], loudness[i - 1] * 1.5) << "volume step " << i;
    EXPECT_LT(length[i], length[i - 1] * 0.8) << "speed step " << i;
    EXPECT_GT(pitch[i], pitch[i - 1] * 1.1) << "pitch step " << i;
  }
  double bass = speaker_testing::brightness(speak(kSentence, {0, 5, 5, 5}));
  double treble = speaker_testing::brightness(speak(kSentence, {1, 5, 5, 5}));
  EXPECT_GT(treble, bass * 2);
}

TEST_F(Engine, StartingASecondEngineChangesNothing) {
  startEngine();
  speak("one\r\n");
  int pid = enginePid();
  ASSERT_GT(pid, 0);
  ChildResult again = run("vokaris");
  EXPECT_EQ(again.exitStatus, 0);
  EXPECT_EQ(again.output, "vokaris: already resident\n");
  EXPECT_EQ(enginePid(), pid);
  speak("two\r\n");
  EXPECT_EQ(temp.read("speech.log"), "1 1 5 5 5\tone\n1 1 5 5 5\ttwo\n");
}

TEST_F(Engine, AskingTheProgramsAboutThemselvesNeitherStartsNorStopsTheEngine) {
  const char* const arguments[] = {"--help", "--version", "--bogus"};
  for (const char* argument : arguments) {
    ChildResult asked = runWith("vokaris", argument);
    EXPECT_EQ(asked.exitStatus, std::string(argument) == "--bogus" ? 2 : 0) << argument;
    EXPECT_FALSE(pc::fileExists(socketPath())) << "vokaris " << argument << " started an engine";
  }
  startEngine();
  int pid = enginePid();
  ASSERT_GT(pid, 0);
  for (const char* argument : arguments) {
    ChildResult asked = runWith("hushkav", argument);
    EXPECT_EQ(asked.exitStatus, std::string(argument) == "--bogus" ? 2 : 0) << argument;
    EXPECT_EQ(enginePid(), pid) << "hushkav " << argument << " stopped the engine";
  }
  speak("still here\r\n");
  EXPECT_EQ(temp.read("speech.log"), "1 1 5 5 5\tstill here\n");
}

TEST_F(Engine, HushkavEndsTheEngineAndLeavesNoProcessOrSocket) {
  startEngine();
  int pid = enginePid();
  ASSERT_GT(pid, 0);
  ChildResult ended = run("hushkav");
  EXPECT_EQ(ended.exitStatus, 0);
  EXPECT_FALSE(pc::processAlive(pid));
  EXPECT_FALSE(pc::fileExists(socketPath()));
  temp.write("zoravel.cfg", "ed\r\nNONE\r\nme\r\nC:\\\r\nN\r\nS\r\n1\r\n1\r\n5\r\n5\r\n5\r\n");
  temp.write("ZORAVEL$/TALK.TXT", "nobody hears this\r\n");
  EXPECT_EQ(run("lektaro").output, "Error initalizing driver or VOKARIS.EXE not installed.\n");
  EXPECT_EQ(run("hushkav").exitStatus, 0);  // nothing to end
  std::size_t wavBytes = fs::file_size(temp.file("speech.wav"));
  startEngine();  // the next start continues the same WAV file
  speak("back again\r\n");
  EXPECT_GT(fs::file_size(temp.file("speech.wav")), wavBytes);
}

TEST_F(Engine, WithoutSoundOutputOrWavFileTheEngineSaysItCannotSpeak) {
  changes = {{"ZORAVEL_SPEECH_WAV", kNoSetting},
             {"ZORAVEL_SPEECH_DEVICE", "zoravel-no-such-device"}};
  ChildResult started = run("vokaris");
  EXPECT_EQ(started.exitStatus, 1);
  EXPECT_NE(started.output.find("the engine cannot speak"), std::string::npos) << started.output;
  EXPECT_FALSE(pc::fileExists(socketPath()));
  temp.write("zoravel.cfg", "ed\r\nNONE\r\nme\r\nC:\\\r\nN\r\nS\r\n1\r\n1\r\n5\r\n5\r\n5\r\n");
  temp.write("ZORAVEL$/TALK.TXT", "hello\r\n");
  EXPECT_EQ(run("lektaro").output, "Error initalizing driver or VOKARIS.EXE not installed.\n");
}

TEST_F(Engine, AnUnwritableLogOrAForeignWavFileIsRefusedAtStart) {
  for (auto [name, value] :
       {std::pair<std::string, std::string>{"ZORAVEL_SPEECH_LOG", "/nonexistent/log"},
        {"ZORAVEL_SPEECH_WAV", "zoravel.cfg"}}) {
    temp.write("zoravel.cfg", "not audio at all, just a configuration file of some length\r\n");
    changes = {{name, value}};
    ChildResult started = run("vokaris");
    EXPECT_EQ(started.exitStatus, 1) << name;
    EXPECT_NE(started.output.find("vokaris: "), std::string::npos) << started.output;
    EXPECT_FALSE(pc::fileExists(socketPath())) << name;
  }
  EXPECT_EQ(temp.read("zoravel.cfg").substr(0, 10), "not audio ");
}

TEST_F(Engine, AnotherUserCannotReachTheEngine) {
  if (::geteuid() != 0) GTEST_SKIP() << "acting as another user needs root";
  startEngine();
  pid_t child = ::fork();
  if (child == 0) {
    bool reached = ::setgid(4321) == 0 && ::setuid(4321) == 0 && pc::connectLocal(socketPath());
    ::_exit(reached ? 1 : 0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "another user reached the socket";
}

}  // namespace
