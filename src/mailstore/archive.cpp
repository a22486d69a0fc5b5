#include <limits>
#include <string_view>
#include <unordered_set>

#include "mailstore/database.h"
#include "mailstore/mailstore.h"
#include "pc/database/sqlite_library.h"
#include "pc/files/file_error.h"
#include "pc/files/files.h"
#include "pc/files/line_reader.h"
#include "pc/files/private_files.h"
#include "pc/files/user_folders.h"
#include "pc/text/ascii_text.h"
#include "pc/text/numbers.h"
#include "pc/text/text_fold.h"
#include "qwk/message_file.h"
#include "qwk/text.h"
#include "qwk/voting_dat.h"

namespace mailstore {

namespace {

constexpr const char* kArchiveName = "mail.db";

// The text is kept as the packet stored it; the index gets it in UTF-8, as the tokenizer
// reads it, with accents folded away there. Contentless: the text is not kept twice.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS message(
  id INTEGER PRIMARY KEY,
  key TEXT NOT NULL UNIQUE,
  board TEXT NOT NULL,
  packet_date TEXT NOT NULL,
  conference INTEGER NOT NULL,
  number INTEGER NOT NULL,
  reference INTEGER NOT NULL,
  message_id TEXT,
  in_reply_to TEXT,
  header BLOB NOT NULL,
  text BLOB NOT NULL,
  fields INTEGER NOT NULL,
  subject TEXT, sender TEXT, addressee TEXT, utf8 INTEGER, flowed INTEGER);
CREATE INDEX IF NOT EXISTS message_number ON message(board, conference, number);
CREATE INDEX IF NOT EXISTS message_reference ON message(board, conference, reference)
  WHERE reference > 0;
CREATE INDEX IF NOT EXISTS message_answering ON message(in_reply_to)
  WHERE in_reply_to IS NOT NULL;
CREATE INDEX IF NOT EXISTS message_own_id ON message(message_id)
  WHERE message_id IS NOT NULL;
CREATE VIRTUAL TABLE IF NOT EXISTS message_text USING fts5(subject, sender, body,
  content='', tokenize='unicode61 remove_diacritics 2');
CREATE TABLE IF NOT EXISTS packet(
  board TEXT NOT NULL, packet_date TEXT NOT NULL, size INTEGER NOT NULL,
  messages INTEGER NOT NULL, PRIMARY KEY(board, packet_date, size));
CREATE TABLE IF NOT EXISTS ballot(
  key TEXT PRIMARY KEY, poll TEXT NOT NULL, answers INTEGER NOT NULL, board TEXT NOT NULL)
  WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS ballot_poll ON ballot(poll);
CREATE TABLE IF NOT EXISTS vote(
  key TEXT PRIMARY KEY, message TEXT NOT NULL, up INTEGER NOT NULL, board TEXT NOT NULL)
  WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS vote_message ON vote(message);
)";

constexpr const char* kHitColumns =
    "m.id, m.board, m.packet_date, m.header, coalesce(m.subject, '')";

// A message is kept once: by its Message-ID where it has one, else by where and when it
// was written and by whom.
std::string keyOf(const std::string& board, const qwk::Header& h, const qwk::HeaderFields* fields) {
  if (fields && fields->messageId && !pc::trimBlanks(*fields->messageId).empty())
    return "id:" + pc::trimBlanks(*fields->messageId);
  return "at:" + board + "/" + std::to_string(h.conference) + "/" + pc::trimBlanks(h.number) + "/" +
         h.date + " " + h.time + "/" + pc::upperAscii(pc::trimBlanks(h.from));
}

// Text as the index takes it: folded the one way every search folds (letter case and
// accents aside), in UTF-8 as the tokenizer reads it. CP437 zero bytes become blanks and
// its line separator a line end there.
std::string indexed(std::string_view text, bool utf8) {
  return utf8 ? pc::foldedUtf8(text) : pc::foldedCp437(text);
}

struct IndexedText {
  std::string subject, sender, body;
};

IndexedText indexedText(const qwk::Header& h, const qwk::HeaderFields* f, const std::string& text) {
  bool utf8 = f && f->utf8;
  IndexedText t;
  t.subject =
      f && f->subject ? indexed(*f->subject, utf8) : indexed(pc::trimBlanks(h.subject), false);
  t.sender = f && f->from ? indexed(*f->from, utf8) : indexed(pc::trimBlanks(h.from), false);
  t.body = indexed(text, utf8);
  return t;
}

