// Text files read line by line in pieces: line ends that straddle pieces, positions to go
// back to, the Ctrl-Z end, and the same rule for text in memory.
#include "pc/files/line_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "support/headless.h"

namespace {

using pc::files::LineReader;
using pc::files::TextEnd;
using Lines = std::vector<std::string>;

struct Read {
  std::string text;
  std::uint64_t position;
};

std::vector<Read> readAll(LineReader& lines) {
  std::vector<Read> read;
  for (std::uint64_t at = lines.position(); auto line = lines.next(); at = lines.position())
    read.push_back({*line, at});
  return read;
}

Lines textsOf(const std::string& content, TextEnd end) {
  testing_support::TempFolder folder;
  folder.write("T.TXT", content);
  LineReader lines("t.txt", 0, end);
  Lines texts;
  while (auto line = lines.next()) texts.push_back(*line);
  return texts;
}

// A line end that straddles two pieces, a line longer than a piece, and going back to a
// line of an earlier piece.
TEST(LineReader, LinesAndPositionsAcrossPieces) {
  testing_support::TempFolder folder;
  const std::size_t piece = 64 * 1024;
  std::string first(piece - 1, 'a');          // its CR ends the piece, its LF opens the next
  std::string longLine(piece * 2 + 17, 'b');  // runs over two whole pieces
  std::string content = first + "\r\n" + "short\n" + longLine + "\r" + "last";
  folder.write("m.txt", content);

  LineReader lines("m.txt");
  std::vector<Read> read = readAll(lines);
  ASSERT_EQ(read.size(), 4u);
  EXPECT_EQ(read[0].text, first);
  EXPECT_EQ(read[1].text, "short");
  EXPECT_EQ(read[1].position, piece + 1);
  EXPECT_EQ(read[2].text, longLine);
  EXPECT_EQ(read[3].text, "last");
  EXPECT_EQ(read[3].position, content.size() - 4);

  lines.seek(read[1].position);
  EXPECT_EQ(lines.peek(), "short");
  EXPECT_EQ(lines.next(), "short");
  EXPECT_EQ(lines.position(), read[2].position);
  lines.next();
  EXPECT_EQ(lines.peek(), "last");
  EXPECT_EQ(lines.next(), "last");
  EXPECT_FALSE(lines.peek());
  EXPECT_FALSE(lines.next());

  LineReader from("M.TXT", read[3].position);  // any case, from a position
  EXPECT_EQ(from.next(), "last");
}

TEST(LineReader, WhatCannotBeOpenedHasNoLines) {
  testing_support::TempFolder folder;
  std::filesystem::create_directory(folder.file("FOLDER"));
  for (const char* name : {"none.txt", "FOLDER"}) {
    LineReader lines(name);
    EXPECT_FALSE(lines.opened()) << name;
    EXPECT_FALSE(lines.next()) << name;
  }
}

TEST(LineReader, LineEndsAndTheCtrlZEnd) {
  struct Case {
    const char* content;
    Lines fileEnd;
    Lines ctrlZ;
  } cases[] = {
      {"a\r\nb\rc\nd", {"a", "b", "c", "d"}, {"a", "b", "c", "d"}},
      {"\r\n\r\n", {"", ""}, {"", ""}},
      {"", {}, {}},
      {"ab\x1A"
       "cd\r\n",
       {"ab\x1A"
        "cd"},
       {"ab"}},
      {"ab\r\n\x1A\r\nmore", {"ab", "\x1A", "more"}, {"ab"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(textsOf(c.content, TextEnd::kFileEnd), c.fileEnd) << c.content;
    EXPECT_EQ(textsOf(c.content, TextEnd::kCtrlZ), c.ctrlZ) << c.content;
    EXPECT_EQ(pc::files::splitLines(c.content), c.fileEnd) << c.content;
  }
}

}  // namespace
