// ZORAVEL: the reader on this machine's terminal, clock, speaker, programs and printer.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "mailstore/mailstore.h"
#include "pc/clock.h"
#include "pc/files/file_error.h"
#include "pc/files/folder_lock.h"
#include "pc/files/user_folders.h"
#include "pc/machine.h"
#include "pc/programs/command_line.h"
#include "pc/programs/posix_programs.h"
#include "pc/programs/spool_printer.h"
#include "pc/sound/audio_tones.h"
#include "pc/terminal/terminal.h"
#include "pc/text/text_sink.h"
#include "reader/shared/state/config.h"
#include "reader/zoravel/face.h"
#ifdef ZORAVEL_SCALED_CLOCK
#include "pc/test_build/scaled_clock.h"
#endif

namespace {

// The test build's pauses may run faster; the installed program's run in real time.
#ifdef ZORAVEL_SCALED_CLOCK
using ReaderClock = pc::ScaledClock;
#else
using ReaderClock = pc::RealClock;
#endif

// A device or file to print to; without it jobs go to the print spooler.
std::string printerSetting() {
  const char* value = std::getenv("ZORAVEL_PRINTER");
  return value ? value : "";
}

// Everything that holds the terminal lives here, so it is given back before an error
// that ends the program, or the reason for an early end, is reported.
reader::ProgramEnd runOnThisMachine(const std::string& commandLine,
                                    const std::string& givenPacket) {
  pc::Terminal terminal;
  ReaderClock clock;
  pc::AudioTones tones(terminal, clock);
  pc::PosixPrograms programs;
  pc::SpoolPrinter printer(printerSetting(), pc::charsetOfEnvironment());
  pc::Machine machine(terminal, terminal, clock, tones, programs, printer);
  machine.setUserCharset(pc::charsetOfEnvironment());
  return reader::runProgram(machine, commandLine, givenPacket);
}

// Enters the mail folder (or the demo's), takes its reading lock and puts a packet named
// on the command line in its packet folder, before the terminal is taken: what is said
// here stays readable. The status to end with when the run cannot start.
std::optional<int> prepareRun(const reader::Arguments& arguments, std::string& givenPacket,
                              std::optional<pc::files::FolderLock>& lock, pc::TextSink& out,
                              pc::TextSink& err) {
  // Named from where the user is, before the mail folder is entered.
  std::string packet = arguments.packet.empty() ? "" : pc::user_folders::absolute(arguments.packet);
  if (arguments.demo) {
    std::optional<std::string> demo = reader::enterDemoFolder(err);
    if (!demo) return 1;
    if (!(lock = reader::lockMailFolder(err))) return 1;
    givenPacket = reader::placeDemoPacket(*demo);
    return std::nullopt;
  }
  if (!reader::enterMailFolder(err)) return 1;
  // Before anything of the folder is touched: a second reader leaves it as it is.
  if (!(lock = reader::lockMailFolder(err))) return 1;
  if (!packet.empty()) {
    reader::Config config = reader::readSettingsConfig();
    givenPacket = reader::placeGivenPacket(packet, config.packetDirectory, out);
  }
  return std::nullopt;
}

// Takes a board's mail (or all) out of the archive of kept mail.
int forgetMail(const std::string& board, pc::TextSink& out, pc::TextSink& err) {
  std::string path = mailstore::archiveFile();
  if (path.empty()) {
    err << "zoravel: no data folder: HOME and XDG_DATA_HOME are unset\n";
    return 1;
  }
  long long count = mailstore::Archive(path).forget(board);
  out << std::to_string(count) << (count == 1 ? " message" : " messages")
      << (board.empty() ? std::string() : " of " + board) << " taken out of the archive\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  pc::TextSink out(stdout);
  pc::TextSink err(stderr);
  reader::Arguments arguments =
      reader::readArguments(pc::command_line::argumentsOf(argc, argv), out, err);
  if (arguments.endWith) return *arguments.endWith;
  try {
    if (arguments.forget) return forgetMail(*arguments.forget, out, err);
    std::string givenPacket;
    std::optional<pc::files::FolderLock> lock;  // held until the reader ends
    if (std::optional<int> status = prepareRun(arguments, givenPacket, lock, out, err))
      return *status;
    reader::ProgramEnd end = runOnThisMachine(reader::runCommandLine(arguments), givenPacket);
    if (!end.reason.empty()) err << "ZORAVEL: " << end.reason << ".\n";
    return end.status;
  } catch (const pc::FileError& e) {
    err << "ZORAVEL: " << e.name() << ": " << e.path() << '\n';
  } catch (const reader::PacketRefused& e) {
    err << "zoravel: " << e.what() << '\n';
  } catch (const std::exception& e) {
    err << "ZORAVEL: " << e.what() << '\n';
  }
  return 1;
}