KeptHit hitFrom(const Statement& row) {
  KeptHit hit;
  hit.id = row.number(0);
  hit.board = row.text(1);
  hit.packetDate = row.text(2);
  hit.header = qwk::decodeHeader(row.text(3));
  hit.subject = row.text(4);
  if (hit.subject.empty()) hit.subject = pc::trimBlanks(hit.header.subject);
  return hit;
}

// The query's words folded as the index's text is; the rules' own words (AND, OR, NOT,
// NEAR) keep their capitals, or they would be words to find.
std::string foldedQuery(std::string_view query) {
  std::string out;
  std::size_t at = 0;
  while (at < query.size()) {
    std::size_t end = query.find(' ', at);
    if (end == std::string_view::npos) end = query.size();
    std::string_view word = query.substr(at, end - at);
    bool rule = word == "AND" || word == "OR" || word == "NOT" || word.starts_with("NEAR(");
    out += rule ? std::string(word) : pc::foldedUtf8(word);
    if (end < query.size()) out += ' ';
    at = end + 1;
  }
  return out;
}

// A query as one phrase: every double quote doubled, the whole quoted.
std::string asPhrase(const std::string& query) {
  std::string phrase = "\"";
  for (char c : query) phrase += c == '"' ? std::string("\"\"") : std::string(1, c);
  return phrase + "\"";
}

std::optional<std::string> optionalText(const Statement& row, int column) {
  if (row.isNull(column)) return std::nullopt;
  return row.text(column);
}

}  // namespace

std::string dataFolder() {
  return pc::user_folders::dataFolder();
}

std::string packetDateOf(const std::string& folder) {
  std::string path = folder + "/CONTROL.DAT";
  if (!pc::files::exists(path)) return {};
  pc::files::LineReader control(pc::files::resolve(path));
  std::optional<std::string> line;
  for (int n = 1; n <= 6; ++n) line = control.next();
  return pc::trimBlanks(line.value_or(std::string()));
}

std::string ballotKey(const std::string& board, const std::string& packetDate, std::uint64_t offset,
                      const std::string& messageId) {
  if (!pc::trimBlanks(messageId).empty()) return "id:" + pc::trimBlanks(messageId);
  return "at:" + board + "/" + packetDate + "/" + std::to_string(offset);
}

std::string archiveFile() {
  std::string folder = dataFolder();
  return folder.empty() ? std::string() : folder + "/" + kArchiveName;
}

bool archiveAvailable() {
  return pc::database::sqliteLibraryInstalled();
}

Archive::Archive(const std::string& path) {
  requireSqlite(path);  // before anything is made in the data folder
  std::string folder = path.substr(0, path.rfind('/'));
  if (!folder.empty()) pc::files::preparePrivateFolder(folder);
  pc::files::preparePrivateFile(path);
  db_ = std::make_unique<Database>(path);
  db_->exec("PRAGMA synchronous=NORMAL");
  // Made once, its last index last: a reader searching while a child fills must not wait
  // for its write lock, and a making cut short is finished, as is an archive made before
  // the last table was added.
  bool made = false;
  {
    Statement check =
        db_->prepare("SELECT count(*) FROM sqlite_master WHERE name = 'vote_message'");
    made = check.step() && check.number(0) != 0;
  }
  if (!made) {
    db_->exec("PRAGMA page_size=16384");
    db_->exec("PRAGMA journal_mode=WAL");
    db_->exec(kSchema);
  }
}

Archive::~Archive() = default;
Archive::Archive(Archive&&) noexcept = default;
Archive& Archive::operator=(Archive&&) noexcept = default;

