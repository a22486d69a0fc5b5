#include "qwk/voting_dat.h"

#include <gtest/gtest.h>

#include <string>

#include "pc/archive/archive.h"
#include "pc/files/files.h"
#include "qwk/header.h"
#include "qwk/qwke_areas.h"
#include "support/board_import.h"
#include "support/headless.h"

namespace {

using testing_support::TempFolder;

// The sample mixes what the parser has to accept: LF and CR LF line ends, Votes and votes,
// hexadecimal and plain numbers, and an answer with a colon in it. The bracketed numbers are
// hexadecimal offsets 128 bytes apart.
const char* const kVoting =
    "[80]\n"
    "[poll:<p@b>]\n"
    "Utf8 = false\n"
    "MaxVotes = 2\n"
    "Results = 1\n"
    "PollAnswer0 = Tea\n"
    "PollAnswer1 = Coffee\n"
    "PollAnswer2 = Water: cold\n"
    "Subject: What do you drink?\n"
    "Conference: 7\n"
    "\n"
    "[100]\r\n"
    "[vote:<v1@b>]\r\n"
    "Votes = 0x5\r\n"
    "In-Reply-To: <p@b>\r\n"
    "\r\n"
    "[180]\n"
    "[vote:<v2@b>]\n"
    "votes = 2\n"
    "In-Reply-To: <p@b>\n"
    "[200]\n"
    "[vote:<v3@b>]\n"
    "UpVote = true\n"
    "In-Reply-To: <m@b>\n"
    "[280]\n"
    "[vote:<v4@b>]\n"
    "UpVote = true\n"
    "In-Reply-To: <m@b>\n"
    "[300]\n"
    "[vote:<v5@b>]\n"
    "DownVote = true\n"
    "In-Reply-To: <m@b>\n"
    // no offset section before it: the board's import never finds it
    "[vote:<lost@b>]\n"
    "UpVote = true\n"
    "In-Reply-To: <m@b>\n";

TEST(VotingDat, PollsAnswersAndUpDownVotes) {
  qwk::VotingDat v = qwk::VotingDat::parse(kVoting);
  ASSERT_EQ(v.polls().size(), 1u);
  // Offset 0x80 is byte 128, and 128 / 128 + 1 gives block 2, counting from 1.
  const qwk::Poll* poll = v.pollForBlock(2);
  ASSERT_NE(poll, nullptr);
  EXPECT_EQ(poll->question, "What do you drink?");
  EXPECT_EQ(poll->answers, (std::vector<std::string>{"Tea", "Coffee", "Water: cold"}));
  EXPECT_EQ(poll->maxVotes, 2);
  EXPECT_EQ(poll->results, 1);
  EXPECT_EQ(poll->conference, 7);
  // Votes is a bit mask over the answers: 0x5 is bits 0 and 2, Tea and Water; 2 is bit 1, Coffee.
  // So each answer has one vote.
  EXPECT_EQ(v.answerCounts(*poll), (std::vector<long long>{1, 1, 1}));
  // Two up and one down. The record without an offset would have made it three up.
  EXPECT_EQ(v.votesOn("<m@b>"), (qwk::UpDown{2, 1}));
  // The ballots on the poll pick answers, so they add nothing to the up and down counts.
  EXPECT_EQ(v.votesOn("<p@b>"), (qwk::UpDown{}));
  EXPECT_EQ(v.pollForBlock(3), nullptr);  // a ballot's block is no poll
  EXPECT_EQ(v.ballots().size(), 5u);
}

// A record that cannot be used is dropped without an error. The limits are tried with twenty
// answers and a MaxVotes of 99, which must come back as no more than sixteen of each, and a second
// poll at an offset already taken does not add to the count.
TEST(VotingDat, BrokenInputIsIgnoredNeverFatal) {
  struct Case {
    const char* name;
    std::string text;
    std::size_t polls, ballots;
  } cases[] = {
      {"empty", "", 0, 0},
      {"no offset section", "[poll:<p>]\nPollAnswer0 = a\n", 0, 0},
      {"offset not hexadecimal", "[zz]\n[poll:<p>]\n", 0, 0},
      {"unclosed name ends the record", "[80]\n[poll:<p>\nPollAnswer0 = a\n", 0, 0},
      {"vote without In-Reply-To", "[80]\n[vote:<v>]\nUpVote = true\n", 0, 0},
      {"answers past sixteen",
       "[80]\n[poll:<p>]\nMaxVotes = 99\n" +
           [] {
             std::string s;
             for (int i = 0; i < 20; ++i) s += "PollAnswer" + std::to_string(i) + " = a\n";
             return s;
           }(),
       1, 0},
      {"same offset twice", "[80]\n[poll:<p>]\n[80]\n[poll:<q>]\n", 1, 0},
  };
  for (const Case& c : cases) {
    qwk::VotingDat v = qwk::VotingDat::parse(c.text);
    EXPECT_EQ(v.polls().size(), c.polls) << c.name;
    EXPECT_EQ(v.ballots().size(), c.ballots) << c.name;
    for (const qwk::Poll& p : v.polls()) {
      EXPECT_LE(p.answers.size(), qwk::kMaxPollAnswers) << c.name;
      EXPECT_LE(p.maxVotes, 16) << c.name;
    }
  }
}

// The corpus packet's own file, counted here with a plain pattern search of its own.
TEST(VotingDat, CountsTheCorpusPacketAsItsTextSays) {
  // The packet is unpacked into a fresh folder, and its VOTING.DAT is read once as text, so the
  // parser and the pattern search work on the same bytes.
  TempFolder dir;
  pc::archive::extract(testing_support::corpusPath("sharpqwkreader-tbytecreator/HISPAMSX.qwk"),
                       dir.path().string(), [](std::string_view) {});
  std::string text = pc::files::readAll(pc::files::resolve(dir.file("VOTING.DAT")));
  qwk::VotingDat v = qwk::VotingDat::parse(text);

  const std::string poll = "<69559C3C.5533.dove-general@toolazy.synchro.net>";
  std::vector<long long> picks = testing_support::countedPicks(text, poll, 2);
  // Without at least one vote found, the comparison of counts below could hold with nothing but
  // zeros on both sides.
  ASSERT_GT(picks[0] + picks[1], 0);
  const qwk::Poll* found = nullptr;
  for (const qwk::Poll& p : v.polls())
    if (p.messageId == poll) found = &p;
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->question, "Are you or did you drink New Year's Eve");
  EXPECT_EQ(found->answers, (std::vector<std::string>{"Yes", "No"}));
  EXPECT_EQ(v.answerCounts(*found), picks);

