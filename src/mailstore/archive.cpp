#include <limits>
#include <string_view>
#include <thread>
#include <unordered_set>

#include "mailstore/database.h"
#include "mailstore/index_feed.h"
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

// The index of the text, in files of its own beside the archive, each holding the messages
// whose id leaves its number over when divided by their count: a fill writes each from a
// thread of its own while the messages are written, the index's word splitting taking
// far longer than the rest. Attached to the archive's connection as idx0, idx1, ...
constexpr int kIndexParts = 2;
// The fill's page caches: the messages' keys are looked up all over their B-tree; an index
// part writes its pieces in order and needs little. Twice these filled no faster.
constexpr int kMessagesCacheKb = 1024;
constexpr int kIndexCacheKb = 256;
constexpr const char* kIndexSchema = R"(
CREATE VIRTUAL TABLE IF NOT EXISTS %s.message_text USING fts5(subject, sender, body,
  content='', tokenize='unicode61 remove_diacritics 2');
)";

std::string indexPart(int part) {
  return "idx" + std::to_string(part);
}

constexpr const char* kIndexInsert =
    "INSERT INTO message_text(rowid, subject, sender, body) VALUES(?1, ?2, ?3, ?4)";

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

IndexedText indexedText(long long id, const qwk::Header& h, const qwk::HeaderFields* f,
                        const std::string& text) {
  bool utf8 = f && f->utf8;
  IndexedText t;
  t.id = id;
  if (f && f->subject) {
    t.subject = *f->subject;
    t.subjectUtf8 = utf8;
  } else {
    t.subject = pc::trimBlanks(h.subject);
  }
  if (f && f->from) {
    t.sender = *f->from;
    t.senderUtf8 = utf8;
  } else {
    t.sender = pc::trimBlanks(h.from);
  }
  t.body = text;
  t.bodyUtf8 = utf8;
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

// The columns a message's indexed text is made from, for indexedRow.
constexpr const char* kIndexedColumns = "id, header, text, fields, subject, sender, utf8";

// A kept message's text as the index took it, from a row of kIndexedColumns: a contentless
// index forgets a row only when told that text again.
IndexedText indexedRow(const Statement& row) {
  qwk::HeaderFields f;
  bool hasFields = row.number(3) != 0;
  if (hasFields) {
    f.subject = optionalText(row, 4);
    f.from = optionalText(row, 5);
    f.utf8 = row.number(6) != 0;
  }
  return indexedText(row.number(0), qwk::decodeHeader(row.text(1)), hasFields ? &f : nullptr,
                     row.text(2));
}

long long numberOf(Database& db, const char* sql) {
  Statement query = db.prepare(sql);
  return query.step() ? query.number(0) : 0;
}

// A part of the archive's index beside it: mail.db's first is mail-index0.db.
std::string indexFileOf(const std::string& path, int part) {
  std::string stem = path.ends_with(".db") ? path.substr(0, path.size() - 3) : path;
  return stem + "-index" + std::to_string(part) + ".db";
}

// A connection of the fill's own to one of the archive's files. About SQLite's own page
// cache size: 16 MB filled no faster, and it was most of the filling child's memory beside
// the reader.
void prepareForFilling(Database& db, int cacheKb) {
  db.exec("PRAGMA synchronous=NORMAL");
  db.exec("PRAGMA cache_size=-" + std::to_string(cacheKb));
}

// Indexes the messages a part of the index lacks: those of a fill killed between its
// commits (always the newest), or every one where the part's file is new.
void indexWhatThePartLacks(Database& messages, Database& index, int part) {
  long long indexed = numberOf(index, "SELECT coalesce(max(id), 0) FROM message_text_docsize");
  if (numberOf(messages, "SELECT coalesce(max(id), 0) FROM message") > indexed) {
    Transaction transaction(index);
    Statement each = messages.prepare(std::string("SELECT ") + kIndexedColumns +
                                      " FROM message WHERE id > ?1 AND id % ?2 = ?3 ORDER BY id");
    each.bind(1, indexed).bind(2, static_cast<long long>(kIndexParts)).bind(3, part);
    Statement insert = index.prepare(kIndexInsert);
    while (each.step()) runIndexed(insert, indexedRow(each));
    transaction.commit();
  }
}

// An index kept inside the archive's own file, as it once was, goes once its parts hold
// it all.
void dropTheIndexOfOld(Database& messages) {
  if (numberOf(messages, "SELECT count(*) FROM sqlite_master WHERE name = 'message_text'") != 0)
    messages.exec("DROP TABLE message_text");
}

// The parts of the index in the order the search takes them, newest first: each gives at
// most a page before the page is made from them all. While an index kept inside the
// archive's own file is there, it holds everything and is searched alone: the next fill
// moves it out, and only that fill adds messages.
std::string matchingIds(bool oldIndex) {
  std::vector<std::string> tables;
  if (oldIndex) tables.push_back("main.message_text");
  for (int part = 0; !oldIndex && part < kIndexParts; ++part)
    tables.push_back(indexPart(part) + ".message_text");
  std::string sql;
  for (const std::string& table : tables) {
    if (!sql.empty()) sql += " UNION ALL ";
    sql += "SELECT * FROM (SELECT rowid AS id FROM " + table +
           " WHERE message_text MATCH ?1 AND rowid < ?2 ORDER BY rowid DESC LIMIT ?3)";
  }
  return sql;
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

Archive::Archive(const std::string& path) : path_(path) {
  requireSqlite(path);  // before anything is made in the data folder
  std::string folder = path.substr(0, path.rfind('/'));
  if (!folder.empty()) pc::files::preparePrivateFolder(folder);
  pc::files::preparePrivateFile(path);
  for (int part = 0; part < kIndexParts; ++part)
    pc::files::preparePrivateFile(indexFileOf(path, part));
  db_ = std::make_unique<Database>(path);
  db_->exec("PRAGMA synchronous=NORMAL");
  for (int part = 0; part < kIndexParts; ++part) {
    db_->prepare("ATTACH DATABASE ?1 AS " + indexPart(part)).bind(1, indexFileOf(path, part)).run();
    db_->exec("PRAGMA " + indexPart(part) + ".synchronous=NORMAL");
  }
  // Made once, its last index last: a reader searching while a child fills must not wait
  // for its write lock, and a making cut short is finished, as is an archive made before
  // the last table was added.
  auto holds = [&](const std::string& schema, const char* name) {
    Statement check =
        db_->prepare("SELECT count(*) FROM " + schema + ".sqlite_master WHERE name = ?1");
    check.bind(1, name);
    return check.step() && check.number(0) != 0;
  };
  if (!holds("main", "vote_message")) {
    db_->exec("PRAGMA page_size=16384");
    db_->exec("PRAGMA journal_mode=WAL");
    db_->exec(kSchema);
  }
  for (int part = 0; part < kIndexParts; ++part) {
    std::string name = indexPart(part);
    if (holds(name, "message_text")) continue;
    db_->exec("PRAGMA " + name + ".page_size=16384");
    db_->exec("PRAGMA " + name + ".journal_mode=WAL");
    std::string schema = kIndexSchema;
    db_->exec(schema.replace(schema.find("%s"), 2, name));
  }
}

bool Archive::holdsOldIndex() {
  Statement check =
      db_->prepare("SELECT count(*) FROM main.sqlite_master WHERE name = 'message_text'");
  return check.step() && check.number(0) != 0;
}

Archive::~Archive() = default;
Archive::Archive(Archive&&) noexcept = default;
Archive& Archive::operator=(Archive&&) noexcept = default;

FillResult Archive::addPacket(const PacketSource& source,
                              const std::function<void(long long)>& progress) {
  FillResult result;
  std::string messagesPath = pc::files::resolve(source.folder + "/MESSAGES.DAT");
  long long size = static_cast<long long>(pc::files::size(messagesPath));
  // Each file through a connection of its own: a transaction on the attached files would
  // hold all their write locks, and each part of the index is written from a thread of
  // its own.
  Database messages(path_);
  prepareForFilling(messages, kMessagesCacheKb);
  // Its log is copied into the file after the commit, beside the index's commits.
  messages.exec("PRAGMA wal_autocheckpoint=0");
  std::vector<std::unique_ptr<Database>> index;
  for (int part = 0; part < kIndexParts; ++part) {
    index.push_back(std::make_unique<Database>(indexFileOf(path_, part)));
    prepareForFilling(*index.back(), kIndexCacheKb);
    indexWhatThePartLacks(messages, *index.back(), part);
  }
  dropTheIndexOfOld(messages);
  Statement known =
      messages.prepare("SELECT 1 FROM packet WHERE board = ?1 AND packet_date = ?2 AND size = ?3");
  known.bind(1, source.boardId).bind(2, source.packetDate).bind(3, size);
  if (known.step()) {
    result.wholePacketKnown = true;
    return result;
  }
  std::optional<qwk::HeadersDat> headers;
  std::string headersPath = source.folder + "/HEADERS.DAT";
  if (pc::files::exists(headersPath))
    headers = qwk::HeadersDat::parse(pc::files::readAll(pc::files::resolve(headersPath)));

  Transaction writing(messages);
  std::vector<std::unique_ptr<Transaction>> indexing;
  for (auto& part : index) {
    indexing.push_back(std::make_unique<Transaction>(*part));
    // Each part gathers 1 MB of words before it writes them out: 8 MB filled a big packet
    // under a tenth faster but doubled the filling child's memory, which the reader's
    // whole tree carries while the user reads.
    part->exec("INSERT INTO message_text(message_text, rank) VALUES('hashsize', 1048576)");
  }
  Statement insert = messages.prepare(
      "INSERT OR IGNORE INTO message(key, board, packet_date, conference, number, reference,"
      " message_id, in_reply_to, header, text, fields, subject, sender, addressee, utf8, flowed)"
      " VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16)");
  std::vector<std::unique_ptr<IndexFeed>> feeds;
  for (auto& part : index) feeds.push_back(std::make_unique<IndexFeed>(*part));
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
    if (messages.changes() == 0) {
      ++result.kept;
    } else {
      ++result.added;
      long long id = messages.lastRowId();
      feeds[id % kIndexParts]->add(indexedText(id, m.header, f, text));
    }
    if (progress && ++read % 256 == 0) progress(read);
  }
  keepBallots(messages, source);
  Statement remember = messages.prepare(
      "INSERT OR REPLACE INTO packet(board, packet_date, size, messages) VALUES(?1, ?2, ?3, ?4)");
  remember.bind(1, source.boardId)
      .bind(2, source.packetDate)
      .bind(3, size)
      .bind(4, result.added + result.kept);
  remember.run();
  for (auto& feed : feeds) feed->finish();
  // The messages first: the index never names a message the archive lacks, and what a
  // kill between the commits leaves unindexed the next fill indexes.
  writing.commit();
  std::thread checkpoint([&messages] {
    try {
      messages.exec("PRAGMA wal_checkpoint(PASSIVE)");
    } catch (const pc::FileError&) {
      // Committed all the same; the next connection that writes copies the log.
    }
  });
  try {
    for (auto& part : indexing) part->commit();
  } catch (...) {
    checkpoint.join();
    throw;
  }
  checkpoint.join();
  if (progress) progress(result.added + result.kept);
  return result;
}

// The packet's ballots, each kept once: those on polls, and the up- and down-votes on
// messages.
void Archive::keepBallots(Database& db, const PacketSource& source) {
  std::string path = source.folder + "/VOTING.DAT";
  if (!pc::files::exists(path)) return;
  qwk::VotingDat voting = qwk::VotingDat::parse(pc::files::readAll(pc::files::resolve(path)));
  Statement keep =
      db.prepare("INSERT OR IGNORE INTO ballot(key, poll, answers, board) VALUES(?1, ?2, ?3, ?4)");
  Statement keepVote =
      db.prepare("INSERT OR IGNORE INTO vote(key, message, up, board) VALUES(?1, ?2, ?3, ?4)");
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
    Statement find = db_->prepare(std::string("SELECT ") + kHitColumns + " FROM (" +
                                  matchingIds(holdsOldIndex()) +
                                  ") AS found JOIN message m ON m.id = found.id"
                                  " ORDER BY found.id DESC LIMIT ?3");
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
  // The index first, in a transaction of its own: the index never names a message the
  // archive lacks. Only what it holds is taken out of it (a contentless index is told the
  // text it indexed), so a message a killed fill left unindexed is passed over.
  long long count = 0;
  {
    Transaction transaction(*db_);
    for (int part = 0; part < kIndexParts; ++part) {
      std::string table = indexPart(part) + ".message_text";
      Statement each = db_->prepare(std::string("SELECT ") + kIndexedColumns +
                                    " FROM message WHERE (?1 = '' OR board = ?1)"
                                    " AND id IN (SELECT id FROM " +
                                    table + "_docsize)");
      each.bind(1, board);
      Statement unindex = db_->prepare(
          "INSERT INTO " + table +
          "(message_text, rowid, subject, sender, body) VALUES('delete', ?1, ?2, ?3, ?4)");
      while (each.step()) runIndexed(unindex, indexedRow(each));
    }
    transaction.commit();
  }
  Transaction transaction(*db_);
  Statement drop = db_->prepare("DELETE FROM message WHERE ?1 = '' OR board = ?1");
  drop.bind(1, board).run();
  count = db_->changes();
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
  for (int part = 0; part < kIndexParts; ++part) {
    Statement fts = db_->prepare("INSERT INTO " + indexPart(part) +
                                 ".message_text(message_text, rank) VALUES('integrity-check', 0)");
    try {
      fts.run();
    } catch (const pc::FileError&) {
      return false;
    }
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
