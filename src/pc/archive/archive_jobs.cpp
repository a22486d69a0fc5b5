// The archive calls the program makes, each run as a job in a process of its own.
#include "pc/archive/archive.h"
#include "pc/archive/archive_direct.h"
#include "pc/archive/archive_job.h"

namespace pc::archive {

using detail::JobOutput;
using detail::JobRequest;
using detail::runApart;

namespace {

// The archive's path goes first because perform reads it from texts.at(0) and filesOf takes the
// rest.
std::vector<std::string> withArchive(const std::string& archivePath,
                                     const std::vector<std::string>& files) {
  std::vector<std::string> texts{archivePath};
  texts.insert(texts.end(), files.begin(), files.end());
  return texts;
}

// Six numbers in the order limitsFrom reads them. The fifth tells whether `freeBytes` is set, so a
// limit of 0 (sent as 1, 0) stays apart from no value (sent as 0, 0).
std::vector<std::uint64_t> limitNumbers(const ExtractLimits& limits) {
  return {limits.maxRatio,   limits.ratioCheckFrom,        limits.maxTotalBytes,
          limits.maxEntries, limits.freeBytes.has_value(), limits.freeBytes.value_or(0)};
}

// Reads by position, so it must change together with limitNumbers; at() throws if a number is
// absent.
ExtractLimits limitsFrom(const std::vector<std::uint64_t>& numbers) {
  ExtractLimits limits;
  limits.maxRatio = numbers.at(0);
  limits.ratioCheckFrom = numbers.at(1);
  limits.maxTotalBytes = numbers.at(2);
  limits.maxEntries = numbers.at(3);
  if (numbers.at(4) != 0) limits.freeBytes = numbers.at(5);
  return limits;
}

// Needs at least one text, which perform has made sure of by calling texts.at(0) first.
std::vector<std::string> filesOf(const JobRequest& request) {
  return {request.texts.begin() + 1, request.texts.end()};
}

}  // namespace

// Runs in the job's process and picks the work by name; the names must match those the calls below
// send. Results go back through `out` as items and a yes, which those calls read from the
// JobResult. Exceptions are left to the caller.
void detail::perform(const JobRequest& request, JobOutput& out) {
  const std::vector<std::string>& texts = request.texts;
  const std::string& archivePath = texts.at(0);
  const std::string& op = request.operation;
  if (op == "extract") {
    auto line = [&](std::string_view text) { out.line(text); };
    for (const std::string& name :
         direct::extract(archivePath, texts.at(1), line, limitsFrom(request.numbers)))
      out.item(name);
  } else if (op == "listing") {
    for (const std::string& line : direct::listing(archivePath)) out.item(line);
  } else if (op == "entryNames") {
    std::optional<std::vector<std::string>> names = direct::entryNames(archivePath);
    // Returning without a yes tells an archive that gave no list from one that opened but holds no
    // entries.
    if (!names) return;
    out.yes();
    for (const std::string& name : *names) out.item(name);
  } else if (op == "add") {
    direct::add(archivePath, filesOf(request), request.numbers.at(0) != 0);
  } else if (op == "addQuickly") {
    direct::addQuickly(archivePath, filesOf(request));
  } else if (op == "move") {
    direct::move(archivePath, texts.at(1));
  } else if (op == "removeEntry") {
    if (direct::removeEntry(archivePath, texts.at(1))) out.yes();
  } else if (op == "create") {
    static const std::vector<detail::Entry> none;
    // Both choices are const lvalues of one type, so the entries are passed on without a copy.
    direct::create(archivePath, request.entries != nullptr ? *request.entries : none);
  } else {
    // A name not known here fails the job instead of ending as if the work were done.
    throw FileError(kArchiveError, archivePath);
  }
}

std::vector<std::string> extract(const std::string& archivePath, const std::string& dir,
                                 const ProgressLine& progress) {
  return extract(archivePath, dir, progress, ExtractLimits{});
}

std::vector<std::string> extract(const std::string& archivePath, const std::string& dir,
                                 const ProgressLine& progress, const ExtractLimits& limits) {
  return runApart({"extract", {archivePath, dir}, limitNumbers(limits), nullptr}, progress).items;
}

std::vector<std::string> listing(const std::string& archivePath) {
  return runApart({"listing", {archivePath}, {}, nullptr}).items;
}

std::optional<std::vector<std::string>> entryNames(const std::string& archivePath) {
  detail::JobResult result = runApart({"entryNames", {archivePath}, {}, nullptr});
  if (!result.yes) return std::nullopt;
  // `items` is a member, not a local variable, so it would be copied without the move.
  return std::move(result.items);
}

void add(const std::string& archivePath, const std::vector<std::string>& files, bool keepDate) {
  // `keepDate` travels as 1 or 0, and perform turns it back by comparing with 0.
  runApart({"add", withArchive(archivePath, files), {keepDate}, nullptr});
}

void addQuickly(const std::string& archivePath, const std::vector<std::string>& files) {
  runApart({"addQuickly", withArchive(archivePath, files), {}, nullptr});
}

void move(const std::string& archivePath, const std::string& file) {
  runApart({"move", {archivePath, file}, {}, nullptr});
}

bool removeEntry(const std::string& archivePath, const std::string& name) {
  return runApart({"removeEntry", {archivePath, name}, {}, nullptr}).yes;
}

void create(const std::string& archivePath,
            const std::vector<std::pair<std::string, std::string>>& entries) {
  // Only the address of `entries` is passed; they must last until runApart has returned, which it
  // does after waiting for the job.
  runApart({"create", {archivePath}, {}, &entries});
}

}  // namespace pc::archive
