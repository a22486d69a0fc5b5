#include "e2e/demo_session.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "mkqwk_lib/description.h"
#include "mkqwk_lib/packet.h"
#include "support/headless.h"
#include "support/reader_texts.h"

namespace e2e {

namespace fs = std::filesystem;

namespace {

using testing_support::fileText;

}  // namespace

fs::path demoSourceFolder() {
  return fs::path(ZORAVEL_SOURCE_DIR) / "demo";
}

void writeDemoPacket(const fs::path& folder) {
  fs::create_directory(folder / "packets");
  mkqwk::writeArchive(mkqwk::parseDescription(fileText(demoSourceFolder() / "demo-packet.txt")),
                      (folder / "packets" / "DEMO.QWK").string());
}

void prepareDemoFolder(const fs::path& folder) {
  fs::copy_file(demoSourceFolder() / "zoravel.cfg", folder / "zoravel.cfg");
  writeDemoPacket(folder);
}

void prepareDemoFolderWithLineAddingEditor(const fs::path& folder) {
  // The editor is the configuration's first line.
  std::string config = fileText(demoSourceFolder() / "zoravel.cfg");
  config = "./add-a-line" + config.substr(config.find('\n'));
  std::ofstream(folder / "zoravel.cfg", std::ios::binary) << config;
  std::ofstream(folder / "add-a-line")
      << "#!/bin/sh\nprintf 'Added by the editor.\\r\\n' >> \"$1\"\n";
  fs::permissions(folder / "add-a-line", fs::perms::owner_all);
  writeDemoPacket(folder);
}

fs::path boardPacketSource() {
  return fs::path(ZORAVEL_CORPUS_DIR) / "sharpqwkreader-tbytecreator" / "HISPAMSX.qwk";
}

void putTheBoardPacket(const fs::path& folder) {
  testing_support::requireCorpus(boardPacketSource().string());
  fs::create_directories(folder / "packets");
  fs::copy_file(boardPacketSource(), folder / "packets" / "HISPAMSX.QWK");
  fs::permissions(folder / "packets" / "HISPAMSX.QWK", fs::perms::owner_write,
                  fs::perm_options::add);
}

void answerDemoQuestions(TmuxSession& s, Headers headers) {
  ASSERT_TRUE(s.waitForText("<Space Bar> to Relist", 20s)) << s.screenText();
  s.sendKeys(key::Enter);
  ASSERT_TRUE(s.waitForText("[S]poken or si[L]ent Headers", 20s)) << s.screenText();
  s.sendKeys(headers == Headers::Spoken ? "s" : "l");
  ASSERT_TRUE(s.waitForText("o(N) or o(F)f", 20s)) << s.screenText();
  s.sendKeys("f");
}

void openDemoPacket(TmuxSession& s, Headers headers, std::chrono::milliseconds menuTimeout) {
  ASSERT_NO_FATAL_FAILURE(answerDemoQuestions(s, headers));
  ASSERT_TRUE(s.waitForText("ZORAVEL (tm) MAIN MENU", menuTimeout)) << s.screenText();
}

void readTheFirstDemoMessage(TmuxSession& s) {
  s.sendKeys("c");
  ASSERT_TRUE(s.waitForText("Conf # to Scan:", 20s)) << s.screenText();
  s.sendKeys(key::Enter);
  ASSERT_TRUE(s.waitForText("Search Name [FROM]: ALL", 20s)) << s.screenText();
  s.sendKeys(key::Enter);
  // The board block has the same command bar: the message's subject tells them apart.
  ASSERT_TRUE(s.waitForText("Welcome to the new mail door", 20s)) << s.screenText();
  ASSERT_TRUE(s.waitForText(testing_support::kCommandBar, 20s)) << s.screenText();
}

void startAReply(TmuxSession& s) {
  s.sendKeys("r");
  ASSERT_TRUE(s.waitForText("* ZORAVEL *", 20s)) << s.screenText();
}

void saveTheReplyThroughTheEditor(TmuxSession& s) {
  s.sendKeys(key::F10);
  ASSERT_TRUE(s.waitForText("<F1> Redit", 20s)) << s.screenText();
  s.sendKeys(key::F10);
  ASSERT_TRUE(s.waitForTextGone("<F1> Redit", 20s)) << s.screenText();
  ASSERT_TRUE(s.waitForText(testing_support::kCommandBar, 20s)) << s.screenText();
}

void replyToTheFirstDemoMessage(TmuxSession& s) {
  ASSERT_NO_FATAL_FAILURE(openDemoPacket(s));
  ASSERT_NO_FATAL_FAILURE(readTheFirstDemoMessage(s));
  ASSERT_NO_FATAL_FAILURE(startAReply(s));
  EXPECT_NE(s.screenText().find("TO: MAREN OKAFOR"), std::string::npos) << s.screenText();
  ASSERT_NO_FATAL_FAILURE(saveTheReplyThroughTheEditor(s));
}

void leaveFromAMessage(TmuxSession& s, std::chrono::milliseconds exitTimeout) {
  s.sendKeys("m");
  ASSERT_TRUE(s.waitForText("ZORAVEL (tm) MAIN MENU", 20s)) << s.screenText();
  s.sendKeys("q");
  ASSERT_TRUE(s.waitForExit(exitTimeout)) << s.screenText();
}

}  // namespace e2e
