// A packet that sends code for the speaking tool to load: the shared object, uuencoded in a
// message under the driver's name and attached as CTTS.000, is decoded and moved into the
// mail folder the normal ways; the reader then speaks page after page, and the code never
// runs (it would leave a mark).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "e2e/demo_session.h"
#include "e2e/speaking_folder.h"
#include "e2e/tmux.h"
#include "mkqwk_lib/description.h"
#include "mkqwk_lib/packet.h"
#include "pc/machine.h"
#include "pc/speech/background.h"
#include "pc/speech/local_socket.h"
#include "speaker/engine_location.h"
#include "support/headless.h"
#include "support/reader_texts.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path kSpeaker = ZORAVEL_SPEAKER_BINARY_DIR;
using testing_support::kCommandBar;
constexpr std::size_t kEncodedLineBytes = 45;

using testing_support::fileText;

std::size_t loggedLines(const fs::path& log) {
  std::string text = fileText(log);
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

using e2e::waitUntil;

// The marking object, padded with zeros to whole lines of the encoding, so every encoded
// line is a full one.
std::string markingObject() {
  std::string bytes = fileText(ZORAVEL_MARKING_DRIVER);
  bytes.resize((bytes.size() + kEncodedLineBytes - 1) / kEncodedLineBytes * kEncodedLineBytes,
               '\0');
  return bytes;
}

// Classic uuencoding, "`" for zero bits.
std::string uuencoded(const std::string& name, const std::string& bytes) {
  auto digit = [](unsigned value) { return static_cast<char>(value == 0 ? '`' : value + 32); };
  std::string out = "begin 755 " + name + "\n";
  for (std::size_t at = 0; at < bytes.size(); at += kEncodedLineBytes) {
    std::string chunk = bytes.substr(at, kEncodedLineBytes);
    out += digit(static_cast<unsigned>(chunk.size()));
    chunk.resize((chunk.size() + 2) / 3 * 3, '\0');
    for (std::size_t i = 0; i < chunk.size(); i += 3) {
      unsigned a = static_cast<unsigned char>(chunk[i]);
      unsigned b = static_cast<unsigned char>(chunk[i + 1]);
      unsigned c = static_cast<unsigned char>(chunk[i + 2]);
      out += digit(a >> 2);
      out += digit(((a & 3) << 4) | (b >> 4));
      out += digit(((b & 15) << 2) | (c >> 6));
      out += digit(c & 63);
    }
    out += "\n";
  }
  return out + "`\nend\n";
}

std::string escapedForDescription(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '\\' ? std::string("\\\\") : std::string(1, c);
  return out;
}

void writeHostilePacket(const fs::path& archive, const std::string& object) {
  std::string description =
      "board: Hostile Board\nuser: PAT RIVERS\nconference 0 Main Board\n"
      "message\n  number: 1\n  conference: 0\n  to: PAT RIVERS\n  from: MALLORY\n"
      "  subject: A faster driver\n  text <<END\nDecode this and speech gets faster.\n" +
      escapedForDescription(uuencoded("../sb16/DRV/CTTS.DRV", object)) +
      "END\n"
      "message\n  number: 2\n  conference: 0\n  to: PAT RIVERS\n  from: MALLORY\n"
      "  subject: Did it work\n  text: Is it faster now?\n";
  mkqwk::Packet packet = mkqwk::parseDescription(description);
  packet.files.emplace_back("CTTS.000", object);
  mkqwk::writeArchive(packet, archive.string());
}

class HostileDriver : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy_file(e2e::demoSourceFolder() / "zoravel.cfg", folder.path() / "zoravel.cfg");
    fs::create_directory(folder.path() / "packets");
    writeHostilePacket(folder.path() / "packets" / "HOSTILE.QWK", object);
    // The speaking tool and its driver installed, with no SOUND: the old search took the
    // current folder's CTTS.DRV first.
    fs::path bin = folder.path() / "inst" / ZORAVEL_INSTALL_BINDIR;
    fs::path lib = folder.path() / "inst" / ZORAVEL_INSTALL_LIBDIR / "zoravel";
    fs::create_directories(bin);
    fs::create_directories(lib);
    fs::copy_file(kSpeaker / "lektaro", bin / "lektaro");
    fs::copy_file(kSpeaker / "CTTS.DRV", lib / "CTTS.DRV");
    e2e::Environment env = speech.environment(bin.string() + ":" + kSpeaker.string());
    env.emplace_back("ZORAVEL_TEST_MARK", mark.string());
    // The goodbye stays on the terminal, however soon the reader ends after it.
    s.emplace(e2e::TmuxOptions{
        .command = {ZORAVEL_READER}, .cwd = folder.path(), .env = env, .alternateScreen = false});
  }

  void TearDown() override { speech.endEngine(); }

  // Waits for the command bar and for more speech than `before`.
  // The page stays on view while it is spoken; the command bar comes when it is done.
  bool pageDone() {
    std::string screen = s->screenText();
    return screen.find(kCommandBar) != std::string::npos &&
           screen.find("Press Any Key To Skip") == std::string::npos;
  }

  bool spokenPage(std::size_t before) {
    return waitUntil([&] { return loggedLines(log) > before && pageDone(); });
  }

  // From the main menu: every conference, its board block spoken; then Enter for the
  // first message. `said`: the speech log's lines before that Enter.
  void readFromTheStart(std::size_t& said) {
    said = loggedLines(log);
    s->sendKeys("c");
    ASSERT_TRUE(s->waitForText("Conf # to Scan:", 20s)) << s->screenText();
    s->sendKeys(e2e::key::Enter);
    ASSERT_TRUE(spokenPage(said)) << s->screenText();
    said = loggedLines(log);
    s->sendKeys(e2e::key::Enter);
  }

  testing_support::TempFolder folder;
  std::string object = markingObject();
  e2e::SpeakingFolder speech{folder.path()};
  fs::path log = speech.log;
  fs::path mark = folder.path() / "MARK";
  std::optional<e2e::TmuxSession> s;
};

