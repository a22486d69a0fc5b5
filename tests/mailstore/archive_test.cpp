// The archive of kept mail against real SQLite files in a temporary data folder: what is
// kept once, found, threaded, forgotten, and that a fill killed part way leaves it whole.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "mailstore/database.h"
#include "mailstore/mailstore.h"
#include "mkqwk_lib/generator.h"
#include "pc/files/file_error.h"
#include "pc/text/ascii_text.h"
#include "pc/text/numbers.h"
#include "support/headless.h"
#include "support/packets.h"

namespace {

using testing_support::TempFolder;
using testing_support::writePacketFiles;

// Three messages of one board: one with a Message-ID, its answer by In-Reply-To, and one
// that answers by number alone. The first holds an accented word (CP437 0x82 is "é").
const char* const kFirstPacket = R"(door: 0,HOMEBBS
date: 01-02-2027,10:00:00
message
  number: 100
  from: ANNA
  subject: Garden plans
  text: The caf\x82 by the river has tomato seedlings.
  headers <<H
Message-ID: <100@home>
H
message
  number: 101
  from: BORIS
  subject: Re: Garden plans
  reference: 100
  text: Which river do you mean?
  headers <<H
Message-ID: <101@home>
In-Reply-To: <100@home>
H
message
  number: 102
  from: CLARA
  subject: Bees
  reference: 100
  text: Plant lavender for the bees.
)";

const char* const kSecondPacket = R"(door: 0,HOMEBBS
date: 01-09-2027,10:00:00
message
  number: 100
  from: ANNA
  subject: Garden plans
  text: The caf\x82 by the river has tomato seedlings.
  headers <<H
Message-ID: <100@home>
H
message
  number: 140
  from: DMITRI
  subject: Re: Garden plans
  reference: 101
  text: The north one, past the mill.
)";

mailstore::PacketSource source(const std::string& folder, const std::string& date,
                               const std::string& board = "HOMEBBS") {
  return {folder, board, date};
}

std::vector<long long> numbersOf(const std::vector<mailstore::KeptHit>& hits) {
  std::vector<long long> numbers;
  for (const auto& h : hits) numbers.push_back(pc::numericValue(h.header.number));
  return numbers;
}

struct ArchiveTest : ::testing::Test {
  TempFolder temp;
  std::string path = temp.file("data/zoravel/mail.db");

  // The index's own files, gone as if never made.
  void removeIndexFiles() {
    std::size_t removed = 0;
    for (const auto& e : std::filesystem::directory_iterator(temp.file("data/zoravel")))
      if (e.path().filename().string().starts_with("mail-index"))
        removed += std::filesystem::remove(e);
    ASSERT_GT(removed, 0u);
  }

  mailstore::Archive filledWithBoth() {
    writePacketFiles(kFirstPacket, temp.file("one"));
    writePacketFiles(kSecondPacket, temp.file("two"));
    mailstore::Archive archive(path);
    archive.addPacket(source(temp.file("one"), "01-02-2027,10:00:00"));
    archive.addPacket(source(temp.file("two"), "01-09-2027,10:00:00"));
    return archive;
  }
};

TEST_F(ArchiveTest, AMessageIsKeptOnceAndAPacketTakenInBeforeIsNotReadAgain) {
  writePacketFiles(kFirstPacket, temp.file("one"));
  writePacketFiles(kSecondPacket, temp.file("two"));
  mailstore::Archive archive(path);
  mailstore::FillResult first = archive.addPacket(source(temp.file("one"), "d1"));
  EXPECT_EQ(first.added, 3);
  // Message 100 comes again by its Message-ID; 140 is new.
  mailstore::FillResult second = archive.addPacket(source(temp.file("two"), "d2"));
  EXPECT_EQ(second.added, 1);
  EXPECT_EQ(second.kept, 1);
  // Without a Message-ID a message is the same by board, conference, number, date, sender.
  mailstore::FillResult again = archive.addPacket(source(temp.file("one"), "d3"));
  EXPECT_EQ(again.added, 0);
  EXPECT_EQ(again.kept, 3);
  EXPECT_TRUE(archive.addPacket(source(temp.file("one"), "d3")).wholePacketKnown);
  // Another board's message of the same number and date is its own; a Message-ID is one
  // message wherever it comes from.
  EXPECT_EQ(archive.addPacket(source(temp.file("one"), "d1", "OTHERBBS")).added, 1);
  EXPECT_EQ(archive.messageCount(), 5);
}

