#include "support/hostile_packets.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "pc/files/file_error.h"
#include "qwk/header.h"
#include "support/headless.h"
#include "support/hostile_zip.h"
#include "support/packets.h"

namespace testing_support {

namespace {

namespace fs = std::filesystem;

std::string messages(int count, const std::string& settings = "") {
  std::string out;
  for (int i = 1; i <= count; ++i)
    out += "message\n" + settings + "text: message " + std::to_string(i) + "\n";
  return out;
}

std::string everyByteValue() {
  std::string text;
  for (int b = 0; b < 256; ++b) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\x%02X", b);
    text += hex;
  }
  return text;
}

std::string manyConferences(int count) {
  std::string out = "user: JOHN SMITH\n";
  for (int i = 0; i < count; ++i) out += "conference " + std::to_string(i) + " Conference\n";
  return out;
}

// A reply message file for the packet TEST holding one message, written as description
// bytes.
std::string forgedReplyFile() {
  qwk::Header h;
  h.number = qwk::fitField("1", qwk::kNumberWidth);
  h.subject = qwk::fitField("FORGED", qwk::kSubjectWidth);
  h.blocks = qwk::fitField("2", qwk::kBlocksWidth);
  std::string bytes = qwk::fitField("TEST", qwk::kBlockSize) + qwk::encodeHeader(h) +
                      qwk::fitField("forged text\xE3", qwk::kBlockSize);
  std::string text;
  for (unsigned char c : bytes) {
    char hex[5];
    std::snprintf(hex, sizeof hex, "\\x%02X", c);
    text += hex;
  }
  return text;
}

// A head.lst record whose block field is `block`, the rest blanks.
std::string headRecord(const std::string& block) {
  std::string record = " " + block;
  record.resize(108, ' ');
  return record;
}

HostilePacket described(std::string what, std::string description, std::string error,
                        std::string shown) {
  return {std::move(what),
          [description](const std::string& packet, const fs::path&) {
            buildPacket(description, packet);
          },
          std::move(error), std::move(shown)};
}

// A sound packet's own files as archive entries, to build archives around by hand.
std::vector<ZipEntry> packetEntries(const fs::path& folder) {
  fs::path files = folder / "packet-files";
  writePacketFiles("welcome: WELCOME\n" + messages(2), files.string());
  std::vector<ZipEntry> entries = {storedEntry("CONTROL.DAT", fileText(files / "CONTROL.DAT")),
                                   storedEntry("MESSAGES.DAT", fileText(files / "MESSAGES.DAT"))};
  fs::remove_all(files);
  return entries;
}

HostilePacket archived(std::string what, std::function<std::vector<ZipEntry>(const fs::path&)> more,
                       std::string error, std::string shown) {
  return {std::move(what),
          [more](const std::string& packet, const fs::path& folder) {
            std::vector<ZipEntry> entries = packetEntries(folder);
            for (ZipEntry& e : more(folder)) entries.push_back(std::move(e));
            writeZip(packet, entries);
          },
          std::move(error), std::move(shown)};
}

}  // namespace

std::string outsidePath() {
  return "/tmp/zoravel-hostile-" + std::to_string(getpid());
}

std::vector<HostilePacket> hostilePackets() {
  const std::string outsideFile = kOutsideFile;
  return {
      described("truncated mid-header", messages(3) + "truncate: 450\n", "", "message 1"),
      described("truncated mid-text", messages(3) + "truncate: 572\n", "", "message 1"),
      described("block count 0", messages(1) + "message\nblocks: 0\ntext: zero\n" + messages(1), "",
                "message 1"),
      described("block count abc", messages(1) + "message\nblocks: abc\ntext: abc\n" + messages(1),
                "", "message 1"),
      described("block count 999999",
                messages(1) + "message\nblocks: 999999\ntext: big\n" + messages(1), "", "big"),
      described("block count -5",
                messages(1) + "message\nblocks: -5\ntext: negative\n" + messages(1), "",
                "message 1"),
      described("message numbers of blanks", messages(2, "number: \"       \"\n"), "", "MAIN MENU"),
      described("a header at the very end", messages(2) + "message\n", "", "message 2"),
      described("a control file of three lines",
                "control <<C\nBOARD\nCITY\nPHONE\nC\n" + messages(1), pc::kInputPastEnd,
                "TEST     QWK"),
      described("40,000 conferences", manyConferences(40000) + messages(2, "conference: 39999\n"),
                "", "message 2"),
      described("a comma in a conference name",
                "conference 0 Main, Board\nconference 1 \"Quoted\", too\n" + messages(2), "",
                "message 2"),
      described("welcome and news names that reach outside",
                "welcome: ../" + outsideFile + "\nnews: " + outsidePath() + "\n" + messages(1), "",
                "message 1"),
      described("a 1 MB line without a separator",
                "message\nbody: " + std::string(1 << 20, 'x') + "\n" + messages(1), "", "xxxxxxxx"),
      described("every byte value in the text",
                "message\nbody: " + everyByteValue() + "\n" + messages(1), "", "message 1"),
      archived(
          "an entry ../x", [](const fs::path&) { return std::vector{storedEntry("../x", "out")}; },
          "", "Refused: ../x"),
      archived(
          "an absolute path",
          [](const fs::path&) { return std::vector{storedEntry(outsidePath(), "out")}; }, "",
          "Refused: /tmp/zoravel-hostile"),
      archived(
          "a link as the welcome file",
          [](const fs::path& folder) {
            return std::vector{linkEntry("WELCOME", (folder / kOutsideFile).string())};
          },
          "", "(a link)"),
      archived(
          "a link to a folder, then a file through it",
          [](const fs::path&) {
            return std::vector{linkEntry("up", ".."), storedEntry("up/x", "out")};
          },
          "", "Refused: up (a link)"),
      archived(
          "one name in two cases",
          [](const fs::path&) { return std::vector{storedEntry("control.dat", "short\r\n")}; },
          pc::kInputPastEnd, "Extracting: CONTROL.DAT"),
      archived(
          "a gigabyte of zeros in a megabyte",
          [](const fs::path&) { return std::vector{zerosEntry("BIG.DAT", 1024)}; }, "",
          "Refused: BIG.DAT (larger than an entry may be)"),
      archived(
          "the same, its size given as a megabyte",
          [](const fs::path&) { return std::vector{zerosEntry("BIG.DAT", 1024, true)}; }, "",
          "Stopped: BIG.DAT (expands beyond the size limit)"),
      described("a bookmark of junk",
                messages(2) + "file HEAD.LST raw: " + std::string(250, '\xFF') +
                    "\nfile NDX.LST raw: 1,2,\"3\n",
                "", "MAIN MENU"),
      described("a bookmark naming blocks outside the file",
                messages(2) + "file HEAD.LST raw: " + headRecord(" -5") + headRecord(" 99999999") +
                    headRecord(" abc") + headRecord(" 0") + "\nfile NDX.LST: 0 \n",
                "", "MAIN MENU"),
      described("a reply message file of its own",
                messages(1) + "file TEST.MSG raw: " + forgedReplyFile() + "\n", "", "message 1"),
      {"a file that is no archive",
       [](const std::string& packet, const fs::path&) {
         std::ofstream(packet, std::ios::binary) << "This is a text file, not an archive.\r\n";
       },
       pc::kFileNotFound, "TEST     QWK"},
  };
}

}  // namespace testing_support
