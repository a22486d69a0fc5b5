// ~/.netrc as the mail run reads it: the entry of the board's host and no other, the
// "default" entry never, a macro's body never taken for entries.
#include "pc/net/netrc.h"

#include <gtest/gtest.h>

namespace {

TEST(Netrc, OnlyTheEntryNamingTheHostGivesALogin) {
  const std::string file =
      "machine bbs.example.org login pat password first\n"
      "machine BBS.Example.Org login sam password second\n"
      "macdef init\nmachine evil.example.org login x password stolen\n\n"
      "machine spaced.example.org login \"pat smith\" password \"two words\"\n"
      "default login anyone password for-every-host\n";
  struct Case {
    const char* host;
    const char* user;
    std::optional<pc::net::Login> expected;
  };
  const Case cases[] = {
      {"bbs.example.org", "", pc::net::Login{"pat", "first"}},
      {"BBS.EXAMPLE.ORG", "sam", pc::net::Login{"sam", "second"}},
      {"bbs.example.org", "nobody", std::nullopt},
      {"spaced.example.org", "", pc::net::Login{"pat smith", "two words"}},
      {"other.example.org", "", std::nullopt},  // the default entry is for no host of ours
      {"evil.example.org", "", std::nullopt},   // inside a macro
      {"example.org", "", std::nullopt},
  };
  for (const Case& c : cases) {
    std::optional<pc::net::Login> got = pc::net::netrcEntry(file, c.host, c.user);
    ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.host << " " << c.user;
    if (!got) continue;
    EXPECT_EQ(got->user, c.expected->user) << c.host;
    EXPECT_EQ(got->password, c.expected->password) << c.host;
  }
}

}  // namespace