TEST_F(ArchiveTest, SearchFoldsCaseAndAccentsAndFollowsTheQueryRules) {
  mailstore::Archive archive = filledWithBoth();
  struct Case {
    std::string query;
    std::vector<long long> numbers;  // newest first
  } cases[] = {
      {"CAFE", {100}},
      {"Café", {100}},
      {"\"past the mill\"", {140}},
      {"river", {101, 100}},
      {"river NOT tomato", {101}},
      {"lav*", {102}},
      {"sender:clara", {102}},
      {"\"unclosed", {}},  // read as the phrase it is: no message holds a quote mark
      {"   ", {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(numbersOf(archive.search(c.query, 10)), c.numbers) << c.query;
  // The search's own fold, beyond accents: a stroke, and a UTF-8 message's letters.
  writePacketFiles(
      "message\n  number: 7\n  text lf <<T\nS\u00f8ren skrev om \u0141\u00f3d\u017a\nT\n"
      "  headers <<H\nUtf8 = true\nH\n",
      temp.file("utf"));
  archive.addPacket(source(temp.file("utf"), "d", "UTFBBS"));
  EXPECT_EQ(numbersOf(archive.search("SOREN lodz", 10)), std::vector<long long>{7});
  EXPECT_EQ(numbersOf(archive.search("s\u00f8ren OR tomato", 10)),
            (std::vector<long long>{7, 100}));
  // Pages follow one another by the last id.
  std::vector<mailstore::KeptHit> page = archive.search("river", 1);
  ASSERT_EQ(page.size(), 1u);
  EXPECT_EQ(numbersOf(archive.search("river", 1, page.back().id)), std::vector<long long>{100});
  EXPECT_EQ(page[0].board, "HOMEBBS");
  EXPECT_EQ(page[0].subject, "Re: Garden plans");
}

TEST_F(ArchiveTest, AKeptMessageComesBackAsItsPacketStoredIt) {
  mailstore::Archive archive = filledWithBoth();
  std::vector<mailstore::KeptHit> hits = archive.search("tomato", 1);
  ASSERT_EQ(hits.size(), 1u);
  std::optional<mailstore::KeptMessage> m = archive.message(hits[0].id);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->headerBlock.size(), 128u);
  EXPECT_EQ(pc::trimBlanks(m->header().from), "ANNA");
  EXPECT_TRUE(m->text.starts_with("The caf\x82 by the river has tomato seedlings.\xE3 "));
  EXPECT_EQ(m->text.size() % 128, 0u);
  ASSERT_TRUE(m->fields);
  EXPECT_EQ(m->fields->messageId, "<100@home>");
  EXPECT_EQ(m->packetDate, "01-02-2027,10:00:00");
  EXPECT_FALSE(archive.message(99999));
}

TEST_F(ArchiveTest, ThreadsAreFollowedByIdAndByNumberAcrossPackets) {
  mailstore::Archive archive = filledWithBoth();
  // By In-Reply-To, then by reference number on the same board and conference.
  auto byId = archive.answered("HOMEBBS", 0, 100, "<100@home>");
  ASSERT_TRUE(byId);
  EXPECT_EQ(pc::trimBlanks(byId->header.from), "ANNA");
  auto byNumber = archive.answered("HOMEBBS", 0, 101, "");
  ASSERT_TRUE(byNumber);
  EXPECT_EQ(pc::trimBlanks(byNumber->header.from), "BORIS");
  EXPECT_FALSE(archive.answered("OTHERBBS", 0, 101, ""));
  EXPECT_FALSE(archive.answered("HOMEBBS", 0, 0, ""));
  // Answers by id and by number; one with an In-Reply-To of its own is not taken by number.
  EXPECT_EQ(numbersOf(archive.answersTo("HOMEBBS", 0, 100, "<100@home>")),
            (std::vector<long long>{101, 102}));
  EXPECT_EQ(numbersOf(archive.answersTo("HOMEBBS", 0, 101, "<101@home>")),
            std::vector<long long>{140});
  EXPECT_TRUE(archive.find("HOMEBBS", 0, 140, ""));
  EXPECT_FALSE(archive.find("HOMEBBS", 0, 141, ""));
}

TEST_F(ArchiveTest, ForgettingABoardTakesItsMailOutOfTheIndexToo) {
  mailstore::Archive archive = filledWithBoth();
  writePacketFiles("message\n text: The river rises.\nmessage\n text: A river again.\n",
                   temp.file("three"));
  archive.addPacket(source(temp.file("three"), "d", "OTHERBBS"));
  EXPECT_EQ(archive.forget("HOMEBBS"), 4);
  EXPECT_EQ(archive.search("river", 10).size(), 2u);
  for (const auto& hit : archive.search("river", 10)) EXPECT_EQ(hit.board, "OTHERBBS");
  EXPECT_TRUE(archive.passesIntegrityCheck());
  // The board's packets may come in again.
  EXPECT_EQ(archive.addPacket(source(temp.file("one"), "01-02-2027,10:00:00")).added, 3);
  EXPECT_EQ(archive.forget(""), 5);
  EXPECT_EQ(archive.messageCount(), 0);
  EXPECT_TRUE(archive.passesIntegrityCheck());
}

// The index lives in files of its own beside the archive. Where they lack messages (a fill
// killed between its commits leaves the newest unindexed; here they are gone whole), the
// next fill indexes them before its own, so nothing kept stays out of the search.
TEST_F(ArchiveTest, WhatTheIndexLacksTheNextFillIndexes) {
  filledWithBoth();
  removeIndexFiles();
  mailstore::Archive archive(path);
  EXPECT_TRUE(archive.search("tomato", 10).empty());
  writePacketFiles("message\n text: A river of tomato seedlings.\n", temp.file("three"));
  archive.addPacket(source(temp.file("three"), "d", "OTHERBBS"));
  std::vector<mailstore::KeptHit> hits = archive.search("tomato", 10);
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].board, "OTHERBBS");
  EXPECT_EQ(hits[1].board, "HOMEBBS");
  EXPECT_EQ(archive.search("river", 10).size(), 3u);
  EXPECT_TRUE(archive.passesIntegrityCheck());
  EXPECT_EQ(archive.forget(""), 5);
  EXPECT_TRUE(archive.search("river", 10).empty());
  EXPECT_TRUE(archive.passesIntegrityCheck());
}

