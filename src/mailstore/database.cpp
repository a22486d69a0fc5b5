#include "mailstore/database.h"

#include "pc/database/sqlite_library.h"
#include "pc/files/file_error.h"

namespace mailstore {

namespace {
constexpr int kBusyMilliseconds = 5000;  // a filling child holds the write lock meanwhile
}

void failOn(sqlite3* db, const std::string& path) {
  throw pc::FileError(
      std::string("Archive error (") + (db ? sqlite3_errmsg(db) : "no memory") + ")", path);
}

Statement::Statement(sqlite3* db, const std::string& path, std::string_view sql)
    : db_(db), path_(path) {
  if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr) !=
      SQLITE_OK)
    failOn(db_, path_);
}

Statement::~Statement() {
  sqlite3_finalize(stmt_);
}

Statement& Statement::bind(int at, long long value) {
  sqlite3_bind_int64(stmt_, at, value);
  return *this;
}

Statement& Statement::bind(int at, std::string_view text) {
  sqlite3_bind_text(stmt_, at, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  return *this;
}

Statement& Statement::bindBlob(int at, std::string_view bytes) {
  sqlite3_bind_blob(stmt_, at, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
  return *this;
}

Statement& Statement::bindNull(int at) {
  sqlite3_bind_null(stmt_, at);
  return *this;
}

bool Statement::step() {
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  failOn(db_, path_);
}

void Statement::run() {
  while (step()) {
  }
  reset();
}

void Statement::reset() {
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

long long Statement::number(int column) const {
  return sqlite3_column_int64(stmt_, column);
}

std::string Statement::text(int column) const {
  const void* bytes = sqlite3_column_blob(stmt_, column);
  int size = sqlite3_column_bytes(stmt_, column);
  return bytes ? std::string(static_cast<const char*>(bytes), static_cast<std::size_t>(size))
               : std::string();
}

bool Statement::isNull(int column) const {
  return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

void requireSqlite(const std::string& path) {
  if (!pc::database::sqliteLibraryLoaded())
    throw pc::FileError("Archive unavailable (SQLite is not installed)", path);
}

Database::Database(const std::string& path) : path_(path) {
  requireSqlite(path);
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
    sqlite3* failed = db_;
    db_ = nullptr;
    std::string message = failed ? sqlite3_errmsg(failed) : "no memory";
    sqlite3_close(failed);
    throw pc::FileError("Archive error (" + message + ")", path);
  }
  sqlite3_busy_timeout(db_, kBusyMilliseconds);
}

Database::~Database() {
  sqlite3_close_v2(db_);
}

void Database::exec(std::string_view sql) {
  std::string text(sql);
  if (sqlite3_exec(db_, text.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) failOn(db_, path_);
}

Transaction::~Transaction() {
  if (done_) return;
  try {
    db_.exec("ROLLBACK");
  } catch (const pc::FileError&) {
    // The connection closes next; SQLite rolls back what was never committed.
  }
}

void Transaction::commit() {
  db_.exec("COMMIT");
  done_ = true;
}

}  // namespace mailstore
