#include "qwk/headers_dat.h"

#include <charconv>
#include <cstdio>
#include <optional>

#include "pc/text/ascii_text.h"
#include "pc/text/numbers.h"
#include "qwk/header.h"
#include "qwk/key_lines.h"

namespace qwk {

namespace {

// A value longer than this is cut: the boards that write the file read no more.
constexpr std::size_t kMaxValue = 1023;

// The offset a section line names, or nothing for a line that is no valid name.
std::optional<std::uint64_t> sectionOffset(std::string_view line) {
  std::optional<std::string_view> named = sectionName(line);
  if (!named) return std::nullopt;
  std::string_view name = *named;
  if (name.size() > 2 && name[0] == '0' && (name[1] == 'x' || name[1] == 'X'))
    name.remove_prefix(2);
  std::uint64_t value = 0;
  auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), value, 16);
  if (name.empty() || error != std::errc() || end != name.data() + name.size()) return std::nullopt;
  return value;
}

void setOnce(std::optional<std::string>& field, std::string_view value) {
  if (!field) field = std::string(value.substr(0, kMaxValue));
}

void applyKey(HeaderFields& fields, std::string_view key, std::string_view value) {
  if (pc::equalsIgnoringCase(key, "Subject")) {
    setOnce(fields.subject, value);
  } else if (pc::equalsIgnoringCase(key, "Sender")) {
    setOnce(fields.from, value);
  } else if (pc::equalsIgnoringCase(key, "To")) {
    setOnce(fields.to, value);
  } else if (pc::equalsIgnoringCase(key, "Message-ID")) {
    setOnce(fields.messageId, value);
  } else if (pc::equalsIgnoringCase(key, "In-Reply-To")) {
    setOnce(fields.inReplyTo, value);
  } else if (pc::equalsIgnoringCase(key, "Utf8")) {
    fields.utf8 = pc::equalsIgnoringCase(value, "true");
  } else if (pc::equalsIgnoringCase(key, "Format")) {
    fields.flowed = pc::equalsIgnoringCase(value, "flowed");
  } else if (pc::equalsIgnoringCase(key, "Conference") && !fields.conference) {
    if (std::optional<long long> number = pc::wholeNumber<long long>(value))
      fields.conference = *number;
  }
}

// A value as the reader uses it: up to its first line end. Some boards store the subject
// with the message's quoted text after it, lines parted by CR, LF or 0xE3; in UTF-8 the
// byte 0xE3 begins characters and parts nothing.
void keepFirstLine(std::optional<std::string>& value, bool utf8) {
  if (!value) return;
  std::size_t end = value->find_first_of(utf8 ? std::string_view("\r\n") : "\r\n\xE3");
  if (end != std::string::npos)
    *value = std::string(trimmedKeyText(std::string_view(*value).substr(0, end)));
}

void keepFirstLines(HeaderFields& fields) {
  for (std::optional<std::string>* text : {&fields.subject, &fields.from, &fields.to})
    keepFirstLine(*text, fields.utf8);
}

}  // namespace

HeadersDat HeadersDat::parse(std::string_view text) {
  HeadersDat result;
  HeaderFields* current = nullptr;
  // Utf8 and Format count once, like any other key.
  bool utf8Seen = false;
  bool formatSeen = false;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.empty()) continue;
    // A folded continuation of a long mail header: none of the fields we read.
    if (isKeySpace(line.front())) continue;
    if (line.front() == '[') {
      current = nullptr;
      if (std::optional<std::uint64_t> offset = sectionOffset(line)) {
        auto [it, added] = result.sections_.try_emplace(*offset);
        if (added) current = &it->second;
      }
      utf8Seen = formatSeen = false;
      continue;
    }
    if (current == nullptr) continue;
    std::optional<KeyLine> entry = splitKeyLine(line);
    if (!entry) continue;
    if (pc::equalsIgnoringCase(entry->key, "Utf8")) {
      if (utf8Seen) continue;
      utf8Seen = true;
    } else if (pc::equalsIgnoringCase(entry->key, "Format")) {
      if (formatSeen) continue;
      formatSeen = true;
    }
    applyKey(*current, entry->key, entry->value);
  }
  for (auto& [offset, fields] : result.sections_) keepFirstLines(fields);
  return result;
}

const HeaderFields* HeadersDat::find(std::uint64_t offset) const {
  auto it = sections_.find(offset);
  return it == sections_.end() ? nullptr : &it->second;
}

const HeaderFields* HeadersDat::forBlock(long long headerBlock) const {
  if (headerBlock < 1) return nullptr;
  return find(static_cast<std::uint64_t>(headerBlock - 1) * kBlockSize);
}

std::string headerSectionName(std::uint64_t offset) {
  char buffer[24];
  std::snprintf(buffer, sizeof buffer, "%llx", static_cast<unsigned long long>(offset));
  return buffer;
}

std::string headersSection(std::uint64_t offset, const HeaderFields& fields) {
  std::string out = "[" + headerSectionName(offset) + "]\n";
  // The board then reads the text as UTF-8 with LF line ends, and the fields as UTF-8.
  if (fields.utf8) out += "Utf8 = true\n";
  auto key = [&](std::string_view name, const std::optional<std::string>& value) {
    if (value) out += std::string(name) + ": " + keyValueText(*value, kMaxValue) + "\n";
  };
  key("To", fields.to);
  key("Sender", fields.from);
  key("Subject", fields.subject);
  key("Message-ID", fields.messageId);
  key("In-Reply-To", fields.inReplyTo);
  return out + "\n";
}

}  // namespace qwk
