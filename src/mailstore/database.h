// A small hold on SQLite: the connection and prepared statements, each step checked; an
// error becomes a pc::FileError on the archive's path.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace mailstore {

class Statement {
 public:
  Statement(sqlite3* db, const std::string& path, std::string_view sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& bind(int at, long long value);
  Statement& bind(int at, std::string_view text);
  Statement& bindBlob(int at, std::string_view bytes);
  Statement& bindNull(int at);
  // True while a row is there.
  bool step();
  // Steps to the end, for a statement that gives no rows.
  void run();
  void reset();

  long long number(int column) const;
  std::string text(int column) const;
  bool isNull(int column) const;

 private:
  sqlite3* db_;
  const std::string& path_;
  sqlite3_stmt* stmt_ = nullptr;
};

class Database {
 public:
  explicit Database(const std::string& path);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  void exec(std::string_view sql);
  Statement prepare(std::string_view sql) { return Statement(db_, path_, sql); }
  long long lastRowId() const { return sqlite3_last_insert_rowid(db_); }
  int changes() const { return sqlite3_changes(db_); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  sqlite3* db_ = nullptr;
};

[[noreturn]] void failOn(sqlite3* db, const std::string& path);
// Loads SQLite for the archive at `path`; a pc::FileError saying it is unavailable when it
// cannot be.
void requireSqlite(const std::string& path);

// Holds a transaction: committed by commit(), rolled back when let go without it.
class Transaction {
 public:
  explicit Transaction(Database& db) : db_(db) { db_.exec("BEGIN IMMEDIATE"); }
  ~Transaction();
  void commit();

 private:
  Database& db_;
  bool done_ = false;
};

}  // namespace mailstore
