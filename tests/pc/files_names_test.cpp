#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/files/dos_names.h"
#include "pc/files/files.h"
#include "support/headless.h"

namespace {

using pc::files::wildcardMatch;

struct MatchCase {
  const char* pattern;
  const char* name;
  bool matches;
};

TEST(Wildcards, FollowTheDosRules) {
  const MatchCase cases[] = {
      {"*.?w?", "A.QWK", true},     {"*.?w?", "b.qwe", true},
      {"*.?w?", "c.Qwk", true},     {"*.?w?", "SYNCHR~1.QWK", true},
      {"*.?w?", "a.qw", true},  // a "?" at the end of a part may match nothing
      {"*.?w?", "a.zip", false},    {"*.?w?", "a.w", false},
      {"*.?w?", "qwk", false},      {"*.*", "NAME", true},
      {"*.*", "A.B", true},         {"*", "anything.at.all", true},
      {"*.LST", "head.lst", true},  {"*.LST", "head.lstx", false},
      {"blt*.*", "BLT-12.3", true}, {"blt*.*", "XBLT-1.1", false},
      {".000", "FILE.000", true},  // no base: every name with that extension
      {".000", "FILE.001", false},  {"HEAD.LST", "head.lst", true},
      {"HEAD", "HEAD.LST", false},  {"*.", "NOEXT", true},
      {"*.", "HAS.EXT", false},     {"A?C.TXT", "ABC.TXT", true},
      {"A?C.TXT", "AC.TXT", false}, {"AB??.*", "AB.TXT", true},
      {"*X.*", "BOX.TXT", true},    {"*X.*", "BOXY.TXT", false},
      {"*.*", ".", true},           {"*.?w?", ".", false},
      {"blt*.*", "..", false},
  };
  for (const MatchCase& c : cases)
    EXPECT_EQ(wildcardMatch(c.pattern, c.name), c.matches) << c.pattern << " vs " << c.name;
}

struct AliasCase {
  std::vector<std::string> realNames;  // sorted, as a directory yields them
  std::vector<std::string> shortNames;
};

TEST(ShortNames, ShortNamesStayAndLongOnesGetNumberedAliases) {
  const AliasCase cases[] = {
      {{"DEMO.QWK", "notes.txt", "ZORAVEL$"}, {"DEMO.QWK", "NOTES.TXT", "ZORAVEL$"}},
      {{"synchronet-mail.qwk"}, {"SYNCHR~1.QWK"}},
      {{"synchronet-a.qwk", "synchronet-b.qwk", "synchronet-c.zip"},
       {"SYNCHR~1.QWK", "SYNCHR~2.QWK", "SYNCHR~1.ZIP"}},
      // An existing name that looks like an alias keeps it; the alias moves on.
      {{"SYNCHR~1.QWK", "synchronet-mail.qwk"}, {"SYNCHR~1.QWK", "SYNCHR~2.QWK"}},
      // Names that differ only in case: the first keeps the plain name.
      {{"DEMO.QWK", "demo.qwk"}, {"DEMO.QWK", "DEMO~1.QWK"}},
      {{"a.tar.gz", "long extension.text", "my file.txt"},
       {"ATAR~1.GZ", "LONGEX~1.TEX", "MYFILE~1.TXT"}},
      {{".hidden", "NAME.", "ab.cdef"}, {"HIDDEN~1", "NAME~1", "AB~1.CDE"}},
      {{"+++"}, {"_~1"}},
  };
  for (const AliasCase& c : cases) EXPECT_EQ(pc::files::shortNamesFor(c.realNames), c.shortNames);
}

TEST(ShortNames, PastNineTheAliasGivesUpPrefixLetters) {
  std::vector<std::string> names;
  for (int i = 10; i < 22; ++i) names.push_back("longname" + std::to_string(i) + ".txt");
  std::vector<std::string> shortNames = pc::files::shortNamesFor(names);
  EXPECT_EQ(shortNames[0], "LONGNA~1.TXT");
  EXPECT_EQ(shortNames[8], "LONGNA~9.TXT");
  EXPECT_EQ(shortNames[9], "LONGN~10.TXT");
  EXPECT_EQ(shortNames[11], "LONGN~12.TXT");
}

TEST(ShortNames, ListDirectoryShowsAliasesAndSizes) {
  testing_support::TempFolder temp;
  temp.write("synchronet-mail.qwk", "12345");
  temp.write("demo.qwk", "");
  pc::files::makeDirectory("sub");
  std::vector<pc::files::DirEntry> entries = pc::files::listDirectory(".");
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].realName, "demo.qwk");
  EXPECT_EQ(entries[0].shortName, "DEMO.QWK");
  EXPECT_EQ(entries[1].shortName, "SUB");
  EXPECT_TRUE(entries[1].directory);
  EXPECT_EQ(entries[2].realName, "synchronet-mail.qwk");
  EXPECT_EQ(entries[2].shortName, "SYNCHR~1.QWK");
  EXPECT_EQ(entries[2].size, 5u);
  EXPECT_GT(entries[2].mtime, 0);
}

}  // namespace
