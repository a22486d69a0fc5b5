// One whole session heard as a blind user hears it: every screen it passes says
// something, in the order the screens came.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/files/files.h"
#include "reader/zoravel/run/program_end.h"
#include "reader/zoravel/run/run.h"
#include "support/config_text.h"
#include "support/headless.h"
#include "support/packets.h"
#include "support/watched.h"

namespace {

const std::string kConfig =
    testing_support::configText({.editor = "ed", .alias = "Mary", .headers = "S"});

const char* kPacket =
    "user: MARY JONES\n"
    "message\nnumber: 1\nfrom: SYSOP\nto: ALL\nsubject: Rules\ntext <<END\nBe nice.\nEND\n"
    "message\nnumber: 2\nfrom: JOHN SMITH\nto: MARY JONES\nsubject: Lunch\n"
    "text <<END\nShall we meet at noon?\nEND\n";

// The talk file each time the speaking tool ran, line by line; the editor adds a line.
std::vector<std::string> heardSession(testing_support::WatchedMachine& wm) {
  std::vector<std::string> heard;
  wm.programs.effect = [&heard](const pc::ProgramRun& run) {
    if (run.argv.front() == "lektaro") {
      std::string talk = pc::files::readAll("ZORAVEL$/TALK.TXT");
      for (std::size_t at = 0; at < talk.size();) {
        std::size_t end = talk.find("\r\n", at);
        if (end == std::string::npos) end = talk.size();
        if (end > at) heard.push_back(talk.substr(at, end - at));
        at = end + 2;
      }
    } else if (run.argv.front() == "/bin/sh") {
      pc::files::append("ZORAVEL$/zoravel.rep", "See you there.\r\n");
    }
  };
  try {
    reader::runProgram(wm.machine(), "");
  } catch (const reader::EndProgram&) {
  } catch (const std::exception& e) {
    std::string rows;
    for (int row = 1; row <= 25; ++row)
      rows += testing_support::trimmedRow(wm.screen(), row) + "\n";
    ADD_FAILURE() << e.what() << "\n" << rows;
  }
  return heard;
}

TEST(SpokenSession, EveryScreenOfTheSessionIsHeardInOrder) {
  testing_support::TempFolder folder;
  folder.write("zoravel.cfg", kConfig);
  pc::files::makeDirectory("QWK");
  testing_support::buildPacket(kPacket, "QWK/TEST.QWK");
  testing_support::WatchedMachine wm;
  auto step = [&wm](const std::string& keys) {
    wm.script.wait(1);
    wm.script.type(keys);
  };
  auto special = [&wm](int scan) {
    wm.script.wait(1);
    wm.script.special(scan);
  };
  step("\r");               // the packet list: the highlighted packet
  step("C");                // the main menu, after the welcome
  step("\r");               // the conference question: all
  step("\r");               // the board block
  step("M");                // the first message, back to the main menu
  step("N");                // search by name
  step("T");                // in the TO field
  step("MARY JONES\r");     // the user's own name
  step("\r");               // any FROM name
  step("\r");               // in all conferences
  step("R");                // the message found: answered
  special(pc::scan::kF10);  // the field screen: accepted
  special(pc::scan::kF10);  // and again after the editor
  step("Q");                // leaving
  std::vector<std::string> heard = heardSession(wm);

  // What each screen says first, in the order of the session.
  const std::vector<std::string> expected = {
      "test quick",
      "welcome! to Or-landa software's zora-vel, mary",
      "zora-vel main menu",
      "e, enter a message. l, edit replies.",
      "conference number to scan: enter all, l list, equals retain current, main",
      "b b s  name",
      "first message",
      "zora-vel main menu",
      "search: t, to field. f, from field. m, main menu.",
      "name to search for in to field: enter all, equals retain current",
      "name to search for in from field",
      "conference number to scan",
      "to: mary jones",
      "reply header. arrows or enter, next field. f10, accept. f9, abort. f2, taglines.",
      "to: john smith",
      "saving reply.",
      "goodbye. thank you for using or-landa software's zora-vel.",
  };
  std::size_t at = 0;
  for (const std::string& line : expected) {
    while (at < heard.size() && heard[at].find(line) == std::string::npos) ++at;
    EXPECT_LT(at, heard.size()) << "not heard in its place: " << line;
    if (at == heard.size()) break;
  }
  if (at == heard.size()) {
    std::string all;
    for (const std::string& line : heard) all += line + "\n";
    ADD_FAILURE() << "heard:\n" << all;
  }
}

// The questions and notices of an opening, a list, and keys of no use: each is heard, and
// a key of no use is answered in words only the first time.
TEST(SpokenSession, QuestionsNoticesListsAndRefusalsAreHeard) {
  testing_support::TempFolder folder;
  folder.write("zoravel.cfg",
               testing_support::configText(
                   {.editor = "ed", .alias = "Mary", .autoCycle = "X", .headers = "X"}));
  pc::files::makeDirectory("QWK");
  testing_support::buildPacket("conference 0 Main Board\n" + std::string(kPacket), "QWK/TEST.QWK");
  testing_support::WatchedMachine wm;
  for (const char* keys : {"\r", "S", "F", "Z", "Z", "I", "M", "C", "L\r", "M\r", "Q"}) {
    wm.script.wait(6);  // past every notice
    wm.script.type(keys);
  }
  std::vector<std::string> heard = heardSession(wm);

  const std::vector<std::string> expected = {
      "packet list, 1 packet",
      "test quick",
      "spoken or silent headers",
      "spoken headers on",
      "automatic message cycle after 5 seconds, on or off",
      "automatic mode off",
      "unpacking test quick",
      "welcome! to Or-landa software's zora-vel, mary",
      "zora-vel main menu",
      "not a key here, h for help",
      "index by: to name, from name, conference, your or main",
      "zora-vel main menu",
      "conference number to scan",
      "0 main board, 2 messages",
      "conference number, enter for more, main menu",
      "goodbye.",
  };
  std::string all;
  for (const std::string& line : heard) all += line + "\n";
  std::size_t at = 0;
  for (const std::string& line : expected) {
    std::size_t found = all.find(line, at);
    EXPECT_NE(found, std::string::npos) << "not heard in its place: " << line << "\nheard:\n"
                                        << all;
    if (found == std::string::npos) break;
    at = found + line.size();
  }
  EXPECT_EQ(all.find("not a key here", all.find("not a key here") + 1), std::string::npos)
      << "said once a run";
  EXPECT_EQ(wm.refusalBeeps(), 2);
}

}  // namespace
