// The archive calls the program makes, each run as a job in a process of its own.
#include "pc/archive.h"
#include "pc/archive_direct.h"
#include "pc/archive_job.h"

namespace pc::archive {

using detail::JobOutput;
using detail::runApart;

std::vector<std::string> extract(const std::string& archivePath, const std::string& dir,
                                 const ProgressLine& progress) {
  return extract(archivePath, dir, progress, ExtractLimits{});
}

std::vector<std::string> extract(const std::string& archivePath, const std::string& dir,
                                 const ProgressLine& progress, const ExtractLimits& limits) {
  auto job = [&](JobOutput& out) {
    auto line = [&](std::string_view text) { out.line(text); };
    for (const std::string& name : direct::extract(archivePath, dir, line, limits)) out.item(name);
  };
  return runApart(archivePath, job, progress).items;
}

std::vector<std::string> listing(const std::string& archivePath) {
  return runApart(archivePath,
                  [&](JobOutput& out) {
                    for (const std::string& line : direct::listing(archivePath)) out.item(line);
                  })
      .items;
}

std::optional<std::vector<std::string>> entryNames(const std::string& archivePath) {
  detail::JobResult result = runApart(archivePath, [&](JobOutput& out) {
    std::optional<std::vector<std::string>> names = direct::entryNames(archivePath);
    if (!names) return;
    out.yes();
    for (const std::string& name : *names) out.item(name);
  });
  if (!result.yes) return std::nullopt;
  return std::move(result.items);
}

void add(const std::string& archivePath, const std::vector<std::string>& files, bool keepDate) {
  runApart(archivePath, [&](JobOutput&) { direct::add(archivePath, files, keepDate); });
}

void addQuickly(const std::string& archivePath, const std::vector<std::string>& files) {
  runApart(archivePath, [&](JobOutput&) { direct::addQuickly(archivePath, files); });
}

void move(const std::string& archivePath, const std::string& file) {
  runApart(archivePath, [&](JobOutput&) { direct::move(archivePath, file); });
}

bool removeEntry(const std::string& archivePath, const std::string& name) {
  return runApart(archivePath,
                  [&](JobOutput& out) {
                    if (direct::removeEntry(archivePath, name)) out.yes();
                  })
      .yes;
}

void create(const std::string& archivePath,
            const std::vector<std::pair<std::string, std::string>>& entries) {
  runApart(archivePath, [&](JobOutput&) { direct::create(archivePath, entries); });
}

}  // namespace pc::archive