// An archive made when its index was kept inside its own file: searched through that
// index until the next fill has indexed everything into the parts and dropped it.
TEST_F(ArchiveTest, AnIndexKeptInsideTheArchiveIsSearchedUntilTheNextFillMovesItOut) {
  filledWithBoth();
  removeIndexFiles();
  auto holdsOldIndex = [&] {
    mailstore::Database db(path);
    mailstore::Statement old =
        db.prepare("SELECT count(*) FROM sqlite_master WHERE name = 'message_text'");
    return old.step() && old.number(0) != 0;
  };
  {
    mailstore::Database db(path);
    db.exec(
        "CREATE VIRTUAL TABLE message_text USING fts5(subject, sender, body, content='',"
        " tokenize='unicode61 remove_diacritics 2');"
        "INSERT INTO message_text(rowid, subject, sender, body)"
        " VALUES(1, 'garden plans', 'anna', 'the cafe by the river has tomato seedlings')");
  }
  mailstore::Archive archive(path);
  EXPECT_EQ(numbersOf(archive.search("tomato", 10)), std::vector<long long>{100});
  writePacketFiles("message\n text: Tomato soup.\n", temp.file("three"));
  archive.addPacket(source(temp.file("three"), "d", "OTHERBBS"));
  EXPECT_FALSE(holdsOldIndex());
  EXPECT_EQ(archive.search("tomato", 10).size(), 2u);
  EXPECT_EQ(numbersOf(archive.search("mill", 10)), std::vector<long long>{140});
  EXPECT_TRUE(archive.passesIntegrityCheck());
}

// Ballots on a poll, kept once each however many packets bring them: last week's two,
// this week's one again and a new one. Up- and down-votes are not a poll's.
TEST_F(ArchiveTest, APollsTallyCountsEveryBallotKeptOnce) {
  auto packet = [&](const std::string& folder, const std::string& ballots) {
    writePacketFiles("message\n text: Tea or coffee?\n", temp.file(folder));
    temp.write(folder + "/VOTING.DAT", ballots);
  };
  auto ballot = [](int offset, const std::string& id, int votes) {
    return "[" + std::to_string(offset) + "]\n[vote:" + id + "]\nVotes = " + std::to_string(votes) +
           "\nIn-Reply-To: <p@b>\n";
  };
  packet("one", ballot(100, "<v1@b>", 1) + ballot(180, "<v2@b>", 3) +
                    "[200]\n[vote:<v3@b>]\nUpVote = true\nIn-Reply-To: <p@b>\n");
  packet("two", ballot(100, "<v2@b>", 3) + ballot(180, "", 2));
  mailstore::Archive archive(path);
  archive.addPacket(source(temp.file("one"), "d1"));
  archive.addPacket(source(temp.file("two"), "d2"));
  EXPECT_EQ(archive.tally("<p@b>", 2), (std::vector<long long>{2, 2}));
  // This week's own ballots counted apart, by the keys the packet gives them.
  std::vector<std::string> own = {mailstore::ballotKey("HOMEBBS", "d2", 0x100, "<v2@b>"),
                                  mailstore::ballotKey("HOMEBBS", "d2", 0x180, "")};
  EXPECT_EQ(archive.tally("<p@b>", 2, own), (std::vector<long long>{1, 0}));
  EXPECT_EQ(archive.tally("<other@b>", 2), (std::vector<long long>{0, 0}));
  archive.forget("HOMEBBS");
  EXPECT_EQ(archive.tally("<p@b>", 2), (std::vector<long long>{0, 0}));
}

