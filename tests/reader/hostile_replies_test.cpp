// A packet that carries a reply message file of its own, named as this packet's: what it
// holds must never pass for the user's replies, nor push aside the replies the user has
// waiting in the reply packet.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "pc/archive/archive.h"
#include "pc/files/file_error.h"
#include "pc/files/files.h"
#include "pc/text/ascii_text.h"
#include "qwk/header.h"
#include "qwk/reply_file.h"
#include "reader/zoravel/run/run.h"
#include "support/config_text.h"
#include "support/headless.h"
#include "support/packets.h"
#include "support/watched.h"

namespace {

using testing_support::TempFolder;

const std::string kConfig = testing_support::configText({});

// A reply message file for TEST holding one message with the subject.
std::string replyFile(const std::string& subject) {
  qwk::Header h;
  h.number = qwk::fitField("1", qwk::kNumberWidth);
  h.subject = qwk::fitField(subject, qwk::kSubjectWidth);
  h.blocks = qwk::fitField("2", qwk::kBlocksWidth);
  return qwk::fitField("TEST", qwk::kBlockSize) + qwk::encodeHeader(h) +
         qwk::fitField("text\xE3", qwk::kBlockSize);
}

std::string hex(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    char two[5];
    std::snprintf(two, sizeof two, "\\x%02X", c);
    out += two;
  }
  return out;
}

std::set<std::string> subjectsInReplyPacket() {
  std::set<std::string> subjects;
  if (!pc::files::exists("QWK/TEST.REP")) return subjects;
  pc::files::makeDirectory("check");
  pc::archive::extract("QWK/TEST.REP", "check", [](std::string_view) {});
  for (const qwk::StoredReply& r : qwk::ReplyFile(pc::files::resolve("check/TEST.MSG")).replies())
    subjects.insert(pc::trimBlanks(r.header.subject));
  pc::files::removeTree("check");
  return subjects;
}

void openReadAndQuit() {
  testing_support::WatchedMachine wm;
  for (const char* keys : {"\r", "c", "\r", "\r", "\r", "q"}) {
    wm.script.wait(1);
    wm.script.type(keys);
  }
  reader::runProgram(wm.machine(), "/S");
}

TEST(PacketWithReplies, ItsReplyFileIsNeitherPackedNorPutInPlaceOfTheUsers) {
  for (bool userHasReplies : {false, true}) {
    SCOPED_TRACE(userHasReplies ? "with replies waiting" : "with none");
    TempFolder folder;
    folder.write("zoravel.cfg", kConfig);
    pc::files::makeDirectory("QWK");
    testing_support::buildPacket(
        "message\ntext: hello\nfile TEST.MSG raw: " + hex(replyFile("FORGED")) + "\n",
        "QWK/TEST.QWK");
    if (userHasReplies) pc::archive::create("QWK/TEST.REP", {{"TEST.MSG", replyFile("Mine")}});
    openReadAndQuit();
    std::set<std::string> expected;
    if (userHasReplies) expected.insert("Mine");
    EXPECT_EQ(subjectsInReplyPacket(), expected);
  }
}

}  // namespace
