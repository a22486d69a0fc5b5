#include "reader/zoravel/message_lines.h"

#include <gtest/gtest.h>

#include "support/headless.h"

namespace {

// Lines read in pieces of 64 KB: a line end that straddles two pieces, a line longer
// than a piece, and going back to a line of an earlier piece.
TEST(MessageLines, LinesAndPositionsAcrossPieces) {
  testing_support::TempFolder folder;
  const std::size_t piece = 64 * 1024;
  std::string first(piece - 1, 'a');          // its CR ends the piece, its LF opens the next
  std::string longLine(piece * 2 + 17, 'b');  // runs over two whole pieces
  std::string content = first + "\r\n" + "short\n" + longLine + "\r" + "last";
  folder.write("m.txt", content);

  reader::MessageLines lines("m.txt");
  std::vector<reader::PositionedLine> read;
  while (auto line = lines.next()) read.push_back(*line);
  ASSERT_EQ(read.size(), 4u);
  EXPECT_EQ(read[0].text, first);
  EXPECT_EQ(read[1].text, "short");
  EXPECT_EQ(read[1].position, piece + 1);
  EXPECT_EQ(read[2].text, longLine);
  EXPECT_EQ(read[3].text, "last");
  EXPECT_EQ(read[3].position, content.size() - 4);

  lines.seek(read[1].position);
  EXPECT_EQ(lines.peek()->text, "short");
  EXPECT_EQ(lines.next()->text, "short");
  EXPECT_EQ(lines.next()->position, read[2].position);
  EXPECT_EQ(lines.peek()->text, "last");
  EXPECT_EQ(lines.next()->text, "last");
  EXPECT_FALSE(lines.peek());
  EXPECT_FALSE(lines.next());

  reader::MessageLines missing("none.txt");
  EXPECT_FALSE(missing.next());
}

}  // namespace
