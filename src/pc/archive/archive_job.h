// Archive jobs run in a process of their own: the small job program (archive_job_main.cpp)
// started afresh for each job, or, where it is not installed, a copy of the program forked
// for it. The job loads libzip, does the work through the folders the program holds, and
// sends back its progress lines and its results, so the program itself never maps libzip
// and the libraries it brings.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pc/archive/archive.h"
#include "pc/files/files_posix.h"

namespace pc::archive::detail {

// One message between the program and its job: its kind, its length (four bytes, this
// machine's order), its text. False when the other side has gone.
bool sendMessage(int fd, char kind, std::string_view text);
// Takes the whole messages at the front of `pending`, handing each to `take`.
template <typename Take>
void takeMessages(std::string& pending, Take&& take);

// What the job's process sends back as it goes.
class JobOutput {
 public:
  explicit JobOutput(int fd) : fd_(fd) {}
  void line(std::string_view text) { send('l', text); }  // a progress line, shown at once
  void item(std::string_view text) { send('i', text); }  // one of the job's results
  void yes() { send('y', {}); }
  void failed(const FileError& error);
  void failed(const std::exception& error);
  void done() { send('.', {}); }

 private:
  void send(char kind, std::string_view text);
  int fd_;
};

struct JobResult {
  std::vector<std::string> items;
  bool yes = false;
};

// An archive call as its job receives it: the call's name, its texts (the archive's path
// first), its numbers and, for a new archive, the named contents (the caller's, not copied).
using Entry = std::pair<std::string, std::string>;
struct JobRequest {
  std::string operation;
  std::vector<std::string> texts;
  std::vector<std::uint64_t> numbers;
  const std::vector<Entry>* entries = nullptr;
};

// Does the work `request` names, in this process (archive_jobs.cpp).
void perform(const JobRequest& request, JobOutput& output);

// The request as sent to the job program, with the folders the program holds and the
// process its temporaries are named after; read back by the job program.
void sendRequest(int fd, const JobRequest& request, int temporariesOwner);
struct ReceivedRequest {
  JobRequest request;  // its entries not yet pointed at those below
  std::vector<Entry> entries;
  int temporariesOwner = 0;
  std::vector<files::HeldFolder> held;
};
std::optional<ReceivedRequest> receiveRequest(int fd);

// Runs the request in a process of its own and waits for it, showing its progress lines
// on `progress` as they come. Rethrows the FileError the job threw; a job that could not
// run or ended part way (libzip missing, the process killed) is "Archive error" on the
// archive's path.
JobResult runApart(const JobRequest& request, const ProgressLine& progress = {});

// The job program's path: built beside the tests, else installed with the program; never
// looked for in the current folder or on PATH, and only where nobody else can have put it.
std::optional<std::string> jobProgram();
inline constexpr const char* kJobProgramName = "archive-job";

// The job program's work: the request read from `fd`, the job done, its output sent back
// on `fd`. Does not return.
[[noreturn]] void serveRequest(int fd);

template <typename Take>
void takeMessages(std::string& pending, Take&& take) {
  constexpr std::size_t kHeader = 5;
  std::size_t at = 0;
  while (pending.size() - at >= kHeader) {
    std::uint32_t length = 0;
    for (std::size_t i = 0; i < sizeof length; ++i)
      reinterpret_cast<unsigned char*>(&length)[i] =
          static_cast<unsigned char>(pending[at + 1 + i]);
    if (pending.size() - at - kHeader < length) break;
    take(pending[at], pending.substr(at + kHeader, length));
    at += kHeader + length;
  }
  pending.erase(0, at);
}

}  // namespace pc::archive::detail