// Up- and down-votes on a message, kept once each as a poll's ballots are, and apart from
// them: a ballot on a poll is no up-vote, and forgetting the board takes them out.
TEST_F(ArchiveTest, UpAndDownVotesOnAMessageAreAddedOverEveryBallotKeptOnce) {
  auto packet = [&](const std::string& folder, const std::string& ballots) {
    writePacketFiles("message\n text: Tea is best.\n", temp.file(folder));
    temp.write(folder + "/VOTING.DAT", ballots);
  };
  auto vote = [](int offset, const std::string& id, const std::string& kind,
                 const std::string& on = "<m@b>") {
    return "[" + std::to_string(offset) + "]\n[vote:" + id + "]\n" + kind +
           " = true\nIn-Reply-To: " + on + "\n";
  };
  packet("one", vote(100, "<u1@b>", "UpVote") + vote(180, "<d1@b>", "DownVote") +
                    vote(200, "<u2@b>", "UpVote", "<other@b>") +
                    "[280]\n[vote:<p1@b>]\nVotes = 1\nIn-Reply-To: <m@b>\n");
  packet("two", vote(100, "<u1@b>", "UpVote") + vote(180, "", "UpVote"));
  mailstore::Archive archive(path);
  archive.addPacket(source(temp.file("one"), "d1"));
  archive.addPacket(source(temp.file("two"), "d2"));
  using Votes = std::unordered_map<std::string, qwk::UpDown>;
  EXPECT_EQ(archive.upDownVotes(), (Votes{{"<m@b>", {2, 1}}, {"<other@b>", {1, 0}}}));
  std::vector<std::string> own = {mailstore::ballotKey("HOMEBBS", "d2", 0x100, "<u1@b>"),
                                  mailstore::ballotKey("HOMEBBS", "d2", 0x180, "")};
  EXPECT_EQ(archive.upDownVotes(own), (Votes{{"<m@b>", {0, 1}}, {"<other@b>", {1, 0}}}));
  EXPECT_EQ(archive.tally("<m@b>", 1), (std::vector<long long>{1}));
  archive.forget("HOMEBBS");
  EXPECT_TRUE(archive.upDownVotes().empty());
}

TEST_F(ArchiveTest, TheArchiveIsTheUsersAloneAndNeverReachedThroughALink) {
  { mailstore::Archive archive(path); }
  struct stat file {
  }, folder{};
  ASSERT_EQ(stat(path.c_str(), &file), 0);
  ASSERT_EQ(stat(temp.file("data/zoravel").c_str(), &folder), 0);
  EXPECT_EQ(file.st_mode & 0777, 0600u);
  EXPECT_EQ(folder.st_mode & 0777, 0700u);

  std::string elsewhere = temp.file("elsewhere.db");
  std::string linked = temp.file("data/zoravel/linked.db");
  std::filesystem::create_symlink(elsewhere, linked);
  EXPECT_THROW(mailstore::Archive{linked}, pc::FileError);
  EXPECT_FALSE(std::filesystem::exists(elsewhere));
  std::filesystem::create_directory(temp.file("real"));
  std::filesystem::create_directory_symlink(temp.file("real"), temp.file("data/linkfolder"));
  EXPECT_THROW(mailstore::Archive{temp.file("data/linkfolder/mail.db")}, pc::FileError);
}

