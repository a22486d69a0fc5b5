// Finding mail: the message a message answers, the answers to it as a tree, and the
// messages that hold a phrase; each picked message is read through a pass of its own.
#include <gtest/gtest.h>

#include <algorithm>

#include "pc/terminal/keys.h"
#include "reader/finding/finding.h"
#include "reader/finding/reply_chains.h"
#include "reading_fixture.h"

namespace {

// The reading loop with the finding screens connected.
struct Reading : reading_test::Reading {
  explicit Reading(const std::string& description) : reading_test::Reading(description) {
    reader::connectFinding(r.screens);
  }
};

// 10 starts a thread in conference 1; 11 and 13 answer it, 12 answers 11. 14 in
// conference 2 names 10 too, but a reference counts only inside its own conference.
const char* const kThread =
    "conference 1 Talk\nconference 2 Other\n"
    "message\nnumber: 10\nconference: 1\nfrom: ANN\nsubject: Kettles\ntext: first kettle post\n"
    "message\nnumber: 11\nconference: 1\nfrom: BOB\nsubject: Re: Kettles\nreference: 10\n"
    "text: mine whistles\n"
    "message\nnumber: 12\nconference: 1\nfrom: CAT\nsubject: Re: Kettles\nreference: 11\n"
    "text: a NEEDLE in the text\n"
    "message\nnumber: 13\nconference: 1\nfrom: DAN\nsubject: Re: Kettles\nreference: 10\n"
    "text: copper ones\n"
    "message\nnumber: 14\nconference: 2\nfrom: EVE\nsubject: Elsewhere\nreference: 10\n"
    "text: needle again\n";

reader::ChainRecord record(long long block, long long number, long long conference,
                           long long reference, const char* id = "", const char* answers = "") {
  reader::ChainRecord r;
  r.block = block;
  r.number = number;
  r.conference = conference;
  r.reference = reference;
  r.id = reader::chainIdHash(id);
  r.answers = reader::chainIdHash(answers);
  return r;
}

TEST(ReplyChains, AnswersAreFoundByIdFirstThenByReferenceInTheSameConference) {
  reader::ReplyChains chains({
      record(2, 1, 1, 0, "<a@x>"), record(4, 2, 1, 1, "<b@x>", "<a@x>"),
      record(6, 3, 1, 9, "<c@x>", "<b@x>"),  // the id wins over a wrong reference
      record(8, 4, 1, 1, "", "<gone@x>"),    // an id not in the packet: the reference
      record(10, 5, 2, 1),                   // another conference's message 1
      record(12, 6, 1, 6),                   // answers itself: no answer at all
  });
  const auto& r = chains.records();
  EXPECT_EQ(chains.answered(r[0]), nullptr);
  EXPECT_EQ(chains.answered(r[1]), &r[0]);
  EXPECT_EQ(chains.answered(r[2]), &r[1]);
  EXPECT_EQ(chains.answered(r[3]), &r[0]);
  EXPECT_EQ(chains.answered(r[4]), nullptr);
  EXPECT_EQ(chains.answered(r[5]), nullptr);

  std::vector<reader::ChainEntry> tree = chains.answersTo(r[0]);
  ASSERT_EQ(tree.size(), 3u);
  EXPECT_EQ(tree[0].record, 1u);
  EXPECT_EQ(tree[0].depth, 1);
  EXPECT_EQ(tree[1].record, 2u);
  EXPECT_EQ(tree[1].depth, 2);
  EXPECT_EQ(tree[2].record, 3u);
  EXPECT_EQ(tree[2].depth, 1);
  EXPECT_EQ(chains.answerCount(r[0]), 2u);
}

TEST(ReplyChains, ReferencesInACircleListEachMessageOnce) {
  reader::ReplyChains chains({record(2, 1, 1, 2), record(4, 2, 1, 1)});
  std::vector<reader::ChainEntry> tree = chains.answersTo(chains.records()[0]);
  ASSERT_EQ(tree.size(), 1u);
  EXPECT_EQ(tree[0].record, 1u);
}

TEST(ReplyChains, RecordsSurviveTheChainFile) {
  reader::ChainRecord r = record(123456789, 9999999, 65535, 4000000000LL, "<i@x>", "<j@x>");
  EXPECT_EQ(reader::encodeChainRecord(r).size(), reader::kChainRecordLength);
  reader::ChainRecord back = reader::decodeChainRecord(reader::encodeChainRecord(r));
  EXPECT_EQ(back.block, r.block);
  EXPECT_EQ(back.number, r.number);
  EXPECT_EQ(back.conference, r.conference);
  EXPECT_EQ(back.reference, r.reference);
  EXPECT_EQ(back.id, r.id);
  EXPECT_EQ(back.answers, r.answers);
}

// "C", Enter: all conferences; Enter past the board block to the first message.
void readFromTheStart(Reading& t, int messagesOn) {
  t.keys().type("C\r\r");
  for (int i = 0; i < messagesOn; ++i) t.keys().type("\r");
}

TEST(Finding, TheAnswersListIsATreeAndPickingOneReadsItAndItsOwnAnswers) {
  Reading t(kThread);
  readFromTheStart(t, 0);  // at message 10
  t.keys().type(">");
  t.keys().special(pc::scan::kDown);
  t.keys().type("\r");  // message 12
  t.keys().type("\r");  // the pass of the one picked ends
  t.run();
  const testing_support::Shot& list = t.wm.atKey(4);
  EXPECT_EQ(list.text(11, 2, 25), " ANSWERS TO MESSAGE 10 BY");
  EXPECT_EQ(list.row(12).substr(0, 18), "NUM     CNF   FROM");
  EXPECT_EQ(list.row(13), "11      1     BOB                  Re: Kettles");
  EXPECT_EQ(list.row(14), "12      1     CAT                    └ Re: Kettles");
  EXPECT_EQ(list.row(15), "13      1     DAN                  Re: Kettles");
  EXPECT_EQ(list.row(16), "");
  EXPECT_EQ(list.background(13, 1), 11 - 8);           // 0 on 11: cyan
  EXPECT_EQ(t.wm.atKey(5).background(14, 1), 11 - 8);  // the highlight moved down
  const testing_support::Shot& read = t.wm.atKey(6);
  EXPECT_TRUE(read.shows("Message #: 12"));
  EXPECT_TRUE(read.shows("a NEEDLE in the text"));
}

TEST(Finding, LessThanReadsTheAnsweredMessageAndRefusesWhereThereIsNone) {
  Reading t(kThread);
  readFromTheStart(t, 2);  // at message 12
  t.keys().type("<");      // to 11
  t.keys().type("<");      // to 10
  t.keys().type("<");      // 10 answers nothing
  t.keys().type("M");
  t.run();
  EXPECT_TRUE(t.wm.atKey(6).shows("Message #: 11"));
  EXPECT_TRUE(t.wm.atKey(7).shows("Message #: 10"));
  EXPECT_TRUE(t.wm.atKey(8).shows("THIS MESSAGE ANSWERS NO OTHER"));
  EXPECT_EQ(t.wm.refusalBeeps(), 1);
}

TEST(Finding, TheIdsOfHeadersDatLinkTheChainWhereThePacketHasThem) {
  // Message 3's reference names 1, but its In-Reply-To names message 2.
  Reading t(
      "message\nnumber: 1\ntext: one\n"
      "message\nnumber: 2\ntext: two\n"
      "message\nnumber: 3\nreference: 1\ntext: three\n"
      "file HEADERS.DAT <<END\n"
      "[80]\nMessage-ID: <one@board>\n"
      "[180]\nMessage-ID: <two@board>\nIn-Reply-To: <one@board>\n"
      "[280]\nMessage-ID: <three@board>\nIn-Reply-To: <two@board>\n"
      "END\n");
  readFromTheStart(t, 2);  // at message 3
  t.keys().type("<");      // to 2, not 1
  t.keys().type(">");      // its answers: 3
  t.keys().type("q");
  t.run();
  EXPECT_TRUE(t.wm.atKey(6).shows("Message #: 2"));
  EXPECT_EQ(t.wm.atKey(7).row(13).substr(0, 2), "3 ");
}

TEST(Finding, TextSearchListsTheHitsWithTheirLineAndReadsOnFromThePickedOne) {
  Reading t(kThread);
  t.keys().type("/needle\r");
  t.keys().type("\r");  // the first hit: 12, and then 14
  t.keys().type("\r\r");
  t.run();
  const testing_support::Shot* list = t.wm.firstShowing("MESSAGES HOLDING");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->row(13), "12      1     CAT                  a NEEDLE in the text");
  EXPECT_EQ(list->row(14), "14      2     EVE                  needle again");
  EXPECT_EQ(list->row(24), "Subject: Re: Kettles");
  const testing_support::Shot* first = t.wm.firstShowing("Message #: 12");
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->shows("Search Tot: 2"));  // the pass holds the hits from the one picked
  EXPECT_NE(t.wm.firstShowing("Message #: 14"), nullptr);
}

