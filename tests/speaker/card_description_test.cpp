#include "speaker/card_description.h"

#include <gtest/gtest.h>

namespace {

TEST(CardDescription, AcceptsTheUsualLetterAndValueTokens) {
  for (const char* text : {"A220 I5 D1 H5 T6", "A220", "a240 i7 d3", "  A220\tI10  ",
                           "A220 I5 D1 H5 P330 T6 M220 E620"})
    EXPECT_TRUE(speaker::isCardDescription(text)) << text;
}

TEST(CardDescription, RefusesEverythingElse) {
  for (const char* text : {"", "   ", "hello", "I5 D1", "A", "A22G", "A220 X5", "A220 A240",
                           "A220 I5x", "A220 D123", "A12345", "A220,I5"})
    EXPECT_FALSE(speaker::isCardDescription(text)) << text;
}

}  // namespace
