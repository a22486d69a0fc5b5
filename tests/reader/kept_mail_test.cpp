// The archive of kept mail as the reading pass uses it: a poll read again tells the tally
// of every ballot kept beside this packet's own, and a message its up- and down-votes, each
// ballot counted once.
#include <gtest/gtest.h>

#include <filesystem>

#include "mailstore/mailstore.h"
#include "reader/shared/workfiles/voting_file.h"
#include "reader/zoravel/reading/reading_pass.h"
#include "reading_fixture.h"

namespace {

const char* const kPollPacket = R"(door: 0,HOMEBBS
date: 01-09-2027,10:00:00
message
  status: V
  number: 5
  subject: Tea or coffee?
file VOTING.DAT lf <<E
[80]
[poll:<p@b>]
PollAnswer0 = Tea
PollAnswer1 = Coffee
Subject: Tea or coffee?

[100]
[vote:<v9@b>]
Votes = 1
In-Reply-To: <p@b>
E
)";

std::string textOfPass(reading_test::Reading& t) {
  t.r.packet.boardId = "HOMEBBS";
  t.r.packet.voting = reader::readVotingFile("ZORAVEL$");
  t.r.state.selection.pickedBlocks = {2};
  reader::readingPass(t.r);
  return t.folder.read("ZORAVEL$/messages.txt");
}

TEST(KeptMailInThePass, APollsTallyAddsTheBallotsOtherPacketsBrought) {
  reading_test::Reading t(kPollPacket);
  // Nothing kept yet: the packet's own tally alone.
  std::string alone = textOfPass(t);
  EXPECT_NE(alone.find("Votes counted in this packet: Tea 1, Coffee 0"), std::string::npos)
      << alone;
  EXPECT_EQ(alone.find("in all your mail"), std::string::npos) << alone;

  // Last week's packet brought another ballot, and this week's own one again.
  t.folder.write("last/MESSAGES.DAT", std::string(128, ' '));
  t.folder.write("last/VOTING.DAT",
                 "[100]\n[vote:<v1@b>]\nVotes = 2\nIn-Reply-To: <p@b>\n"
                 "[180]\n[vote:<v9@b>]\nVotes = 1\nIn-Reply-To: <p@b>\n");
  mailstore::Archive(mailstore::archiveFile())
      .addPacket({t.folder.file("last"), "HOMEBBS", "01-02-2027,10:00:00"});
  std::string both = textOfPass(t);
  EXPECT_NE(both.find("Votes counted in this packet: Tea 1, Coffee 0"), std::string::npos) << both;
  EXPECT_NE(both.find("Votes counted in all your mail: Tea 1, Coffee 1"), std::string::npos)
      << both;
}

const char* const kVotedPacket = R"(door: 0,HOMEBBS
date: 01-09-2027,10:00:00
message
  number: 5
  subject: Tea is best
  text: Tea, always.
  headers <<H
Message-ID: <m@b>
H
file VOTING.DAT lf <<E
[100]
[vote:<u9@b>]
UpVote = true
In-Reply-To: <m@b>
E
)";

TEST(KeptMailInThePass, AMessagesVotesAddTheBallotsOtherPacketsBrought) {
  reading_test::Reading t(kVotedPacket);
  std::string alone = textOfPass(t);
  EXPECT_NE(alone.find("     Votes: +1 / -0\r\n"), std::string::npos) << alone;

  t.folder.write("last/MESSAGES.DAT", std::string(128, ' '));
  t.folder.write("last/VOTING.DAT",
                 "[100]\n[vote:<u1@b>]\nUpVote = true\nIn-Reply-To: <m@b>\n"
                 "[180]\n[vote:<d1@b>]\nDownVote = true\nIn-Reply-To: <m@b>\n"
                 "[200]\n[vote:<u9@b>]\nUpVote = true\nIn-Reply-To: <m@b>\n");
  mailstore::Archive(mailstore::archiveFile())
      .addPacket({t.folder.file("last"), "HOMEBBS", "01-02-2027,10:00:00"});
  std::string both = textOfPass(t);
  EXPECT_NE(both.find("     Votes: +1 / -0 in this packet, +2 / -1 in all your mail\r\n"),
            std::string::npos)
      << both;
}

// An archive another local user has put a link into is not read, and the pass goes on with
// the packet's own tally, as without an archive.
TEST(KeptMailInThePass, AnArchiveThatCannotBeOpenedAddsNothing) {
  reading_test::Reading t(kPollPacket);
  t.folder.write("last/MESSAGES.DAT", std::string(128, ' '));
  t.folder.write("last/VOTING.DAT", "[100]\n[vote:<v1@b>]\nVotes = 2\nIn-Reply-To: <p@b>\n");
  mailstore::Archive(mailstore::archiveFile())
      .addPacket({t.folder.file("last"), "HOMEBBS", "01-02-2027,10:00:00"});
  const std::filesystem::path index =
      std::filesystem::path(mailstore::archiveFile()).parent_path() / "mail-index0.db";
  std::filesystem::rename(index, t.folder.file("elsewhere.db"));
  std::filesystem::create_symlink(t.folder.file("elsewhere.db"), index);

  std::string pass;
  ASSERT_NO_THROW(pass = textOfPass(t));
  EXPECT_NE(pass.find("Votes counted in this packet: Tea 1, Coffee 0"), std::string::npos) << pass;
  EXPECT_EQ(pass.find("in all your mail"), std::string::npos) << pass;
}

}  // namespace
