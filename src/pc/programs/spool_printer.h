// The printer channel on this system. A named device or file gets a job's lines as the
// PC printer took them: CP437 bytes with CR LF and a closing form feed. The print spooler
// gets text in the user's character set, without the control characters and escape
// sequences a message may hold: a print queue must take no printer commands from a board.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pc/programs/printer.h"
#include "pc/text/user_text.h"

namespace pc {

// A job of CP437 lines (CR LF, form feed) as plain text for a print queue: escape
// sequences and control characters out, lines ended LF, the form feed kept.
std::string plainPrintText(std::string_view job, Charset charset);

class SpoolPrinter : public Printer {
 public:
  // `destination`: a device or file to append jobs to; empty sends them to the spooler,
  // run as `spooler` (found on PATH) with the job on its standard input.
  explicit SpoolPrinter(std::string destination, Charset charset = Charset::kUtf8,
                        std::vector<std::string> spooler = {"lp", "-s"});

  void printLine(std::string_view line) override;
  void endJob() override;

 private:
  void appendToDestination(std::string_view job) const;
  void sendToSpooler(std::string_view job) const;

  std::string destination_;
  Charset charset_;
  std::vector<std::string> spooler_;
  std::string job_;
};

}  // namespace pc
