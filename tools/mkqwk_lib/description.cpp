#include "mkqwk_lib/description.h"

#include <charconv>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "pc/text/numbers.h"
#include "qwk/text.h"

namespace mkqwk {

namespace {

std::string_view trimmed(std::string_view text) {
  std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  std::size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t pos = 0;
  while (pos <= text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (end == text.size() && line.empty()) break;
    lines.push_back(line);
    pos = end + 1;
  }
  return lines;
}

// How the lines of a block of text are joined into bytes.
enum class Joining { crlf, lf, separator, none };

class Parser {
 public:
  explicit Parser(std::string_view description) : lines_(splitLines(description)) {}

  Packet parse() {
    for (index_ = 0; index_ < lines_.size(); ++index_) {
      std::string_view line = trimmed(lines_[index_]);
      if (line.empty() || line.front() == '#') continue;
      directive(line);
    }
    endMessage();
    return std::move(packet_);
  }

 private:
  [[noreturn]] void fail(const std::string& message) const {
    throw DescriptionError(static_cast<int>(index_ + 1), message);
  }

  void directive(std::string_view line) {
    std::string_view word = line.substr(0, line.find_first_of(" \t:<"));
    std::string_view rest = trimmed(line.substr(word.size()));
    if (word == "message" && rest.empty()) return startMessage();
    if (word == "file") return fileDirective(rest);
    if (word == "control") return controlDirective(rest);
    if (word == "raw-block") return rawBlock(rest);
    if (word == "conference" && !rest.empty() && rest.front() != ':') return conferenceLine(rest);
    std::string key(word);
    if (!rest.empty() && rest.front() == ':') {
      std::string value = decodeValue(rest.substr(1));
      if (key == "omit" || key == "truncate" || key == "producer") {
        endMessage();
        return anywhereKey(key, value);
      }
      if (message_) return messageKey(key, rest, value);
      return packetKey(key, value);
    }
    if (message_ && (key == "text" || key == "body" || key == "headers"))
      return messageKey(key, rest, "");
    fail("not understood: " + std::string(line));
  }

  // A heredoc "<<TAG" on the directive line: the lines up to the one that reads TAG.
  std::optional<std::vector<std::string_view>> heredoc(std::string_view rest) {
    if (rest.substr(0, 2) != "<<") return std::nullopt;
    std::string_view tag = trimmed(rest.substr(2));
    if (tag.empty()) fail("a heredoc needs a closing word after <<");
    std::vector<std::string_view> body;
    std::size_t start = index_;
    for (++index_; index_ < lines_.size(); ++index_) {
      if (trimmed(lines_[index_]) == tag) return body;
      body.push_back(lines_[index_]);
    }
    index_ = start;
    fail("no line \"" + std::string(tag) + "\" closes this text");
  }

  static void appendLine(std::string& out, const std::string& line, Joining joining) {
    out += line;
    if (joining == Joining::crlf) out += "\r\n";
    if (joining == Joining::lf) out += "\n";
    if (joining == Joining::separator) out += qwk::kLineSeparator;
  }

  // "<<WORD" or ": value", each line ended as asked.
  std::string textOf(std::string_view rest, Joining joining) {
    std::string out;
    if (auto lines = heredoc(rest)) {
      for (std::string_view line : *lines) appendLine(out, decodeEscapes(line), joining);
      return out;
    }
    if (rest.empty() || rest.front() != ':') fail("expected \": value\" or \"<<WORD\"");
    appendLine(out, decodeValue(rest.substr(1)), joining);
    return out;
  }

  Joining joiningWord(std::string_view& rest) {
    static const std::map<std::string_view, Joining> kWords{
        {"crlf", Joining::crlf}, {"lf", Joining::lf}, {"raw", Joining::none}};
    std::string_view word = rest.substr(0, rest.find_first_of(" \t:<"));
    auto found = kWords.find(word);
    if (found == kWords.end()) return Joining::crlf;
    rest = trimmed(rest.substr(word.size()));
    return found->second;
  }

  void fileDirective(std::string_view rest) {
    endMessage();
    std::string_view name = rest.substr(0, rest.find_first_of(" \t:<"));
    if (name.empty()) fail("file needs a name");
    rest = trimmed(rest.substr(name.size()));
    Joining joining = joiningWord(rest);
    packet_.files.emplace_back(decodeEscapes(name), textOf(rest, joining));
  }

  void controlDirective(std::string_view rest) {
    endMessage();
    Joining joining = joiningWord(rest);
    packet_.files.emplace_back("CONTROL.DAT", textOf(rest, joining));
  }

  void rawBlock(std::string_view rest) {
    endMessage();
    packet_.pieces.push_back(RawBlocks{textOf(rest, Joining::none)});
  }

  void conferenceLine(std::string_view rest) {
    if (message_ || !packet_.pieces.empty()) fail("conferences go before the first message");
    std::string_view number = rest.substr(0, rest.find_first_of(" \t"));
    std::string_view name = trimmed(rest.substr(number.size()));
    packet_.conferences.push_back({decodeEscapes(number), decodeValue(name)});
  }