  using testing_support::occurrences;
  // The pattern begins with a line end so that it matches at the start of a line and not inside
  // some other text.
  EXPECT_EQ(static_cast<long long>(v.polls().size()), occurrences(text, "\n[poll:"));
  EXPECT_EQ(static_cast<long long>(v.ballots().size()), occurrences(text, "\n[vote:"));
  long long ups = 0, downs = 0;
  for (const qwk::Ballot& b : v.ballots()) {
    // A comparison adds 1 when true and 0 when false.
    ups += b.kind == qwk::VoteKind::kUp;
    downs += b.kind == qwk::VoteKind::kDown;
  }
  EXPECT_EQ(ups, occurrences(text, "\nUpVote = true"));
  EXPECT_EQ(downs, occurrences(text, "\nDownVote = true"));
}

// A vote as this reader writes it, read back by the board's import (support/board_import).
TEST(VotingDat, AVoteRecordIsWhatTheBoardsImportReads) {
  TempFolder dir;
  // The members are filled by position. The answers value 0x2 is bit 1, the second answer, and
  // comes back from the import as votes equal to 2.
  qwk::CastVote poll{"<20260103150405.1.vote@hisp.qwk>",
                     "<p@b>",
                     qwk::VoteKind::kAnswers,
                     0x2,
                     "Are you?",
                     "Ann Reader",
                     4001,
                     "20260103150405-0500",
                     -300};
  qwk::CastVote up = poll;
  up.messageId = "<20260103150405.2.vote@hisp.qwk>";
  up.inReplyTo = "<m@b>";
  up.kind = qwk::VoteKind::kUp;
  up.answers = 0;
  up.conference = 4017;
  // The message file opens with one block of 128 bytes holding the board's ID, so the first vote's
  // header block starts at 128.
  std::string msg = qwk::fitField("HISPAMSX", 128);
  std::string records;
  // The record takes msg.size() as its offset, so it has to be made before the header block is
  // appended: 128 for the first vote, 256 for the second. The other way round it would point past
  // its own block.
  records += qwk::voteRecord(msg.size(), poll);
  msg += qwk::voteHeaderBlock(4001, "Amessyroom", "ANN READER", "Are you?", 1, "01-03-26", "15:04");
  records += qwk::voteRecord(msg.size(), up);
  msg += qwk::voteHeaderBlock(4017, "X", "ANN READER", "Subject", 2, "01-03-26", "15:04");
  pc::files::writeAll(dir.file("HISPAMSX.MSG"), msg);
  pc::files::writeAll(dir.file("VOTING.DAT"), records);

  testing_support::BoardImport in = testing_support::importReplyPacket(dir.path(), "HISPAMSX");
  // The streamed part runs only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(in.errors.empty()) << in.errors.front();
  EXPECT_TRUE(in.leftOverVoting.empty());
  // Both header blocks belong to votes and must not turn up as messages as well.
  EXPECT_TRUE(in.messages.empty());
  ASSERT_EQ(in.votes.size(), 2u);
  EXPECT_EQ(in.votes[0].kind, "votes");
  EXPECT_EQ(in.votes[0].votes, 2u);
  EXPECT_EQ(in.votes[0].inReplyTo, "<p@b>");
  EXPECT_EQ(in.votes[0].conference, 4001);
  EXPECT_EQ(in.votes[0].sender, "Ann Reader");
  EXPECT_EQ(in.votes[1].kind, "up");
  EXPECT_EQ(in.votes[1].conference, 4017);

  // And the reader's own look back at its records.
  auto back = qwk::readVoteRecords(records);
  ASSERT_EQ(back.size(), 2u);
  // The keys are the same byte offsets the records were written with.
  EXPECT_EQ(back.at(128), poll);
  EXPECT_EQ(back.at(256), up);
}

