#include "qwk/text.h"

namespace qwk {

namespace {

bool isBlank(std::string_view converted) {
  return converted.find_first_not_of(' ') == std::string_view::npos;
}

std::string lastBlock(std::string block) {
  std::size_t end = block.find_last_not_of(' ');
  block.resize(end == std::string::npos ? 0 : end + 1);
  block.resize(block.size() >= 2 ? block.size() - 2 : 0);
  return block + "\r\n";
}

}  // namespace

std::string convertBlock(std::string_view block) {
  std::string out;
  out.reserve(block.size() + 16);
  for (char c : block) {
    if (c == kLineSeparator)
      out += "\r\n";
    else
      out += c == '\0' ? ' ' : c;
  }
  return out;
}

std::string MessageText::add(std::string_view block) {
  std::string converted = convertBlock(block);
  if (isBlank(converted)) return {};
  std::string ready = held_.value_or(std::string());
  held_ = std::move(converted);
  return ready;
}

std::string MessageText::finish() {
  if (!held_) return {};
  std::string last = lastBlock(std::move(*held_));
  held_.reset();
  return last;
}

std::string messageText(const std::vector<std::string>& blocks) {
  MessageText text;
  std::string out;
  for (const std::string& block : blocks) out += text.add(block);
  return out + text.finish();
}

std::vector<std::string> textLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    lines.emplace_back(text.substr(pos, end - pos));
    pos = end;
    if (pos < text.size() && text[pos] == '\r') ++pos;
    if (pos < text.size() && text[pos] == '\n') ++pos;
  }
  return lines;
}

std::vector<std::string> messageLines(const std::vector<std::string>& blocks) {
  return textLines(messageText(blocks));
}

}  // namespace qwk
