#include "reader/zoravel/packet/open_packet.h"

#include <algorithm>
#include <functional>
#include <optional>

#include "pc/archive/archive.h"
#include "pc/files/files.h"
#include "pc/files/line_reader.h"
#include "pc/text/ascii_text.h"
#include "qwk/control.h"
#include "qwk/header.h"
#include "qwk/qwke_areas.h"
#include "qwk/reply_file.h"
#include "qwk/reply_headers.h"
#include "qwk/reply_votes.h"
#include "reader/shared/widgets/centre.h"
#include "reader/shared/widgets/notice.h"
#include "reader/shared/widgets/screen_frame.h"
#include "reader/shared/workfiles/conference_list.h"
#include "reader/shared/workfiles/headers_file.h"
#include "reader/shared/workfiles/index_files.h"
#include "reader/shared/workfiles/voting_file.h"
#include "reader/shared/workfiles/work_directory.h"
#include "reader/zoravel/packet/reply_packing.h"
#include "reader/zoravel/packet/reply_rescue.h"
#include "reader/zoravel/packet/work_cleanup.h"
#include "reader/zoravel/reading/auto_cycle.h"

namespace reader {

namespace {

constexpr int kRow = 17;
constexpr double kModeSeconds = 2;
constexpr double kUnpackSeconds = 1;

char waitForOneOf(pc::Machine& machine, char a, char b) {
  for (;;) {
    char c = pc::upperKey(machine.waitKey());
    if (c == a || c == b) return c;
  }
}

// The setting's answer, else the user's key.
HeaderMode chooseHeaderMode(pc::Machine& machine, HeaderSetting setting) {
  if (setting == HeaderSetting::kSpoken) return HeaderMode::kSpoken;
  if (setting == HeaderSetting::kSilent) return HeaderMode::kSilent;
  pc::Screen& screen = machine.screen();
  screen.clear();
  printCentred(screen, kRow,
               {{"[", 0}, {"S", 4}, {"]poken or si[", 0}, {"L", 4}, {"]ent Headers", 0}});
  machine.say("[S]poken or si[L]ent Headers");
  return waitForOneOf(machine, 'S', 'L') == 'L' ? HeaderMode::kSilent : HeaderMode::kSpoken;
}

void showHeaderMode(pc::Machine& machine, HeaderMode mode) {
  pc::Screen& screen = machine.screen();
  screen.clear();
  screen.setForeground(0);
  std::string notice = mode == kSilentHeaders ? "Silent Headers On" : "Spoken Headers On";
  printCentred(screen, kRow, notice);
  sayNotice(machine, notice, kModeSeconds);
}

// "UNPACKING: " and a name, starting where the packet file name behind the label is
// centred; both unpacking lines start there.
void showUnpacking(pc::Screen& screen, int column, const std::string& name) {
  screen.locate(kRow, column);
  printPieces(screen, {{"UNPACKING: ", 8}, {name, 1}});
}

// The archiver's own lines, full screen in yellow on black.
void unpackShowingProgress(pc::Machine& machine, const std::string& archive) {
  pc::Screen& screen = machine.screen();
  screen.setFullWindow();
  screen.setColor(14, 0);
  screen.clear();
  pc::archive::extract(archive, kWorkDirectory,
                       [&screen](std::string_view line) { screen.printLine(line); });
}

std::vector<std::string> writeUnpackedListing() {
  std::vector<std::string> lines = pc::files::dirListing(kWorkDirectory, "*.*");
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  pc::files::writeAll(workPath(kUnpackedListing), text);
  return lines;
}

// What a broken-off run left in the work folder: each reply file that holds replies, and
// the records of whole header fields kept beside it, which emptying the folder would take.
struct Unsaved {
  std::string name;
  std::string replies;
  std::optional<std::string> headers;
  std::optional<std::string> votes;
  std::optional<std::string> areas;
};

std::optional<std::string> fileIfThere(const std::string& path) {
  if (!pc::files::exists(path)) return std::nullopt;
  return pc::files::readAll(pc::files::resolve(path));
}

std::vector<Unsaved> unsavedReplies() {
  std::vector<Unsaved> found;
  if (!pc::files::isDirectory(kWorkDirectory)) return found;
  for (const pc::files::DirEntry& e : pc::files::listDirectory(kWorkDirectory)) {
    if (e.directory || !holdsReplies(kWorkDirectory, e.realName)) continue;
    found.push_back(Unsaved{e.realName, pc::files::readAll(workPath(e.realName)),
                            fileIfThere(qwk::replyHeadersName(workPath(e.realName))),
                            fileIfThere(qwk::replyVotesName(workPath(e.realName))),
                            fileIfThere(qwk::replyAreasName(workPath(e.realName)))});
  }
  return found;
}

const Unsaved* unsavedFor(const std::vector<Unsaved>& unsaved, const std::string& replyFile) {
  std::string name = replyFile.substr(replyFile.rfind('/') + 1);
  for (const Unsaved& u : unsaved)
    if (pc::equalsIgnoringCase(u.name, name)) return &u;
  return nullptr;
}

// Only this reader writes the reply file: one that a packet brings is not the user's, and
// must neither pass for unsaved replies nor take their place.
void keepOwnReplyFile(const std::string& replyFile, const std::optional<std::string>& unsaved) {
  std::string onDisk = pc::files::resolve(replyFile);
  if (pc::files::isDirectory(onDisk)) pc::files::removeTree(onDisk);
  if (!unsaved)
    pc::files::removeFile(onDisk);
  else if (!pc::files::exists(onDisk) || pc::files::readAll(onDisk) != *unsaved)
    pc::files::replaceAtomically(onDisk, *unsaved);
}

// The board's ID from CONTROL.DAT line 5, when it is a plain short name; else the packet's
// own base name. A packet without a readable CONTROL.DAT fails later, where it is read.
std::string boardIdOf(const std::string& baseName) {
  pc::files::LineReader control(pc::files::resolve(workPath(kControlFile)));
  std::optional<std::string> line;
  for (int n = 1; n <= 5; ++n) line = control.next();
  std::string id = replyPacketBaseName(qwk::boardId(line.value_or(std::string())));
  return id.empty() ? baseName : id;
}

// As with the reply file: a records file the packet brings is not this reader's.
void keepOwnRecords(const std::string& recordsFile, const std::optional<std::string>& unsaved) {
  std::string path = pc::files::resolve(recordsFile);
  if (pc::files::isDirectory(path)) pc::files::removeTree(path);
  pc::files::removeFile(path);
  if (unsaved) pc::files::writeAll(path, *unsaved);
}

void keepOwnReplyRecords(const std::string& replyFile, const Unsaved* unsaved) {
  keepOwnRecords(qwk::replyHeadersName(replyFile), unsaved ? unsaved->headers : std::nullopt);
  keepOwnRecords(qwk::replyVotesName(replyFile), unsaved ? unsaved->votes : std::nullopt);
  keepOwnRecords(qwk::replyAreasName(replyFile), unsaved ? unsaved->areas : std::nullopt);
}

// A file of the reply packet that has the name of one of the packet's own: what the
// reply packet held under it is handed to `take`, and the packet's file is put back.
class SharedName {
 public:
  explicit SharedName(const char* name)
      : name_(name), path_(workPath(name)), packets_(fileIfThere(path_)) {}

