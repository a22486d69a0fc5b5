// Subscribing offline: the changes made on the screen reach the reply packet as the
// board's import reads them (support/board_import.h), and come back on the next opening.
#include <gtest/gtest.h>

#include <filesystem>

#include "packet_fixture.h"
#include "pc/archive/archive.h"
#include "pc/files/files.h"
#include "pc/terminal/keys.h"
#include "qwk/qwke_areas.h"
#include "reader/mainmenu/subscriptions.h"
#include "reader/zoravel/packet/closing.h"
#include "reader/zoravel/packet/index_build.h"
#include "reader/zoravel/packet/open_packet.h"
#include "support/board_import.h"

namespace {

namespace fs = std::filesystem;

// Drives the subscriptions screen between a real opening and closing of a packet, then reads the
// reply packet back as the board would. Keys must be queued before the screen is called, because
// it runs until it has taken its leaving key.
class SubscriptionsTest : public testing_support::PacketTest {
 protected:
  // The work folder must exist before the packet is opened, and the index is built from the opened
  // packet, so these steps cannot change places.
  void open(const std::string& name) {
    pc::files::makeDirectory(reader::kWorkDirectory);
    reader.config.headerSetting = reader::HeaderSetting::kSpoken;
    reader.config.autoCycleSetting = reader::CycleSetting::kOff;
    reader.packet = reader::openPacket(reader, name);
    reader::buildMessageIndex(reader, reader.packet);
  }
  // The state is reset after closing, not before, because closing still needs to know whether
  // replies were written. The reset also makes a second open start from the files alone.
  void close() {
    reader::closePacket(reader, &reader.packet, reader.state.replies.repliesWritten);
    reader.state = {};
  }
  void down(int times) {
    for (int i = 0; i < times; ++i) watched.script.special(pc::scan::kDown);
  }
  // The rep folder is emptied first, so that a second import in the same test cannot pick up files
  // from the earlier reply packet.
  testing_support::BoardImport imported(const std::string& rep, const std::string& id) {
    fs::remove_all("rep");
    fs::create_directories("rep");
    pc::archive::extract(rep, "rep", [](std::string_view) {});
    return testing_support::importReplyPacket("rep", id);
  }
  std::string screenText() {
    std::string all;
    for (int row = 11; row <= 23; ++row) all += watched.screen().rowText(row) + "\n";
    return all;
  }
};

TEST_F(SubscriptionsTest, AQwkeBoardGetsTodoorLinesAndSeesThemAgainUntilSent) {
  fs::rename(testing_support::corpusPath("sharpqwkreader-tbytecreator/HISPAMSX.qwk"),
             "QWK/HISPAMSX.QWK");
  open("HISPAMSX.QWK");
  // The offered areas come from the file unpacked into the work folder, so this works only while
  // the packet is open.
  std::vector<qwk::OfferedArea> areas =
      qwk::readOfferedAreas(pc::files::readAll(pc::files::resolve("ZORAVEL$/TOREADER.EXT")));
  // Gives the position of a conference in the offered list, which is also the number of Down
  // presses from the top row, or -1 when it is not offered.
  auto at = [&](long long conference) {
    for (std::size_t i = 0; i < areas.size(); ++i)
      if (areas[i].conference == conference) return static_cast<int>(i);
    return -1;
  };
  // The asserts fix the starting point that the key presses rely on: Space on 4017 must mean drop,
  // on 3001 add, and on the first row nothing.
  ASSERT_GE(at(4017), 0);
  ASSERT_TRUE(areas[at(4017)].subscribed());
  ASSERT_FALSE(areas[at(3001)].subscribed());
  ASSERT_TRUE(areas[0].forced());

  watched.script.type(" ");  // the first, forced: refused
  down(at(3001));
  watched.script.type(" ");
  // The second move counts from the row just reached: if 3001 were at position 5 and 4017 at 12,
  // it would press Down 7 times.
  down(at(4017) - at(3001));
  watched.script.type(" q");
  reader::subscriptionsScreen(reader);
  close();

  testing_support::BoardImport in = imported("QWK/hispamsx.rep", "HISPAMSX");
  EXPECT_TRUE(in.errors.empty()) << in.errors.front();
  EXPECT_TRUE(in.messages.empty());
  // Three presses of Space give two changes, since the one on the forced area leaves no trace.
  ASSERT_EQ(in.areaChanges.size(), 2u);
  EXPECT_EQ(in.areaChanges[0].conference, 3001);
  EXPECT_EQ(in.areaChanges[0].change, "add");
  EXPECT_EQ(in.areaChanges[1].conference, 4017);
  EXPECT_EQ(in.areaChanges[1].change, "drop");

  // Opened again before sending: the changes are shown, and Space takes one back.
  open("HISPAMSX.QWK");
  // This visit changes nothing; it moves to 3001 so that the row is on the screen when its text is
  // read.
  down(at(3001));
  watched.script.type("q");
  reader::subscriptionsScreen(reader);
  std::string shown = screenText();
  std::size_t row = shown.find("  3001 ");
  ASSERT_NE(row, std::string::npos) << shown;
  EXPECT_NE(shown.substr(row, 80).find(" subscribe "), std::string::npos) << shown;
  // The full distance is used again because the screen starts at the top row on each call.
  down(at(4017));
  watched.script.type(" q");
  reader::subscriptionsScreen(reader);
  close();
  in = imported("QWK/hispamsx.rep", "HISPAMSX");
  // 4017 was subscribed with a drop pending, so Space cleared the pending change instead of adding
  // a new one, and only the add for 3001 is sent.
  ASSERT_EQ(in.areaChanges.size(), 1u);
  EXPECT_EQ(in.areaChanges[0].conference, 3001);
}

TEST_F(SubscriptionsTest, APlainBoardGetsTheControlMessagesItsDoorIdNames) {
  packet("PLAIN.QWK",
         "conference 0 Mail\nconference 10 General\nconference 20 Files\n"
         "file DOOR.ID <<END\nDOOR = Some door\r\nCONTROLNAME = BOARDCTL\r\nCONTROLTYPE = ADD\r\n"
         "CONTROLTYPE = DROP\r\nEND\n"
         "message\nconference: 10\ntext: hello\n");
  open("PLAIN.QWK");
  watched.script.type(" ");  // 10: subscribe
  down(1);
  // This board does not tell which conferences are subscribed, so a second Space moves from
  // subscribe to unsubscribe instead of back to no change.
  watched.script.type("  q");  // 20: subscribe, then unsubscribe
  reader::subscriptionsScreen(reader);
  close();

  testing_support::BoardImport in = imported("QWK/plain.rep", "PLAIN");
  EXPECT_TRUE(in.errors.empty()) << in.errors.front();
  // Two presses on conference 20 still make one message, carrying the last choice.
  ASSERT_EQ(in.messages.size(), 2u);
  EXPECT_EQ(in.messages[0].to, "BOARDCTL");
  EXPECT_EQ(in.messages[0].conference, 10);
  EXPECT_EQ(in.messages[0].subject, "ADD");
  EXPECT_EQ(in.messages[1].conference, 20);
  EXPECT_EQ(in.messages[1].subject, "DROP");
}

TEST_F(SubscriptionsTest, ABoardWithNeitherIsRefused) {
  packet("BARE.QWK", "conference 0 Mail\nmessage\ntext: hello\n");
  open("BARE.QWK");
  // No key is queued here: the refusal must appear without the list being opened.
  reader::subscriptionsScreen(reader);
  EXPECT_NE(screenText().find("This board takes no subscriptions offline"), std::string::npos)
      << screenText();
}

TEST(Subscriptions, WhatSpaceDoes) {
  using R = reader::SubscriptionRow;
  struct Case {
    R row;
    bool refused;
    // The change left pending after Space: true subscribes, false unsubscribes, and no value means
    // nothing is sent. With a known state Space switches between no change and the opposite. With
    // an unknown state it goes round three steps: none, subscribe, unsubscribe, none.
    std::optional<bool> change;
  } cases[] = {
      {R{1, "", true, false, "", std::nullopt}, false, false},
      {R{1, "", true, false, "", false}, false, std::nullopt},
      {R{1, "", false, false, "", std::nullopt}, false, true},
      {R{1, "", true, true, "", std::nullopt}, true, std::nullopt},  // forced
      {R{1, "", std::nullopt, false, "", std::nullopt}, false, true},
      {R{1, "", std::nullopt, false, "", true}, false, false},
      {R{1, "", std::nullopt, false, "", false}, false, std::nullopt},
  };
  for (const Case& c : cases) {
    reader::Toggled t = reader::toggledSubscription(c.row);
    EXPECT_EQ(t.refused, c.refused);
    EXPECT_EQ(t.change, c.change);
  }
}

}  // namespace
