/*
 * Keeps the user's mail filters in a plain text file, one a line, and judges messages by them.
 * Reading turns lines into Filter values and skips those that do not parse; adding reads the whole
 * list, appends to it and writes it all back. FilterSet folds its values once when built, and
 * verdict() folds the message the same way, so a match is plain string equality.
 */
#include "mailstore/mailstore.h"
#include "pc/files/files.h"
#include "pc/files/line_reader.h"
#include "pc/files/private_files.h"
#include "pc/text/ascii_text.h"
#include "pc/text/case_fold.h"

namespace mailstore {

namespace {

constexpr const char* kFilterName = "filters";

struct Word {
  const char* text;
  int value;
};
// The numbers are those of the FilterAction and FilterField enumerators, which are cast to and
// from int here: the tables and the enums must change together.
constexpr Word kActions[] = {{"hide", 0}, {"watch", 1}};
constexpr Word kFields[] = {{"sender", 0}, {"subject", 1}, {"thread", 2}};

template <std::size_t N>
std::optional<int> wordValue(const Word (&words)[N], std::string_view text) {
  for (const Word& w : words)
    if (text == w.text) return w.value;
  return std::nullopt;
}

template <std::size_t N>
const char* wordOf(const Word (&words)[N], int value) {
  for (const Word& w : words)
    if (w.value == value) return w.text;
  return words[0].text;
}

std::string compared(std::string_view text) {
  return pc::foldCaseCp437(pc::trimBlanks(text));
}

// "hide sender Joe Bloggs": the action, the field, then the value to the line's end.
std::optional<Filter> filterOn(std::string_view line) {
  // For "hide sender Joe Bloggs" the blanks are found at 4 and 11, so the field is the 6
  // characters from 5 and the value starts at 12, keeping its own blank.
  std::size_t first = line.find(' ');
  if (first == std::string_view::npos) return std::nullopt;
  std::size_t second = line.find(' ', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  std::optional<int> action = wordValue(kActions, line.substr(0, first));
  std::optional<int> field = wordValue(kFields, line.substr(first + 1, second - first - 1));
  std::string value = pc::trimBlanks(line.substr(second + 1));
  // Two blanks in a row after the action make the field word empty, which no table holds, so such
  // a line is refused.
  if (!action || !field || value.empty()) return std::nullopt;
  return Filter{static_cast<FilterAction>(*action), static_cast<FilterField>(*field), value};
}

std::string lineOf(const Filter& f) {
  return std::string(wordOf(kActions, static_cast<int>(f.action))) + " " +
         wordOf(kFields, static_cast<int>(f.field)) + " " + pc::trimBlanks(f.value) + "\n";
}

}  // namespace

std::string filterFile() {
  std::string folder = dataFolder();
  return folder.empty() ? std::string() : folder + "/" + kFilterName;
}

std::vector<Filter> readFilters(const std::string& path) {
  std::vector<Filter> filters;
  // No file yet means no filters, not an error.
  if (path.empty() || !pc::files::exists(path)) return filters;
  pc::files::LineReader lines(path);
  while (std::optional<std::string> line = lines.next())
    if (std::optional<Filter> f = filterOn(*line)) filters.push_back(std::move(*f));
  return filters;
}

void addFilter(const std::string& path, const Filter& filter) {
  std::vector<Filter> filters = readFilters(path);
  Filter wanted = filter;
  wanted.value = pc::trimBlanks(wanted.value);
  // Differences in letter case or outer blanks alone do not make a new filter; the file is then
  // left untouched.
  for (const Filter& f : filters)
    if (f.action == wanted.action && f.field == wanted.field &&
        compared(f.value) == compared(wanted.value))
      return;
  pc::files::preparePrivateFolder(path.substr(0, path.rfind('/')));
  pc::files::preparePrivateFile(path);
  std::string text;
  for (const Filter& f : filters) text += lineOf(f);
  text += lineOf(wanted);
  pc::files::replaceAtomically(path, text);
}

std::string threadOf(const std::string& subject) {
  std::string rest = pc::trimBlanks(subject);
  // Trimming after each mark lets the next one be seen: "Re: RE: Lunch" loses both, while "Re[2]:
  // Lunch" stays whole.
  while (rest.size() >= 3 && pc::upperAscii(rest.substr(0, 3)) == "RE:")
    rest = pc::trimBlanks(rest.substr(3));
  return compared(rest);
}

FilterSet::FilterSet(std::vector<Filter> filters) : filters_(std::move(filters)) {
  for (Filter& f : filters_)
    f.value = f.field == FilterField::kThread ? threadOf(f.value) : compared(f.value);
}

std::optional<FilterAction> FilterSet::verdict(const std::string& sender,
                                               const std::string& subject) const {
  if (filters_.empty()) return std::nullopt;
  std::string from = compared(sender), about = compared(subject), thread = threadOf(subject);
  std::optional<FilterAction> verdict;
  for (const Filter& f : filters_) {
    const std::string& seen = f.field == FilterField::kSender    ? from
                              : f.field == FilterField::kSubject ? about
                                                                 : thread;
    if (seen != f.value) continue;
    // A hide ends the search, but a watch is only remembered, since a later filter may still hide
    // the message.
    if (f.action == FilterAction::kHide) return FilterAction::kHide;
    verdict = FilterAction::kWatch;
  }
  return verdict;
}

}  // namespace mailstore