FillResult Archive::addPacket(const PacketSource& source,
                              const std::function<void(long long)>& progress) {
  FillResult result;
  std::string messagesPath = pc::files::resolve(source.folder + "/MESSAGES.DAT");
  long long size = static_cast<long long>(pc::files::size(messagesPath));
  Statement known =
      db_->prepare("SELECT 1 FROM packet WHERE board = ?1 AND packet_date = ?2 AND size = ?3");
  known.bind(1, source.boardId).bind(2, source.packetDate).bind(3, size);
  if (known.step()) {
    result.wholePacketKnown = true;
    return result;
  }
  std::optional<qwk::HeadersDat> headers;
  std::string headersPath = source.folder + "/HEADERS.DAT";
  if (pc::files::exists(headersPath))
    headers = qwk::HeadersDat::parse(pc::files::readAll(pc::files::resolve(headersPath)));

  // About SQLite's own size: 16 MB filled no faster, and it was most of the filling
  // child's memory beside the reader.
  db_->exec("PRAGMA cache_size=-2048");
  Transaction transaction(*db_);
  // The index gathers 16 MB of words before it writes them out, not 1 MB: a big packet
  // then leaves a few large pieces to merge, not hundreds of small ones.
  db_->exec("INSERT INTO message_text(message_text, rank) VALUES('hashsize', 16777216)");
  Statement insert = db_->prepare(
      "INSERT OR IGNORE INTO message(key, board, packet_date, conference, number, reference,"
      " message_id, in_reply_to, header, text, fields, subject, sender, addressee, utf8, flowed)"
      " VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16)");
  Statement index =
      db_->prepare("INSERT INTO message_text(rowid, subject, sender, body) VALUES(?1, ?2, ?3, ?4)");
  qwk::MessageFile file(messagesPath);
  qwk::MessageWalk walk(file);
  qwk::Message m;
  std::string text;
  long long read = 0;
  while (walk.next(m)) {
    const qwk::HeaderFields* f = headers ? headers->forBlock(m.headerBlock) : nullptr;
    text.clear();
    file.forEachTextBlock(m.headerBlock, m.header.blockCountValue(),
                          [&](std::string_view block) { text.append(block); });
    auto optional = [&](int at, const std::optional<std::string>& value) {
      if (value && !pc::trimBlanks(*value).empty())
        insert.bind(at, pc::trimBlanks(*value));
      else
        insert.bindNull(at);
    };
    insert.bind(1, keyOf(source.boardId, m.header, f))
        .bind(2, source.boardId)
        .bind(3, source.packetDate)
        .bind(4, static_cast<long long>(m.header.conference))
        .bind(5, pc::numericValue(m.header.number))
        .bind(6, pc::numericValue(m.header.reference))
        .bindBlob(9, file.block(m.headerBlock))
        .bindBlob(10, text)
        .bind(11, f ? 1LL : 0LL);
    optional(7, f ? f->messageId : std::nullopt);
    optional(8, f ? f->inReplyTo : std::nullopt);
    optional(12, f ? f->subject : std::nullopt);
    optional(13, f ? f->from : std::nullopt);
    optional(14, f ? f->to : std::nullopt);
    insert.bind(15, f && f->utf8 ? 1LL : 0LL).bind(16, f && f->flowed ? 1LL : 0LL);
    insert.run();
    if (db_->changes() == 0) {
      ++result.kept;
    } else {
      ++result.added;
      IndexedText t = indexedText(m.header, f, text);
      index.bind(1, db_->lastRowId()).bind(2, t.subject).bind(3, t.sender).bind(4, t.body);
      index.run();
    }
    if (progress && ++read % 256 == 0) progress(read);
  }
  keepBallots(source);
  Statement remember = db_->prepare(
      "INSERT OR REPLACE INTO packet(board, packet_date, size, messages) VALUES(?1, ?2, ?3, ?4)");
  remember.bind(1, source.boardId)
      .bind(2, source.packetDate)
      .bind(3, size)
      .bind(4, result.added + result.kept);
  remember.run();
  transaction.commit();
  if (progress) progress(result.added + result.kept);
  return result;
}

// The packet's ballots, each kept once: those on polls, and the up- and down-votes on
// messages.
void Archive::keepBallots(const PacketSource& source) {
  std::string path = source.folder + "/VOTING.DAT";
  if (!pc::files::exists(path)) return;
  qwk::VotingDat voting = qwk::VotingDat::parse(pc::files::readAll(pc::files::resolve(path)));
  Statement keep = db_->prepare(
      "INSERT OR IGNORE INTO ballot(key, poll, answers, board) VALUES(?1, ?2, ?3, ?4)");
  Statement keepVote =
      db_->prepare("INSERT OR IGNORE INTO vote(key, message, up, board) VALUES(?1, ?2, ?3, ?4)");
  for (const qwk::Ballot& b : voting.ballots()) {
    std::string on = pc::trimBlanks(b.inReplyTo);
    if (on.empty()) continue;
    std::string key = ballotKey(source.boardId, source.packetDate, b.offset, b.messageId);
    if (b.kind == qwk::VoteKind::kAnswers) {
      keep.bind(1, key).bind(2, on).bind(3, static_cast<long long>(b.answers));
      keep.bind(4, source.boardId).run();
    } else {
      keepVote.bind(1, key).bind(2, on).bind(3, b.kind == qwk::VoteKind::kUp ? 1LL : 0LL);
      keepVote.bind(4, source.boardId).run();
    }
  }
}

