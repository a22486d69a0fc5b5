// The printer channel: lines of one print job.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pc {

class Printer {
 public:
  virtual ~Printer() = default;
  virtual void printLine(std::string_view line) = 0;
  virtual void endJob() = 0;  // form feed; the job goes to the printer
};

class RecordedPrinter : public Printer {
 public:
  void printLine(std::string_view line) override { pending.emplace_back(line); }
  void endJob() override {
    jobs.push_back(std::move(pending));
    pending.clear();
  }
  std::vector<std::string> pending;
  std::vector<std::vector<std::string>> jobs;
};

}  // namespace pc
