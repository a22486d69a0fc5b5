#include "speaker/driver_finder.h"

#include <gtest/gtest.h>

#include "support/headless.h"

namespace {

using testing_support::TempFolder;

class DriverFinder : public testing::Test {
 protected:
  TempFolder temp;
  std::string installed = temp.file("lib/zoravel/CTTS.DRV");
};

TEST_F(DriverFinder, TakesTheCardFolderFirst) {
  temp.write("sb16/DRV/CTTS.DRV", "card");
  temp.write("CTTS.DRV", "here");
  temp.write("lib/zoravel/CTTS.DRV", "installed");
  EXPECT_EQ(speaker::findDriverFile(temp.file("sb16").c_str(), installed),
            temp.file("sb16") + "/DRV/CTTS.DRV");
}

TEST_F(DriverFinder, MatchesNamesWithoutRegardToCaseAndTakesBackslashes) {
  temp.write("sb16/drv/ctts.drv", "card");
  EXPECT_EQ(speaker::findDriverFile((temp.file("SB16") + "\\").c_str(), installed),
            temp.file("sb16") + "/drv/ctts.drv");
}

TEST_F(DriverFinder, FallsBackToTheCurrentDirectoryThenTheInstallLocation) {
  temp.write("lib/zoravel/CTTS.DRV", "installed");
  temp.write("sb16/DRV/other", "");
  for (const char* sound : {static_cast<const char*>(nullptr), "", "sb16", "missing"})
    EXPECT_EQ(speaker::findDriverFile(sound, installed), installed) << (sound ? sound : "unset");
  temp.write("Ctts.Drv", "here");
  for (const char* sound : {static_cast<const char*>(nullptr), "", "sb16"})
    EXPECT_EQ(speaker::findDriverFile(sound, installed), "./Ctts.Drv") << (sound ? sound : "unset");
}

TEST_F(DriverFinder, FindsNothingWhenNoCandidateExists) {
  EXPECT_EQ(speaker::findDriverFile("sb16", installed), std::nullopt);
  EXPECT_EQ(speaker::findDriverFile(nullptr, ""), std::nullopt);
}

}  // namespace
