// The printer channel on this system: a job's lines, as CP437 bytes with CR LF and a
// closing form feed, go to the print spooler or are appended to a named device or file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pc/printer.h"

namespace pc {

class SpoolPrinter : public Printer {
 public:
  // `destination`: a device or file to append jobs to; empty sends them to the spooler,
  // run as `spooler` (found on PATH) with the job on its standard input.
  explicit SpoolPrinter(std::string destination,
                        std::vector<std::string> spooler = {"lp", "-s", "-o", "raw"});

  void printLine(std::string_view line) override;
  void endJob() override;

 private:
  void appendToDestination(std::string_view job) const;
  void sendToSpooler(std::string_view job) const;

  std::string destination_;
  std::vector<std::string> spooler_;
  std::string job_;
};

}  // namespace pc
