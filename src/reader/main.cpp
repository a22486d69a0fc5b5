// ZORAVEL: the reader on this machine's terminal, clock, speaker, programs and printer.
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>

#include "pc/audio_tones.h"
#include "pc/clock.h"
#include "pc/file_error.h"
#include "pc/machine.h"
#include "pc/posix_programs.h"
#include "pc/spool_printer.h"
#include "pc/terminal.h"
#include "reader/zoravel/run.h"
#include "reader/zoravel/startup.h"

namespace {

// A device or file to print to; without it jobs go to the print spooler.
std::string printerSetting() {
  const char* value = std::getenv("ZORAVEL_PRINTER");
  return value ? value : "";
}

// Everything that holds the terminal lives here, so it is given back before an error
// that ends the program is reported.
void runOnThisMachine(const std::string& commandLine) {
  pc::Terminal terminal;
  pc::RealClock clock;
  pc::AudioTones tones(terminal);
  pc::PosixPrograms programs;
  pc::SpoolPrinter printer(printerSetting());
  pc::Machine machine(terminal, terminal, clock, tones, programs, printer);
  reader::runProgram(machine, commandLine);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string commandLine = reader::joinCommandLine(argc, argv);
  try {
    runOnThisMachine(commandLine);
    return 0;
  } catch (const pc::FileError& e) {
    std::cerr << "ZORAVEL: " << e.name() << ": " << e.path() << '\n';
  } catch (const std::exception& e) {
    std::cerr << "ZORAVEL: " << e.what() << '\n';
  }
  return 1;
}