TEST(Finding, TextSearchFoldsAccentedCapitalsAndCanKeepToOneConference) {
  Reading t(
      "conference 1 One\nconference 2 Two\n"
      "message\nnumber: 1\nconference: 1\ntext: caf\x90 OPEN\n"
      "message\nnumber: 2\nconference: 2\ntext: caf\x82 open too\n");
  t.keys().type("C2\r\r\r");  // conference 2 chosen and read
  t.keys().type("M");         // back at the main menu
  t.keys().type("/CAF\x82 open\r");
  t.keys().type("Y");  // only conference 2
  t.keys().type("q");
  t.keys().type("/CAF\x82 open\rN");  // every conference
  t.keys().type("q");
  t.run();
  const testing_support::Shot* one = t.wm.firstShowing("MESSAGES HOLDING");
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one->text(13, 1, 2), "2 ");
  EXPECT_EQ(one->row(14), "");
  bool bothShown = false;
  for (std::size_t k = 0; k < t.wm.keysTaken(); ++k)
    if (t.wm.atKey(k).text(13, 1, 2) == "1 " && t.wm.atKey(k).text(14, 1, 2) == "2 ")
      bothShown = true;
  EXPECT_TRUE(bothShown);
}

TEST(Finding, TextSearchFindsAPhraseInAUtf8MessageTypedInCp437) {
  // "こんにちは España": the first character's UTF-8 bytes begin with 0xE3, the QWK line
  // separator, which in UTF-8 text is no line end.
  Reading t(
      "message\nnumber: 1\ntext lf <<END\n\xE3\x81\x93\xE3\x82\x93 Espa\xC3\xB1"
      "a\nEND\n"
      "headers <<END\nUtf8 = true\nEND\n");
  t.keys().type(
      "/ESPA\xA5"
      "A\r");
  t.keys().type("q");
  t.run();
  const testing_support::Shot* list = t.wm.firstShowing("MESSAGES HOLDING");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->text(13, 1, 2), "1 ");
  EXPECT_NE(list->row(13).find("España"), std::string::npos) << list->row(13);
}