  void packetKey(const std::string& key, const std::string& value) {
    static const std::map<std::string, std::size_t> kLines{{"board", 0},
                                                           {"city", 1},
                                                           {"phone", 2},
                                                           {"sysop", 3},
                                                           {"door", 4},
                                                           {"date", 5},
                                                           {"user", 6},
                                                           {"line8", 7},
                                                           {"line9", 8},
                                                           {"messages-line", 9},
                                                           {"conference-count", 10}};
    if (!packet_.pieces.empty()) fail("packet settings go before the first message: " + key);
    if (auto found = kLines.find(key); found != kLines.end()) {
      packet_.control[found->second] = value;
      if (key == "messages-line") packet_.messageCountGiven = true;
      if (key == "conference-count") packet_.conferenceCountGiven = true;
      return;
    }
    if (key == "welcome") return trailerName(0, value);
    if (key == "news") return trailerName(1, value);
    if (key == "goodbye") return trailerName(2, value);
    fail("unknown setting: " + key);
  }

  void anywhereKey(const std::string& key, const std::string& value) {
    if (key == "producer") packet_.producer = value;
    if (key == "omit") packet_.omitted.insert(upper(value));
    if (key == "truncate")
      packet_.truncateTo = static_cast<std::uint64_t>(integer(value, 0, 1LL << 40));
  }

  void trailerName(std::size_t position, const std::string& value) {
    if (packet_.trailer.size() <= position) packet_.trailer.resize(position + 1);
    packet_.trailer[position] = value;
  }

  long long integer(const std::string& value, long long low, long long high) const {
    long long n = 0;
    auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), n);
    if (error != std::errc() || end != value.data() + value.size() || value.empty())
      fail("not a whole number: " + value);
    if (n < low || n > high)
      fail(value + " is outside " + std::to_string(low) + " to " + std::to_string(high));
    return n;
  }

  char character(const std::string& value, char empty) const {
    if (value.size() > 1) fail("one character expected: " + value);
    return value.empty() ? empty : value[0];
  }

  void startMessage() {
    endMessage();
    MessageEntry message;
    message.header.number = std::to_string(++lastNumber_);
    message.header.date = "01-21-94";
    message.header.time = "22:13";
    message.header.to = "ALL";
    message.header.from = "SYSOP";
    message.header.subject = "Test message";
    message.header.reference = "";
    message_ = std::move(message);
  }

  void endMessage() {
    if (!message_) return;
    packet_.pieces.emplace_back(std::move(*message_));
    message_.reset();
  }

  void messageKey(const std::string& key, std::string_view rest, const std::string& value) {
    qwk::Header& h = message_->header;
    std::map<std::string, std::function<void()>> keys{
        {"status", [&] { h.status = character(value, ' '); }},
        {"number",
         [&] {
           h.number = value;
           lastNumber_ = pc::numericValue(value);
         }},
        {"date", [&] { h.date = value; }},
        {"time", [&] { h.time = value; }},
        {"to", [&] { h.to = value; }},
        {"from", [&] { h.from = value; }},
        {"subject", [&] { h.subject = value; }},
        {"reference", [&] { h.reference = value; }},
        {"blocks",
         [&] {
           h.blocks = value;
           message_->blocksGiven = true;
         }},
        {"active", [&] { h.active = character(value, ' '); }},
        {"conference",
         [&] { h.conference = static_cast<std::int16_t>(integer(value, -32768, 65535)); }},
        {"logical",
         [&] { h.logicalNumber = static_cast<std::uint16_t>(integer(value, 0, 65535)); }},
        {"tag", [&] { h.networkTag = character(value, ' '); }},
        {"text",
         [&] {
           // "text lf <<WORD": lines ended as a UTF-8 message ends them.
           std::string_view r = rest;
           bool lf = r.starts_with("lf ") || r.starts_with("lf<");
           if (lf) r = trimmed(r.substr(2));
           message_->text += textOf(r, lf ? Joining::lf : Joining::separator);
         }},
        {"body", [&] { message_->text += textOf(rest, Joining::none); }},
        {"headers", [&] { message_->headers += textOf(rest, Joining::lf); }},
    };
    auto found = keys.find(key);
    if (found == keys.end()) fail("unknown message setting: " + key);
    found->second();
  }

  std::vector<std::string_view> lines_;
  std::size_t index_ = 0;
  Packet packet_;
  std::optional<MessageEntry> message_;
  long long lastNumber_ = 0;
};

}  // namespace

std::string decodeEscapes(std::string_view written) {
  std::string out;
  for (std::size_t i = 0; i < written.size(); ++i) {
    if (written[i] == '\\' && i + 1 < written.size() && written[i + 1] == '\\') {
      out += '\\';
      ++i;
    } else if (written[i] == '\\' && i + 3 < written.size() && written[i + 1] == 'x' &&
               hexDigit(written[i + 2]) >= 0 && hexDigit(written[i + 3]) >= 0) {
      out += static_cast<char>(hexDigit(written[i + 2]) * 16 + hexDigit(written[i + 3]));
      i += 3;
    } else {
      out += written[i];
    }
  }
  return out;
}

std::string decodeValue(std::string_view written) {
  std::string_view value = trimmed(written);
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
    value = value.substr(1, value.size() - 2);
  return decodeEscapes(value);
}

Packet parseDescription(std::string_view description) {
  return Parser(description).parse();
}

}  // namespace mkqwk
