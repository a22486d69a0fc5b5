// The run connects every screen before it starts, and a screen left out is named at once.
#include "reader/shared/state/screen_links.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "reader/shared/state/reader.h"
#include "reader/zoravel/run/run.h"
#include "support/watched.h"

namespace {

TEST(ScreenLinks, TheRunConnectsEveryScreen) {
  testing_support::WatchedMachine watched;
  reader::Reader r{watched.machine(), "/S"};
  // Without this check the one below would also pass if connectScreens did nothing.
  ASSERT_NE(reader::unconnectedScreens(r.screens), "");
  reader::connectScreens(r);
  EXPECT_EQ(reader::unconnectedScreens(r.screens), "");
}

TEST(ScreenLinks, AScreenLeftOutStopsTheStartAndIsNamed) {
  testing_support::WatchedMachine watched;
  reader::Reader r{watched.machine(), "/S"};
  reader::connectScreens(r);
  // All screens are connected first, so these two are the only ones missing and the message must
  // name exactly them.
  r.screens.castVote = nullptr;
  r.screens.helpScreen = nullptr;
  try {
    reader::requireConnected(r.screens);
    // Reached only when nothing was thrown; an exception of another type is not caught below and
    // fails the test as well.
    FAIL() << "a missing screen was let through";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "screens not connected: castVote, helpScreen");
  }
}

}  // namespace
