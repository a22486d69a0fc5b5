// The SQLite calls the archive of kept mail makes, each handed on to the library loaded
// with dlopen, so that no program of ours links SQLite and maps it at start.
#include "pc/database/sqlite_library.h"

#include <dlfcn.h>
#include <sqlite3.h>
#include <unistd.h>

#include "pc/library_call.h"

// Each SQLite call the archive makes, loaded by name here and handed on below. No program
// links SQLite, so a call missing here fails the link.
// clang-format off
#define ZORAVEL_SQLITE_CALLS(X) \
  X(sqlite3_bind_blob) X(sqlite3_bind_int64) X(sqlite3_bind_null) X(sqlite3_bind_text) \
  X(sqlite3_busy_timeout) X(sqlite3_changes) X(sqlite3_clear_bindings) X(sqlite3_close) \
  X(sqlite3_close_v2) X(sqlite3_column_blob) X(sqlite3_column_bytes) \
  X(sqlite3_column_int64) X(sqlite3_column_type) X(sqlite3_errmsg) X(sqlite3_exec) \
  X(sqlite3_finalize) X(sqlite3_last_insert_rowid) X(sqlite3_open_v2) \
  X(sqlite3_prepare_v2) X(sqlite3_reset) X(sqlite3_step)
// clang-format on

namespace pc::database {
namespace {

struct Calls {
#define ZORAVEL_SQLITE_MEMBER(name) decltype(&::name) name = nullptr;
  ZORAVEL_SQLITE_CALLS(ZORAVEL_SQLITE_MEMBER)
#undef ZORAVEL_SQLITE_MEMBER
  bool loaded = false;
};

// By its whole path in the system's library folder, never from a folder the user's
// environment names; kept loaded for the rest of the process.
Calls load() {
  Calls calls;
  calls.loaded = pc::loadLibrary(ZORAVEL_SQLITE_FILE, [&](void* handle) {
    bool all = true;
#define ZORAVEL_SQLITE_FIND(name) all = pc::findCall(handle, #name, calls.name) && all;
    ZORAVEL_SQLITE_CALLS(ZORAVEL_SQLITE_FIND)
#undef ZORAVEL_SQLITE_FIND
    // Before the library starts: no count of the memory it takes, which would have every
    // allocation of every thread wait on one lock (the archive's fill writes from several).
    using Config = int (*)(int, ...);
    if (auto config = reinterpret_cast<Config>(::dlsym(handle, "sqlite3_config")))
      config(SQLITE_CONFIG_MEMSTATUS, 0);
    return all;
  });
  return calls;
}

const Calls& loadedCalls() {
  static const Calls calls = load();
  return calls;
}

// Only reached once sqliteLibraryLoaded() said yes: the archive checks it before it opens.
const Calls& calls() {
  return pc::checkedCalls(loadedCalls(), ZORAVEL_SQLITE_FILE);
}

}  // namespace

bool sqliteLibraryInstalled() {
  return ::access(ZORAVEL_SQLITE_FILE, R_OK) == 0;
}

bool sqliteLibraryLoaded() {
  return loadedCalls().loaded;
}

}  // namespace pc::database

using pc::database::calls;

extern "C" {

int sqlite3_bind_blob(sqlite3_stmt* a, int b, const void* c, int d, void (*e)(void*)) {
  return calls().sqlite3_bind_blob(a, b, c, d, e);
}

int sqlite3_bind_int64(sqlite3_stmt* a, int b, sqlite3_int64 c) {
  return calls().sqlite3_bind_int64(a, b, c);
}

int sqlite3_bind_null(sqlite3_stmt* a, int b) {
  return calls().sqlite3_bind_null(a, b);
}

int sqlite3_bind_text(sqlite3_stmt* a, int b, const char* c, int d, void (*e)(void*)) {
  return calls().sqlite3_bind_text(a, b, c, d, e);
}

int sqlite3_busy_timeout(sqlite3* a, int b) {
  return calls().sqlite3_busy_timeout(a, b);
}

int sqlite3_changes(sqlite3* a) {
  return calls().sqlite3_changes(a);
}

int sqlite3_clear_bindings(sqlite3_stmt* a) {
  return calls().sqlite3_clear_bindings(a);
}

int sqlite3_close(sqlite3* a) {
  return calls().sqlite3_close(a);
}

int sqlite3_close_v2(sqlite3* a) {
  return calls().sqlite3_close_v2(a);
}

const void* sqlite3_column_blob(sqlite3_stmt* a, int b) {
  return calls().sqlite3_column_blob(a, b);
}

int sqlite3_column_bytes(sqlite3_stmt* a, int b) {
  return calls().sqlite3_column_bytes(a, b);
}

sqlite3_int64 sqlite3_column_int64(sqlite3_stmt* a, int b) {
  return calls().sqlite3_column_int64(a, b);
}

int sqlite3_column_type(sqlite3_stmt* a, int b) {
  return calls().sqlite3_column_type(a, b);
}

const char* sqlite3_errmsg(sqlite3* a) {
  return calls().sqlite3_errmsg(a);
}

int sqlite3_exec(sqlite3* a, const char* b, int (*c)(void*, int, char**, char**), void* d,
                 char** e) {
  return calls().sqlite3_exec(a, b, c, d, e);
}

int sqlite3_finalize(sqlite3_stmt* a) {
  return calls().sqlite3_finalize(a);
}

sqlite3_int64 sqlite3_last_insert_rowid(sqlite3* a) {
  return calls().sqlite3_last_insert_rowid(a);
}

int sqlite3_open_v2(const char* a, sqlite3** b, int c, const char* d) {
  return calls().sqlite3_open_v2(a, b, c, d);
}

int sqlite3_prepare_v2(sqlite3* a, const char* b, int c, sqlite3_stmt** d, const char** e) {
  return calls().sqlite3_prepare_v2(a, b, c, d, e);
}

int sqlite3_reset(sqlite3_stmt* a) {
  return calls().sqlite3_reset(a);
}

int sqlite3_step(sqlite3_stmt* a) {
  return calls().sqlite3_step(a);
}

}  // extern "C"