  void takeReplyPackets(const std::vector<std::string>& extracted,
                        const std::function<void(const std::string&)>& take) const {
    auto named = [&](const std::string& n) { return pc::equalsIgnoringCase(n, name_); };
    if (std::none_of(extracted.begin(), extracted.end(), named)) return;
    take(pc::files::readAll(pc::files::resolve(path_)));
    if (packets_)
      pc::files::replaceAtomically(pc::files::resolve(path_), *packets_);
    else
      pc::files::removeFile(pc::files::resolve(path_));
  }

 private:
  const char* name_;
  std::string path_;
  std::optional<std::string> packets_;
};

// Unpacks the reply packet. Its HEADERS.DAT and VOTING.DAT (of replies packed before)
// land where the packet's own are: they become records for the replies.
void unpackReplyPacket(const std::string& replyPacket, const Packet& packet) {
  SharedName headers(kHeadersFile), voting(kVotingFile), toDoor(kToDoorFile);
  std::vector<std::string> names =
      pc::archive::extract(replyPacket, kWorkDirectory, [](std::string_view) {});
  qwk::ReplyFile replies(packet.replyFile);
  headers.takeReplyPackets(names, [&](const std::string& text) {
    qwk::ReplyHeaders records(qwk::replyHeadersName(packet.replyFile));
    records.create();
    records.takeFrom(replies, text);
  });
  voting.takeReplyPackets(names, [&](const std::string& text) {
    qwk::ReplyVotes(qwk::replyVotesName(packet.replyFile)).takeFrom(replies, text);
  });
  toDoor.takeReplyPackets(names, [&](const std::string& text) {
    if (!qwk::readToDoor(text).empty())
      pc::files::writeAll(qwk::replyAreasName(packet.replyFile), text);
  });
}

}  // namespace

std::string packetBaseName(const std::string& fileName) {
  return fileName.substr(0, fileName.find('.'));
}

std::string listedFileName(const std::string& line) {
  std::size_t start = line.find_first_not_of(' ');
  if (start == std::string::npos) return {};
  std::string text = line.substr(start);
  std::string name = text.substr(0, 8);
  std::string ext = text.size() > 9 ? text.substr(9, 3) : std::string();
  std::string file = pc::trimRight(ext).empty() ? name : pc::trimRight(name) + "." + ext;
  return pc::trimBlanks(file);
}

Availability scanAvailability(const std::vector<std::string>& listing,
                              const std::string& welcomeFile, const std::string& newsFile) {
  Availability a;
  for (const std::string& line : listing) {
    std::string name = listedFileName(line);
    if (name.empty()) continue;
    if (name.starts_with("BLT-")) a.bulletins = true;
    if (name.ends_with(".000")) a.attachments = true;
    if (name == "NEWFILES.DAT") a.newFiles = true;
    // CONTROL.DAT names the file as it is on disk, not as the listing's alias.
    const std::string real = name.find('~') == std::string::npos ? name : realWorkName(name);
    if (name == welcomeFile || real == welcomeFile) a.welcome = true;
    if (name == newsFile || real == newsFile) a.news = true;
    if (pc::upperAscii(name) == "HEAD.LST") a.bookmark = true;
    if (pc::upperAscii(name) == "TOREADER.EXT") a.longHeaderLines = true;
  }
  return a;
}

Packet openPacket(Reader& reader, const std::string& fileName) {
  pc::Machine& machine = reader.machine;
  pc::Screen& screen = machine.screen();
  const std::string& packetDir = reader.config.packetDirectory;
  Packet packet;
  packet.fileName = pc::upperAscii(fileName);
  packet.baseName = packetBaseName(packet.fileName);

  packet.headerMode = chooseHeaderMode(machine, reader.config.headerSetting);
  showHeaderMode(machine, packet.headerMode);
  packet.automaticCycle = automaticCyclePrompt(machine, reader.config.autoCycleSetting);

  screen.clear();
  int column = centreColumn(static_cast<int>(("UNPACKING: " + packet.fileName).size()));
  showUnpacking(screen, column, packet.fileName);
  sayNotice(machine, "Unpacking " + packet.baseName + " QWK", kUnpackSeconds);
  std::vector<Unsaved> unsaved = unsavedReplies();
  // Files a broken-off run left behind must not pass for this packet's.
  emptyWorkDirectory(kWorkDirectory, {kPacketListing});
  unpackShowingProgress(machine, pc::files::resolve(packetDir + packet.fileName));
  packet.boardId = boardIdOf(packet.baseName);
  packet.replyFile = workPath(qwk::replyFileName(packet.boardId));
  packet.replyPacketHold = holdReplyPacket(packetDir, packet.boardId);
  for (const Unsaved& u : unsaved) {
    keepOwnReplyFile(workPath(u.name), u.replies);
    keepOwnReplyRecords(workPath(u.name), &u);
  }
  // A reply file the packet brings, of whatever board, is none of the user's replies.
  for (const pc::files::DirEntry& e : pc::files::listDirectory(kWorkDirectory))
    if (pc::files::wildcardMatch("*.MSG", e.realName) && !unsavedFor(unsaved, e.realName))
      keepOwnReplyFile(workPath(e.realName), std::nullopt);
  if (!unsavedFor(unsaved, packet.replyFile)) keepOwnReplyRecords(packet.replyFile, nullptr);
  packet.headers = readHeadersFile(kWorkDirectory);
  packet.voting = readVotingFile(kWorkDirectory);
  // The board reads HEADERS.DAT in a reply packet: replies keep their records for it.
  if (packet.headers) qwk::ReplyHeaders(qwk::replyHeadersName(packet.replyFile)).create();
  machine.pause(kUnpackSeconds);
  drawTitleBanner(machine);

  showUnpacking(screen, column, packet.boardId + ".REP");
  // A reply file still holding unsaved replies is newer than the reply packet's copy.
  packet.leftoverReplies = holdsReplies(kWorkDirectory, qwk::replyFileName(packet.boardId));
  std::string replyPacket = pc::files::resolve(packetDir + qwk::replyPacketName(packet.boardId));
  if (!packet.leftoverReplies && pc::files::exists(replyPacket))
    unpackReplyPacket(replyPacket, packet);
  packet.nextReplyBlock = qwk::ReplyFile(packet.replyFile).nameBoard(packet.boardId);

  screen.clear();
  screen.setForeground(1);
  printCentred(screen, kRow, "Creating Conference List");
  std::vector<std::string> listing = writeUnpackedListing();

  qwk::ConferenceList control = qwk::readConferences(pc::files::resolve(workPath(kControlFile)));
  writeConferenceList(workPath(kConferenceList), control.conferences);
  packet.userName = control.userName;
  packet.packetDate = control.packetDate;
  packet.welcomeFile = control.welcomeName;
  packet.newsFile = control.newsName;
  packet.available = scanAvailability(listing, packet.welcomeFile, packet.newsFile);
  return packet;
}

}  // namespace reader
