// The packet search against the plain reading of the fold, on a MESSAGES.DAT of several
// of the pieces the search reads at once: every message whose subject field or text (its
// blocks run together) holds the phrase, letter case and accents aside, is a hit, in the
// file's order, with the line that holds it; the places alone, as reading on after a pick
// gathers them, are the same messages; one conference keeps to its own.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "pc/text/cp437.h"
#include "pc/text/text_fold.h"
#include "qwk/header.h"
#include "qwk/text.h"
#include "reader/finding/text_search.h"
#include "support/headless.h"

namespace {

struct Written {
  long long block = 0;
  int conference = 0;
  std::string subject;  // the field, 37 bytes
  std::string text;     // the text blocks run together
};

// Messages of 0 to about 4,000 bytes of text, so pieces of the file end inside texts, inside
// blocks and inside phrases; the phrases are put at random places, across block ends too.
std::vector<Written> writeMessages(const std::string& path, const std::vector<std::string>& put) {
  const std::vector<std::string> words = {
      "modem", "BAUD", "the", "Board", "reader", "1200", "e-mail", "\xa2", "Florian\xa2polis", "z"};
  std::mt19937 random(11);
  auto pick = [&](std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
  };
  std::ofstream out(path, std::ios::binary);
  out << std::string(qwk::kBlockSize, ' ');
  std::vector<Written> messages;
  long long block = 2;
  for (int n = 1; n <= 900; ++n) {
    Written m;
    m.block = block;
    m.conference = n % 4;
    std::size_t length = pick(8) == 0 ? 0 : pick(4000);
    while (m.text.size() < length) {
      m.text += words[pick(words.size())];
      m.text += pick(6) == 0 ? qwk::kLineSeparator : pick(20) == 0 ? '\0' : ' ';
      if (pick(2000) == 0) m.text += put[pick(put.size())] + " ";
    }
    m.text.resize((m.text.size() + qwk::kBlockSize - 1) / qwk::kBlockSize * qwk::kBlockSize, ' ');
    qwk::Header h;
    h.number = qwk::fitField(std::to_string(n), qwk::kNumberWidth);
    h.subject = qwk::fitField(pick(30) == 0 ? "Re: " + put[pick(put.size())] : "Re: mail",
                              qwk::kSubjectWidth);
    long long blocks = 1 + static_cast<long long>(m.text.size() / qwk::kBlockSize);
    h.blocks = qwk::fitField(std::to_string(blocks), qwk::kBlocksWidth);
    h.conference = static_cast<std::int16_t>(m.conference);
    m.subject = h.subject;
    out << qwk::encodeHeader(h) << m.text;
    messages.push_back(m);
    block += blocks;
  }
  return messages;
}

bool holds(const std::string& cp437, const std::string& folded) {
  return pc::foldedCp437(cp437).find(folded) != std::string::npos;
}

TEST(TextSearch, FindsWhatTheFoldSaysAcrossBlocksAndPiecesAndReadsOnByPlace) {
  const std::vector<std::string> typed = {"modem baud", "FLORIANÓPOLIS", "Zeppelin ñandú",
                                          "baud the",   "e-mail 1200",   "teapot"};
  std::vector<std::string> put;
  for (const char* p : {"zeppelin \xa4"
                        "and\xa3",
                        "ZEPPELIN \xa5"
                        "AND\x97",
                        "e-MAIL 1200"})
    put.push_back(p);
  testing_support::TempFolder folder;
  std::string path = (folder.path() / "MESSAGES.DAT").string();
  std::vector<Written> messages = writeMessages(path, put);
  ASSERT_GT(std::filesystem::file_size(path), 4u * 256 * 1024) << "several pieces of the file";

  for (const std::string& phrase : typed) {
    std::string folded = pc::foldedUtf8(phrase);
    for (std::optional<long long> conference : {std::optional<long long>(), std::optional(2LL)}) {
      std::vector<long long> expected;
      for (const Written& m : messages)
        if ((!conference || m.conference == *conference) &&
            (holds(m.subject, folded) || holds(m.text, folded)))
          expected.push_back(m.block);
      std::vector<long long> found, places;
      reader::TextSearch whole(path, phrase, conference);
      while (std::optional<reader::SearchHit> hit = whole.next()) {
        found.push_back(hit->block);
        std::size_t length = pc::FoldedPhrase(phrase).cp437Length();
        ASSERT_LE(hit->at + length, hit->line.size()) << phrase;
        EXPECT_EQ(pc::foldedCp437(hit->line.substr(hit->at, length)), folded) << hit->line;
      }
      reader::TextSearch byPlace(path, phrase, conference);
      while (std::optional<long long> block = byPlace.nextBlock()) places.push_back(*block);
      EXPECT_EQ(found, expected) << phrase;
      EXPECT_EQ(places, expected) << phrase;
      EXPECT_EQ(expected.empty(), phrase == "teapot") << phrase;
    }
  }
}

}  // namespace
