#include "reader/shared/workfiles/full_header.h"

#include "pc/text/ascii_text.h"
#include "pc/text/user_text.h"

namespace reader {

namespace {

// A section's field in CP437, blanks trimmed.
std::string wholeValue(const std::optional<std::string>& value, bool utf8) {
  if (!value) return {};
  return pc::trimBlanks(utf8 ? pc::userToCp437(*value, pc::Charset::kUtf8) : *value);
}

// The value of a section's field when it says more than the block's field does.
std::string longerValue(const std::optional<std::string>& value, std::string_view blockField,
                        bool utf8) {
  std::string text = wholeValue(value, utf8);
  if (text.empty()) return {};
  std::string shown = pc::trimBlanks(blockField);
  // A UTF-8 block field holds undecoded bytes: the section's value is always the one.
  if (!utf8 && (text.size() <= qwk::kNameWidth || text == shown)) return {};
  return text;
}

bool startsWithIgnoringCase(std::string_view text, std::string_view start) {
  return text.size() >= start.size() && pc::equalsIgnoringCase(text.substr(0, start.size()), start);
}

constexpr std::string_view kLongHeaderNames[] = {"To: ", "From: ", "Subject: "};

}  // namespace

// A zero byte of the block is a blank in the text; a line separator matches no name.
bool mayOpenWithLongHeaderLine(std::string_view firstTextBlock) {
  for (std::string_view name : kLongHeaderNames) {
    if (firstTextBlock.empty() || pc::upperAscii(firstTextBlock[0]) != name[0]) continue;
    if (firstTextBlock.size() < name.size()) continue;
    std::size_t i = 0;
    while (i < name.size() && pc::upperAscii(firstTextBlock[i] == '\0' ? ' ' : firstTextBlock[i]) ==
                                  pc::upperAscii(name[i]))
      ++i;
    if (i == name.size()) return true;
  }
  return false;
}

FullHeader fullHeaderOf(const qwk::Header& header, const qwk::HeaderFields* fields) {
  FullHeader full;
  if (!fields) return full;
  full.utf8 = fields->utf8;
  // A UTF-8 block field holds undecoded bytes: with no value in the section, it is decoded.
  auto value = [&](const std::optional<std::string>& v, std::string_view blockField) {
    if (full.utf8 && !v) return longerValue(std::string(blockField), blockField, true);
    return longerValue(v, blockField, full.utf8);
  };
  full.to = value(fields->to, header.to);
  full.from = value(fields->from, header.from);
  full.subject = value(fields->subject, header.subject.substr(0, qwk::kNameWidth));
  return full;
}

WholeNames wholeNamesOf(const qwk::HeaderFields* fields) {
  if (!fields) return {};
  return {wholeValue(fields->to, fields->utf8), wholeValue(fields->from, fields->utf8)};
}

void takeLongHeaderLines(std::string& text, const qwk::Header& header, FullHeader& full) {
  struct Key {
    std::string_view name;
    std::string_view blockField;
    std::string* value;
  } keys[] = {{kLongHeaderNames[0], header.to, &full.to},
              {kLongHeaderNames[1], header.from, &full.from},
              {kLongHeaderNames[2], std::string_view(header.subject).substr(0, qwk::kNameWidth),
               &full.subject}};
  for (;;) {
    std::size_t end = text.find("\r\n");
    if (end == std::string::npos) return;
    std::string_view line(text.data(), end);
    const Key* found = nullptr;
    for (const Key& k : keys)
      if (startsWithIgnoringCase(line, k.name)) found = &k;
    if (!found) return;
    std::string value = pc::trimBlanks(line.substr(found->name.size()));
    // Only a value whose first characters fill the block's whole field is a long
    // header, not a salutation that happens to start the same way.
    std::string_view field = found->blockField.substr(0, qwk::kNameWidth);
    if (value.size() <= field.size() ||
        !pc::equalsIgnoringCase(std::string_view(value).substr(0, field.size()), field))
      return;
    if (found->value->empty()) *found->value = value;
    text.erase(0, end + 2);
  }
}

std::string answerSubject(const qwk::Header& header, const FullHeader& full) {
  if (full.subject.empty()) return header.subject;
  return qwk::fitField(full.subject, qwk::kSubjectWidth);
}

}  // namespace reader