TEST(QwkeAreas, OfferedFlagsAndTheChangesSentBack) {
  // Four areas come out of six AREA lines: the one numbered x is skipped, and the second line for
  // 1001 adds no entry and leaves the first one's flags standing.
  std::vector<qwk::OfferedArea> areas = qwk::readOfferedAreas(
      "ALIAS Someone\r\nAREA 1001 aOwFRLH\r\narea  3001   OwE\r\nAREA 4017 pX\r\nAREA x a\r\n"
      "AREA 1001 D\r\nAREA 5 a\x1b[2J\r\n");
  ASSERT_EQ(areas.size(), 4u);
  EXPECT_TRUE(areas[0].subscribed());
  EXPECT_TRUE(areas[0].forced());
  EXPECT_TRUE(areas[0].readOnly());
  EXPECT_EQ(areas[0].described(), "forced, read-only, local");
  EXPECT_FALSE(areas[1].subscribed());
  EXPECT_EQ(areas[1].described(), "echomail");
  // Its flags hold p and no a, so either letter counts as subscribed.
  EXPECT_TRUE(areas[2].subscribed());
  EXPECT_EQ(areas[3].flags, "aJ");  // only letters reach a screen

  std::vector<qwk::AreaChange> changes{{4017, false}, {3001, true}};
  // The changes keep the order they were given in: false is written as D, to drop, and true as a,
  // to add.
  std::string text = qwk::toDoorText(changes);
  EXPECT_EQ(text, "AREA 4017 D\r\nAREA 3001 a\r\n");
  // A later line for the same conference replaces the earlier one, so the drop of 4017 gives way
  // to the added line.
  EXPECT_EQ(qwk::readToDoor(text + "AREA 4017 a\r\n"),
            (std::vector<qwk::AreaChange>{{3001, true}, {4017, true}}));

  TempFolder dir;
  // A message file of the opening block alone: the reply packet holds no messages, just the
  // changes.
  pc::files::writeAll(dir.file("HISPAMSX.MSG"), qwk::fitField("HISPAMSX", 128));
  pc::files::writeAll(dir.file("TODOOR.EXT"), text);
  testing_support::BoardImport in = testing_support::importReplyPacket(dir.path(), "HISPAMSX");
  ASSERT_EQ(in.areaChanges.size(), 2u);
  EXPECT_EQ(in.areaChanges[0].conference, 4017);
  EXPECT_EQ(in.areaChanges[0].change, "drop");
  EXPECT_EQ(in.areaChanges[1].change, "add");
}

}  // namespace