// The phrase as typed, characters CP437 lacks included: never compared as "?" or as a
// look-alike; the hits show the whole, decoded sender and subject.
TEST(Finding, APhraseTypedInUnicodeIsComparedAsWritten) {
  Reading t(
      "message\nnumber: 1\nfrom: ANN\nsubject: Questions\ntext: What??? Why?\n"
      "message\nnumber: 2\nfrom: \"Zo\xC3\xAB \xC3\x85ngstr\xC3\xB6m\"\nsubject: Clases\n"
      "headers <<END\nUtf8 = true\nSubject: Clases de coreano para principiantes absolutos\n"
      "END\n"
      "text lf <<END\n\xEC\xA0\x80\xEB\x8A\x94 "
      "\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4\xEB\xA5\xBC\nEND\n"
      "message\nnumber: 3\nfrom: BOB\nsubject: Viagem\ntext: en Florian\xA2polis\n");
  t.keys().type("/");
  t.keys().typeUtf8("한국어\r");
  t.keys().type("q/");
  t.keys().typeUtf8("FLORIANÓPOLIS\r");
  t.keys().type("q/");
  t.keys().typeUtf8("😀\r");
  t.keys().type("x");
  t.run();
  std::vector<std::string> firstRows;
  for (std::size_t k = 0; k < t.wm.keysTaken(); ++k)
    if (t.wm.atKey(k).shows("MESSAGES HOLDING")) firstRows.push_back(t.wm.atKey(k).row(13));
  ASSERT_FALSE(firstRows.empty());
  EXPECT_TRUE(firstRows.front().starts_with("2       0     Zoë Ångström  ")) << firstRows.front();
  const testing_support::Shot* korean = t.wm.firstShowing("MESSAGES HOLDING");
  EXPECT_EQ(korean->row(14), "") << "no CP437 message holds it";
  EXPECT_EQ(korean->row(24), "Subject: Clases de coreano para principiantes absolutos");
  EXPECT_TRUE(std::any_of(firstRows.begin(), firstRows.end(),
                          [](const std::string& r) { return r.starts_with("3 "); }));
  EXPECT_NE(t.wm.firstShowing("No Matches Found"), nullptr) << "an emoji is no question mark";
}

TEST(Finding, ASearchThatFindsNothingSaysSo) {
  Reading t(kThread);
  t.keys().type("/teapot\r");
  t.run();
  EXPECT_NE(t.wm.firstShowing("No Matches Found"), nullptr);
  EXPECT_EQ(t.wm.refusalBeeps(), 1);
}

}  // namespace
