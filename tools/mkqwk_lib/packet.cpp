#include "mkqwk_lib/packet.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "pc/archive/archive.h"
#include "qwk/headers_dat.h"

namespace mkqwk {

namespace {

constexpr std::size_t kBlock = qwk::kBlockSize;

std::string upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

std::string paddedToBlocks(std::string bytes) {
  bytes.resize((bytes.size() + kBlock - 1) / kBlock * kBlock, ' ');
  return bytes;
}

std::size_t messageCount(const Packet& packet) {
  std::size_t count = 0;
  for (const auto& piece : packet.pieces) count += std::holds_alternative<MessageEntry>(piece);
  return count;
}

std::string conferenceCountLine(const Packet& packet) {
  if (packet.conferenceCountGiven) return packet.control[10];
  std::size_t count = packet.conferences.size();
  return std::to_string(count == 0 ? 0 : count - 1);
}

const NamedFile* givenFile(const Packet& packet, const std::string& name) {
  for (const auto& file : packet.files)
    if (upper(file.first) == name) return &file;
  return nullptr;
}

}  // namespace

std::string controlFile(const Packet& packet) {
  std::array<std::string, 11> lines = packet.control;
  if (!packet.messageCountGiven) lines[9] = std::to_string(messageCount(packet));
  lines[10] = conferenceCountLine(packet);
  std::string out;
  for (const auto& line : lines) out += line + "\r\n";
  for (const auto& conference : packet.conferences)
    out += conference.number + "\r\n" + conference.name + "\r\n";
  for (const auto& name : packet.trailer) out += name + "\r\n";
  return out;
}

std::string messageBlocks(const MessageEntry& message) {
  std::string text = paddedToBlocks(message.text);
  qwk::Header header = message.header;
  if (!message.blocksGiven) header.blocks = std::to_string(text.size() / kBlock + 1);
  return qwk::encodeHeader(header) + text;
}

std::string messagesFile(const Packet& packet) {
  std::string out = qwk::fitField(packet.producer, kBlock);
  for (const auto& piece : packet.pieces) {
    if (const auto* message = std::get_if<MessageEntry>(&piece))
      out += messageBlocks(*message);
    else
      out += paddedToBlocks(std::get<RawBlocks>(piece).bytes);
  }
  if (packet.truncateTo && *packet.truncateTo < out.size()) out.resize(*packet.truncateTo);
  return out;
}

std::string headersFile(const Packet& packet) {
  std::string out;
  std::size_t offset = kBlock;
  for (const auto& piece : packet.pieces) {
    if (const auto* message = std::get_if<MessageEntry>(&piece)) {
      if (!message->headers.empty())
        out += "[" + qwk::headerSectionName(offset) + "]\n" + message->headers + "\n";
      offset += messageBlocks(*message).size();
    } else {
      offset += paddedToBlocks(std::get<RawBlocks>(piece).bytes).size();
    }
  }
  return out;
}

std::vector<NamedFile> packetFiles(const Packet& packet) {
  std::vector<NamedFile> files;
  auto builtOrGiven = [&](const std::string& name, auto build) {
    if (packet.omitted.count(name)) return;
    const NamedFile* given = givenFile(packet, name);
    files.emplace_back(name, given ? given->second : build(packet));
  };
  builtOrGiven("CONTROL.DAT", controlFile);
  builtOrGiven("MESSAGES.DAT", messagesFile);
  if (!headersFile(packet).empty()) builtOrGiven("HEADERS.DAT", headersFile);
  for (const auto& file : packet.files) {
    std::string name = upper(file.first);
    bool built = name == "CONTROL.DAT" || name == "MESSAGES.DAT" ||
                 (name == "HEADERS.DAT" && !headersFile(packet).empty());
    if (built || packet.omitted.count(name)) continue;
    files.push_back(file);
  }
  return files;
}

void writeArchive(const Packet& packet, const std::string& archivePath) {
  pc::archive::create(archivePath, packetFiles(packet));
}

void writeFolder(const Packet& packet, const std::string& folder) {
  std::filesystem::create_directories(folder);
  for (const auto& [name, contents] : packetFiles(packet)) {
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
      throw std::runtime_error("a file name with a path cannot go into a folder: " + name);
    std::string path = (std::filesystem::path(folder) / name).string();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    if (!out.flush()) throw std::runtime_error("cannot write " + path);
  }
}

}  // namespace mkqwk
