#include "pc/spool_printer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "pc/process.h"

namespace pc {
namespace {

// A printer that fails is never checked: what cannot be written is dropped.
void writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t put = write(fd, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
}

}  // namespace

SpoolPrinter::SpoolPrinter(std::string destination, std::vector<std::string> spooler)
    : destination_(std::move(destination)), spooler_(std::move(spooler)) {}

void SpoolPrinter::printLine(std::string_view line) {
  job_.append(line);
  job_ += "\r\n";
}

void SpoolPrinter::endJob() {
  job_ += '\f';
  if (destination_.empty())
    sendToSpooler(job_);
  else
    appendToDestination(job_);
  job_.clear();
}

void SpoolPrinter::appendToDestination(std::string_view job) const {
  int fd = open(destination_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return;
  writeAll(fd, job);
  close(fd);
}

// The job goes through an unnamed temporary file, so a spooler that stops reading
// early can neither block us nor break a pipe.
void SpoolPrinter::sendToSpooler(std::string_view job) const {
  if (spooler_.empty()) return;
  auto path = process::find(spooler_[0], "");
  if (!path) return;
  FILE* spool = std::tmpfile();
  if (spool == nullptr) return;
  writeAll(fileno(spool), job);
  lseek(fileno(spool), 0, SEEK_SET);
  process::runAndWait(*path, spooler_, {.discardOutput = true, .input = fileno(spool)});
  std::fclose(spool);
}

}  // namespace pc