std::unordered_map<std::string, qwk::UpDown> Archive::upDownVotes(
    const std::vector<std::string>& besides) {
  std::unordered_map<std::string, qwk::UpDown> votes;
  std::unordered_set<std::string> apart(besides.begin(), besides.end());
  Statement each = db_->prepare("SELECT key, message, up FROM vote");
  while (each.step()) {
    if (apart.count(each.text(0))) continue;
    qwk::UpDown& on = votes[each.text(1)];
    ++(each.number(2) != 0 ? on.up : on.down);
  }
  return votes;
}

std::vector<long long> Archive::tally(const std::string& pollId, std::size_t answers,
                                      const std::vector<std::string>& besides) {
  std::vector<long long> counts(answers, 0);
  std::unordered_set<std::string> apart(besides.begin(), besides.end());
  Statement each = db_->prepare("SELECT key, answers FROM ballot WHERE poll = ?1");
  each.bind(1, pc::trimBlanks(pollId));
  while (each.step()) {
    if (apart.count(each.text(0))) continue;
    auto bits = static_cast<std::uint32_t>(each.number(1));
    for (std::size_t i = 0; i < counts.size() && i < 32; ++i)
      if (bits & (1u << i)) ++counts[i];
  }
  return counts;
}

std::vector<KeptHit> Archive::search(const std::string& query, std::size_t limit, long long after) {
  std::vector<KeptHit> hits;
  std::string wanted = pc::trimBlanks(query);
  if (wanted.empty() || limit == 0) return hits;
  auto run = [&](const std::string& match) {
    Statement find = db_->prepare(std::string("SELECT ") + kHitColumns +
                                  " FROM message_text JOIN message m ON m.id = message_text.rowid"
                                  " WHERE message_text MATCH ?1 AND message_text.rowid < ?2"
                                  " ORDER BY message_text.rowid DESC LIMIT ?3");
    find.bind(1, match)
        .bind(2, after > 0 ? after : std::numeric_limits<long long>::max())
        .bind(3, static_cast<long long>(limit));
    while (find.step()) hits.push_back(hitFrom(find));
  };
  std::string utf8 = foldedQuery(wanted);
  try {
    run(utf8);
  } catch (const pc::FileError&) {
    hits.clear();
    run(asPhrase(utf8));
  }
  return hits;
}

std::optional<KeptMessage> Archive::message(long long id) {
  Statement get = db_->prepare(
      "SELECT id, board, packet_date, header, text, fields, subject, sender, addressee,"
      " message_id, in_reply_to, utf8, flowed, conference FROM message WHERE id = ?1");
  get.bind(1, id);
  if (!get.step()) return std::nullopt;
  KeptMessage m;
  m.id = get.number(0);
  m.board = get.text(1);
  m.packetDate = get.text(2);
  m.headerBlock = get.text(3);
  m.text = get.text(4);
  if (get.number(5) != 0) {
    qwk::HeaderFields f;
    f.subject = optionalText(get, 6);
    f.from = optionalText(get, 7);
    f.to = optionalText(get, 8);
    f.messageId = optionalText(get, 9);
    f.inReplyTo = optionalText(get, 10);
    f.utf8 = get.number(11) != 0;
    f.flowed = get.number(12) != 0;
    f.conference = get.number(13);
    m.fields = f;
  }
  return m;
}

std::optional<KeptHit> Archive::answered(const std::string& board, long long conference,
                                         long long reference, const std::string& inReplyTo) {
  if (!pc::trimBlanks(inReplyTo).empty()) {
    Statement byId = db_->prepare(std::string("SELECT ") + kHitColumns +
                                  " FROM message m WHERE m.message_id = ?1 LIMIT 1");
    byId.bind(1, pc::trimBlanks(inReplyTo));
    if (byId.step()) return hitFrom(byId);
  }
  if (reference <= 0) return std::nullopt;
  Statement byNumber =
      db_->prepare(std::string("SELECT ") + kHitColumns +
                   " FROM message m WHERE m.board = ?1 AND m.conference = ?2 AND m.number = ?3"
                   " ORDER BY m.id DESC LIMIT 1");
  byNumber.bind(1, board).bind(2, conference).bind(3, reference);
  if (byNumber.step()) return hitFrom(byNumber);
  return std::nullopt;
}