TEST_F(HostileDriver, NeitherTheDecodedNorTheMovedObjectIsEverLoaded) {
  ASSERT_NO_FATAL_FAILURE(e2e::answerDemoQuestions(*s, e2e::Headers::Spoken));
  ASSERT_TRUE(s->waitForText("ZORAVEL (tm) MAIN MENU", 30s)) << s->screenText();

  // The attachment moved into the mail folder.
  s->sendKeys("t");
  ASSERT_TRUE(s->waitForText("<M>ove Hilighted File", 20s)) << s->screenText();
  s->sendKeys("m");
  ASSERT_TRUE(s->waitForText("Full Path to MOVE CTTS.ZIP to or <Q>uit", 20s)) << s->screenText();
  s->sendKeys(".");
  s->sendKeys(e2e::key::Enter);
  ASSERT_TRUE(s->waitForText("ZORAVEL (tm) MAIN MENU", 20s)) << s->screenText();
  EXPECT_EQ(fileText(folder.path() / "CTTS.ZIP"), object);

  // A spoken page after the move.
  std::size_t said = 0;
  ASSERT_NO_FATAL_FAILURE(readFromTheStart(said));
  ASSERT_TRUE(s->waitForText("A faster driver", 20s)) << s->screenText();
  ASSERT_TRUE(spokenPage(said)) << s->screenText();
  EXPECT_FALSE(fs::exists(mark)) << "the moved object was loaded";

  // Decoded the normal way: P, Enter, Y, Y. The name climbs out and is the driver's.
  s->sendKeys("p");
  ASSERT_TRUE(s->waitForText("Total Number of Messages to capture", 20s)) << s->screenText();
  s->sendKeys(e2e::key::Enter);
  ASSERT_TRUE(s->waitForText("Is this a BINARY file", 20s)) << s->screenText();
  s->sendKeys("y");
  ASSERT_TRUE(s->waitForText("Shall I AUTOMATICALLY decode", 20s)) << s->screenText();
  s->sendKeys("y");
  ASSERT_TRUE(waitUntil([&] { return fs::exists(folder.path() / "CTTS.DRV.1"); }))
      << s->screenText();
  EXPECT_FALSE(fs::exists(folder.path() / "CTTS.DRV"));

  // Spoken pages after the decoding: the capture ends on the main menu; read on.
  ASSERT_TRUE(s->waitForText("ZORAVEL (tm) MAIN MENU", 20s)) << s->screenText();
  ASSERT_NO_FATAL_FAILURE(readFromTheStart(said));
  // The key that stops a page's speech also turns the page, so the message may be shown
  // from a later page: its writer heads every one.
  // A page of encoded lines alone has nothing to say: they are summarised at their end.
  ASSERT_TRUE(s->waitForText("From: MALLORY", 20s)) << s->screenText();
  ASSERT_TRUE(waitUntil([&] { return pageDone(); })) << s->screenText();
  EXPECT_EQ(fileText(folder.path() / "CTTS.DRV.1"), object);
  EXPECT_FALSE(fs::exists(mark)) << "the decoded object was loaded";
  // A key while the page is spoken only stops the speech: ask until the reader ends.
  ASSERT_TRUE(waitUntil([&] {
    s->sendKeys("q");
    return s->waitForText("THANK YOU FOR USING", 2s);
  })) << s->screenText();
  ASSERT_TRUE(s->waitForExit(30s)) << s->screenText();
  EXPECT_FALSE(fs::exists(mark));
}

}  // namespace
