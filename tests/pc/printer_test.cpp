#include "pc/programs/spool_printer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "support/headless.h"

namespace {

using testing_support::TempFolder;

void printJob(pc::Printer& printer, const std::vector<std::string>& lines) {
  for (const auto& line : lines) printer.printLine(line);
  printer.endJob();
}

TEST(SpoolPrinter, AppendsJobsToTheNamedFileAsAPrinterGetsThem) {
  TempFolder temp;
  temp.write("PRN", "earlier\f");
  pc::SpoolPrinter printer(temp.file("PRN"));
  printJob(printer, {"Date: 01-02-95", "\xC9\xCD\xBB box \xFE", ""});
  printJob(printer, {"second"});
  EXPECT_EQ(temp.read("PRN"),
            "earlier\fDate: 01-02-95\r\n\xC9\xCD\xBB box \xFE\r\n\r\n\fsecond\r\n\f");
}

TEST(SpoolPrinter, HandsEachJobToTheSpoolerOnItsInput) {
  TempFolder temp;
  temp.write("bin/lp", "#!/bin/sh\necho \"$*\" >> \"" + temp.file("args") + "\"\ncat >> \"" +
                           temp.file("spooled") + "\"\necho 'request id is 7'\n");
  chmod(temp.file("bin/lp").c_str(), 0755);
  std::string savedPath = std::getenv("PATH");
  setenv("PATH", (temp.file("bin") + ":/usr/bin:/bin").c_str(), 1);
  pc::SpoolPrinter printer("");
  printJob(printer, {"line one",
                     "Jos\x82 \xC9\xCD\xBB \x1B[1;31mred\x1B[0m\x07\x1B"
                     "c!"});
  printJob(printer, {"next\x1B[2"});
  setenv("PATH", savedPath.c_str(), 1);
  // UTF-8 text, without escape sequences and control characters.
  EXPECT_EQ(temp.read("spooled"),
            "line one\nJos\xC3\xA9 \xE2\x95\x94\xE2\x95\x90\xE2\x95\x97 red!\n\fnext\n\f");
  EXPECT_EQ(temp.read("args"), "-s\n-s\n");
}

TEST(SpoolPrinter, WithoutASpoolerOrAWritableDeviceTheJobIsDropped) {
  TempFolder temp;
  pc::SpoolPrinter noSpooler("", pc::Charset::kUtf8, {"no-such-spooler"});
  pc::SpoolPrinter noDevice(temp.file("missing/dir/PRN"));
  EXPECT_NO_THROW(printJob(noSpooler, {"x"}));
  EXPECT_NO_THROW(printJob(noDevice, {"x"}));
  EXPECT_TRUE(temp.names().empty());
}

}  // namespace