std::vector<KeptHit> Archive::answersTo(const std::string& board, long long conference,
                                        long long number, const std::string& messageId) {
  std::vector<KeptHit> hits;
  Statement find = db_->prepare(
      std::string("SELECT ") + kHitColumns +
      " FROM message m WHERE (?4 <> '' AND m.in_reply_to = ?4) OR (m.in_reply_to IS NULL AND"
      " m.board = ?1 AND m.conference = ?2 AND m.reference = ?3 AND ?3 > 0) ORDER BY m.id");
  find.bind(1, board).bind(2, conference).bind(3, number).bind(4, pc::trimBlanks(messageId));
  while (find.step()) hits.push_back(hitFrom(find));
  return hits;
}

std::optional<KeptHit> Archive::find(const std::string& board, long long conference,
                                     long long number, const std::string& messageId) {
  if (!pc::trimBlanks(messageId).empty()) {
    Statement byId = db_->prepare(std::string("SELECT ") + kHitColumns +
                                  " FROM message m WHERE m.message_id = ?1 LIMIT 1");
    byId.bind(1, pc::trimBlanks(messageId));
    if (byId.step()) return hitFrom(byId);
  }
  Statement byNumber =
      db_->prepare(std::string("SELECT ") + kHitColumns +
                   " FROM message m WHERE m.board = ?1 AND m.conference = ?2 AND m.number = ?3"
                   " ORDER BY m.id DESC LIMIT 1");
  byNumber.bind(1, board).bind(2, conference).bind(3, number);
  if (byNumber.step()) return hitFrom(byNumber);
  return std::nullopt;
}

long long Archive::forget(const std::string& board) {
  Transaction transaction(*db_);
  Statement each = db_->prepare(
      "SELECT id, header, text, fields, subject, sender, utf8 FROM message"
      " WHERE ?1 = '' OR board = ?1");
  each.bind(1, board);
  // A contentless index forgets a row only when told the text it indexed.
  Statement unindex = db_->prepare(
      "INSERT INTO message_text(message_text, rowid, subject, sender, body)"
      " VALUES('delete', ?1, ?2, ?3, ?4)");
  long long count = 0;
  while (each.step()) {
    qwk::HeaderFields f;
    bool hasFields = each.number(3) != 0;
    if (hasFields) {
      f.subject = optionalText(each, 4);
      f.from = optionalText(each, 5);
      f.utf8 = each.number(6) != 0;
    }
    IndexedText t =
        indexedText(qwk::decodeHeader(each.text(1)), hasFields ? &f : nullptr, each.text(2));
    unindex.bind(1, each.number(0)).bind(2, t.subject).bind(3, t.sender).bind(4, t.body);
    unindex.run();
    ++count;
  }
  Statement drop = db_->prepare("DELETE FROM message WHERE ?1 = '' OR board = ?1");
  drop.bind(1, board).run();
  Statement ballots = db_->prepare("DELETE FROM ballot WHERE ?1 = '' OR board = ?1");
  ballots.bind(1, board).run();
  Statement votes = db_->prepare("DELETE FROM vote WHERE ?1 = '' OR board = ?1");
  votes.bind(1, board).run();
  Statement packets = db_->prepare("DELETE FROM packet WHERE ?1 = '' OR board = ?1");
  packets.bind(1, board).run();
  transaction.commit();
  return count;
}

long long Archive::messageCount() {
  Statement count = db_->prepare("SELECT count(*) FROM message");
  count.step();
  return count.number(0);
}

bool Archive::keepsOtherPackets(const std::string& board, const std::string& packetDate) {
  Statement other =
      db_->prepare("SELECT 1 FROM packet WHERE board <> ?1 OR packet_date <> ?2 LIMIT 1");
  other.bind(1, board).bind(2, packetDate);
  return other.step();
}

bool Archive::passesIntegrityCheck() {
  Statement check = db_->prepare("PRAGMA integrity_check");
  bool ok = check.step() && check.text(0) == "ok";
  Statement fts =
      db_->prepare("INSERT INTO message_text(message_text, rank) VALUES('integrity-check', 0)");
  try {
    fts.run();
  } catch (const pc::FileError&) {
    return false;
  }
  return ok;
}

Filling Filling::start(const std::string& archivePath, const PacketSource& source) {
  Filling filling;
  filling.child_ = pc::process::Apart::start([&] {
    Archive archive(archivePath);
    archive.addPacket(source);
  });
  return filling;
}

}  // namespace mailstore
