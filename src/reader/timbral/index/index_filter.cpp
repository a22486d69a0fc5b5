/*
 * Decides whether one head.lst record belongs in the index listing. Addressee, writer and
 * conference are tried in that order; a filter left empty is skipped, and the first one that fails
 * rejects the record. Names are compared with the record's own field, then with the whole name
 * found through the message's block number.
 */
#include "reader/timbral/index/index_filter.h"

#include "pc/text/ascii_text.h"
#include "pc/text/case_fold.h"
#include "pc/text/numbers.h"
#include "reader/shared/workfiles/full_header.h"
#include "reader/shared/workfiles/index_files.h"

namespace reader {

namespace {

std::string_view field(std::string_view record, std::size_t at, std::size_t width) {
  return record.substr(std::min(at, record.size()), width);
}

// The field with its trailing blanks removed, upper-cased, equals `name` (in capitals).
bool nameIs(std::string_view field, const std::string& name) {
  // An all-blank field becomes empty here, since npos + 1 wraps to 0.
  field = field.substr(0, field.find_last_not_of(' ') + 1);
  if (field.size() != name.size()) return false;
  for (std::size_t i = 0; i < field.size(); ++i)
    if (pc::upperCp437(field[i]) != name[i]) return false;
  return true;
}

// A blank conference field belongs to no conference, whatever number is asked for.
bool conferenceIs(std::string_view field, long long wanted) {
  std::string digits;
  for (char c : field)
    if (c != ' ') digits += c;
  return !digits.empty() && pc::numericValue(digits) == wanted;
}

}  // namespace

bool IndexFilter::matches(std::string_view record) const {
  WholeNames whole;
  // The lookup is made only when a name filter is set; otherwise the whole names stay empty and
  // anyIs passes over them.
  if (headers && (!toName.empty() || !fromName.empty()))
    whole = wholeNamesOf(
        headers->forBlock(pc::numericValue(field(record, head::kBlock, head::kBlockWidth))));
  auto anyIs = [](std::string_view field, const std::string& wholeName, const std::string& name) {
    return nameIs(field, name) || (!wholeName.empty() && nameIs(wholeName, name));
  };
  if (!toName.empty()) {
    std::string_view to = field(record, head::kTo, head::kToWidth);
    // The alias is a second chance for the addressee, open only with ownMail set and an alias that
    // is not blank.
    if (!anyIs(to, whole.to, toName) &&
        !(ownMail && !pc::isBlank(alias) && anyIs(to, whole.to, alias)))
      return false;
  }
  if (!fromName.empty() &&
      !anyIs(field(record, head::kFrom, head::kFromWidth), whole.from, fromName))
    return false;
  if (!conferenceChoice.empty() &&
      !conferenceIs(field(record, head::kConference, head::kConferenceWidth),
                    pc::numericValue(conferenceChoice)))
    return false;
  return true;
}

}  // namespace reader
