// Archive jobs run in a process of their own, forked for the job: it loads libzip, does
// the work through the folders the program holds, and sends back its progress lines and
// its results, so the program itself never maps libzip and the libraries it brings.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/archive.h"

namespace pc::archive::detail {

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

// Runs `job` in a process of its own and waits for it, showing its progress lines on
// `progress` as they come. Rethrows the FileError the job threw; a job that could not run
// or ended part way (libzip missing, the process killed) is "Archive error" on
// `archivePath`.
JobResult runApart(const std::string& archivePath, const std::function<void(JobOutput&)>& job,
                   const ProgressLine& progress = {});

}  // namespace pc::archive::detail
