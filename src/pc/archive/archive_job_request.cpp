// An archive call's request as the job program receives it, in the messages the job's
// output uses: any bytes travel as they are.
#include <unistd.h>

#include <cerrno>

#include "pc/archive/archive_job.h"
#include "pc/text/numbers.h"

namespace pc::archive::detail {
namespace {

// `number` is written only on success, so a failed parse leaves the caller's value as it was.
bool readNumber(std::string_view text, std::uint64_t& number) {
  std::optional<std::uint64_t> value = wholeNumber<std::uint64_t>(text);
  if (value) number = *value;
  return value.has_value();
}

// A held folder: its descriptor, the current folder's device and inode it was held from,
// then its path (which may hold any byte, so it comes last).
std::string heldText(const files::HeldFolder& folder) {
  return std::to_string(folder.fd) + " " + std::to_string(folder.fromDevice) + " " +
         std::to_string(folder.fromInode) + " " + folder.path;
}

// Undoes heldText: three numbers, each ended by a space, then everything left is the path, spaces
// included. "7 2049 131 /home/a b" gives descriptor 7, device 2049, inode 131 and the path
// "/home/a b". `folder` is written only once every part is good.
bool readHeld(std::string_view text, files::HeldFolder& folder) {
  std::uint64_t numbers[3];
  for (std::uint64_t& number : numbers) {
    std::size_t space = text.find(' ');
    if (space == std::string_view::npos || !readNumber(text.substr(0, space), number)) return false;
    text.remove_prefix(space + 1);
  }
  if (numbers[0] > 65535 || text.empty()) return false;
  folder = {static_cast<int>(numbers[0]), numbers[1], numbers[2], std::string(text)};
  return true;
}

// What the messages have given so far. `entryName` holds a 'k' name until its 'c' content comes;
// `done` and `bad` each end the reading.
struct Reading {
  ReceivedRequest received;
  std::optional<std::string> entryName;
  bool done = false;
  bool bad = false;
};

// Stores one message by its kind. A `return` accepts it; a `break` leads to the last line, which
// marks the whole request bad.
void take(char kind, std::string text, Reading& reading) {
  JobRequest& request = reading.received.request;
  std::uint64_t number = 0;
  files::HeldFolder folder{};
  switch (kind) {
    case 'o':
      request.operation = std::move(text);
      return;
    case 's':
      request.texts.push_back(std::move(text));
      return;
    case 'n':
      if (!readNumber(text, number)) break;
      request.numbers.push_back(number);
      return;
    case 'k':
      reading.entryName = std::move(text);
      return;
    case 'c':
      if (!reading.entryName) break;
      reading.received.entries.emplace_back(std::move(*reading.entryName), std::move(text));
      // An optional moved from still holds a value, so without the reset a second 'c' would pass
      // the check above.
      reading.entryName.reset();
      return;
    case 'h':
      if (!readHeld(text, folder)) break;
      reading.received.held.push_back(std::move(folder));
      return;
    case 't':
      // Zero is refused because receiveRequest takes it to mean that no 't' came; the upper bound
      // keeps the cast to int positive.
      if (!readNumber(text, number) || number == 0 || number > 0x7fffffff) break;
      reading.received.temporariesOwner = static_cast<int>(number);
      return;
    case '.':
      reading.done = true;
      return;
    default:
      break;
  }
  reading.bad = true;
}

}  // namespace

// Once a send fails, `sent &&` skips the rest. Each 'k' goes directly before its 'c', and '.' goes
// last because the reader drops whatever follows it.
void sendRequest(int fd, const JobRequest& request, int temporariesOwner) {
  bool sent = sendMessage(fd, 'o', request.operation);
  for (const std::string& text : request.texts) sent = sent && sendMessage(fd, 's', text);
  for (std::uint64_t number : request.numbers)
    sent = sent && sendMessage(fd, 'n', std::to_string(number));
  if (request.entries != nullptr)
    for (const auto& [name, content] : *request.entries)
      sent = sent && sendMessage(fd, 'k', name) && sendMessage(fd, 'c', content);
  for (const files::HeldFolder& folder : files::heldFolderList())
    sent = sent && sendMessage(fd, 'h', heldText(folder));
  sent = sent && sendMessage(fd, 't', std::to_string(temporariesOwner));
  // A job that has gone reports nothing back, which is the program's error to give.
  if (sent) sendMessage(fd, '.', {});
}

// A read may stop in the middle of a message; the unfinished part stays in `pending` until more
// bytes come.
std::optional<ReceivedRequest> receiveRequest(int fd) {
  Reading reading;
  std::string pending;
  char buffer[65536];
  while (!reading.done && !reading.bad) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    // The stream ended or failed before '.', so the request is incomplete and nothing of it is
    // used.
    if (n <= 0) return std::nullopt;
    pending.append(buffer, static_cast<std::size_t>(n));
    takeMessages(pending, [&](char kind, std::string text) {
      if (!reading.done && !reading.bad) take(kind, std::move(text), reading);
    });
  }
  if (reading.bad || reading.received.temporariesOwner == 0) return std::nullopt;
  return std::move(reading.received);
}

}  // namespace pc::archive::detail
