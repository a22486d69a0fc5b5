#include "pc/programs/spool_printer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "pc/programs/process.h"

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

constexpr char kEscape = '\x1B';

// The length of the escape sequence at the start of `text`: a control sequence (ESC [,
// parameters, one final letter) or ESC and one character.
std::size_t escapeLength(std::string_view text) {
  if (text.size() < 2) return text.size();
  if (text[1] != '[') return 2;
  std::size_t at = 2;  // parameter and intermediate bytes, then the final one
  while (at < text.size() && text[at] >= 0x20 && text[at] <= 0x3F) ++at;
  bool final = at < text.size() && text[at] >= 0x40 && text[at] <= 0x7E;
  return final ? at + 1 : at;
}

}  // namespace

std::string plainPrintText(std::string_view job, Charset charset) {
  std::string plain;
  plain.reserve(job.size());
  for (std::size_t at = 0; at < job.size();) {
    char c = job[at];
    if (c == kEscape) {
      at += escapeLength(job.substr(at));
      continue;
    }
    ++at;
    auto byte = static_cast<unsigned char>(c);
    if (c == '\n' || c == '\f' || c == '\t' || byte >= 0x20) plain += c;
  }
  return cp437ToUser(plain, charset);
}

SpoolPrinter::SpoolPrinter(std::string destination, Charset charset,
                           std::vector<std::string> spooler)
    : destination_(std::move(destination)), charset_(charset), spooler_(std::move(spooler)) {}

void SpoolPrinter::printLine(std::string_view line) {
  job_.append(line);
  job_ += "\r\n";
}

void SpoolPrinter::endJob() {
  job_ += '\f';
  if (destination_.empty())
    sendToSpooler(plainPrintText(job_, charset_));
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