// A child fills the archive and tells how far it got; it is killed at a random count.
// Every time the archive opens, passes the check and holds the packet whole or not at all.
TEST_F(ArchiveTest, AFillKilledAtRandomMomentsLeavesTheArchiveWhole) {
  mkqwk::GenerateOptions options;
  options.messages = 3000;
  std::filesystem::create_directory(temp.file("big"));
  {
    std::ofstream out(temp.file("big/MESSAGES.DAT"), std::ios::binary);
    mkqwk::writeGeneratedMessages(options, out);
  }
  // Three messages that each hold one of the words searched below, and how many of the
  // big packet's hold any, from a fill left alone.
  writePacketFiles("message\n text: the\nmessage\n text: board\nmessage\n text: modem\n",
                   temp.file("one"));
  const std::string query = "the OR board OR modem";
  std::size_t found = 0;
  {
    mailstore::Archive whole(temp.file("data/whole/mail.db"));
    whole.addPacket(source(temp.file("big"), "whole"));
    found = whole.search(query, 10000).size();
  }
  { mailstore::Archive archive(path); }
  std::mt19937 random(34);
  for (int round = 0; round < 12; ++round) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    long long killAt = std::uniform_int_distribution<long long>(0, 3300)(random);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      try {
        mailstore::Archive archive(path);
        archive.addPacket(source(temp.file("big"), "round " + std::to_string(round)),
                          [&](long long count) {
                            if (write(fds[1], &count, sizeof count) < 0) _exit(2);
                          });
      } catch (...) {
        _exit(1);
      }
      _exit(0);
    }
    close(fds[1]);
    long long count = 0;
    while (read(fds[0], &count, sizeof count) == sizeof count)
      if (count >= killAt) {
        kill(child, SIGKILL);
        break;
      }
    close(fds[0]);
    waitpid(child, nullptr, 0);
    mailstore::Archive archive(path);
    EXPECT_TRUE(archive.passesIntegrityCheck()) << "round " << round;
    long long kept = archive.messageCount();
    EXPECT_TRUE(kept == 0 || kept == 3000) << kept << " in round " << round;
    // The next fill leaves every kept message in the search, whatever the kill left out.
    archive.addPacket(source(temp.file("one"), "round " + std::to_string(round)));
    EXPECT_EQ(archive.search(query, 10000).size(), (kept == 0 ? 0 : found) + 3)
        << "round " << round;
    EXPECT_TRUE(archive.passesIntegrityCheck()) << "round " << round;
    archive.forget("");
  }
}

TEST(Filters, SendersSubjectsAndThreadsAreHiddenOrWatched) {
  using mailstore::FilterAction;
  using mailstore::FilterField;
  mailstore::FilterSet filters({{FilterAction::kHide, FilterField::kSender, "  spammer "},
                                {FilterAction::kWatch, FilterField::kSender, "Anna"},
                                {FilterAction::kWatch, FilterField::kThread, "Re: Garden plans"},
                                {FilterAction::kHide, FilterField::kSubject, "FOR SALE"}});
  struct Case {
    std::string sender, subject;
    std::optional<FilterAction> verdict;
  } cases[] = {
      {"SPAMMER", "Hello", FilterAction::kHide},
      {"Anna", "Bees", FilterAction::kWatch},
      {"Boris", "RE: re:garden PLANS", FilterAction::kWatch},
      {"Boris", "Garden plans and more", std::nullopt},
      {"ANNA", "for sale", FilterAction::kHide},  // hiding wins
      {"Boris", "For sale: bikes", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(filters.verdict(c.sender, c.subject), c.verdict) << c.sender << " / " << c.subject;
}

TEST(Filters, TheFileKeepsEachFilterOnceAndOnlyForTheUser) {
  TempFolder temp;
  std::string path = temp.file("data/zoravel/filters");
  EXPECT_TRUE(mailstore::readFilters(path).empty());
  mailstore::Filter hide{mailstore::FilterAction::kHide, mailstore::FilterField::kSender,
                         "SPAMMER"};
  mailstore::Filter watch{mailstore::FilterAction::kWatch, mailstore::FilterField::kThread,
                          "Garden plans"};
  mailstore::addFilter(path, hide);
  mailstore::addFilter(path, watch);
  mailstore::addFilter(path, {hide.action, hide.field, " spammer"});
  EXPECT_EQ(mailstore::readFilters(path), (std::vector<mailstore::Filter>{hide, watch}));
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // Lines it cannot read are passed over.
  temp.write("data/zoravel/filters",
             "hide sender SPAMMER\nnonsense\nhide nobody X\nwatch subject\n");
  EXPECT_EQ(mailstore::readFilters(path), std::vector<mailstore::Filter>{hide});
}

}  // namespace
