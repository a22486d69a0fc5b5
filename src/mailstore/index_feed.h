// The full-text index filled from a thread of its own while the messages are written: its
// word splitting and merging take about as long as the rest of a fill, and the index is a
// file of its own with its own connection, so the two run side by side.
#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "mailstore/database.h"

namespace mailstore {

// A message's text for the index, under the message's id: each part as the packet stored
// it, CP437 unless marked UTF-8.
struct IndexedText {
  long long id = 0;
  std::string subject, sender, body;
  bool subjectUtf8 = false, senderUtf8 = false, bodyUtf8 = false;
};

// Runs `statement` (the id ?1, then subject, sender and body) with the text folded the one
// way every search folds: letter case and accents aside, in UTF-8 as the tokenizer reads
// it, a CP437 zero byte a blank and its line separator a line end.
void runIndexed(Statement& statement, const IndexedText& text);

class IndexFeed {
 public:
  // Writes into `index`, inside the transaction its caller holds open there.
  explicit IndexFeed(Database& index);
  // Stops the thread; what it had not written is dropped with the transaction.
  ~IndexFeed();
  IndexFeed(const IndexFeed&) = delete;
  IndexFeed& operator=(const IndexFeed&) = delete;

  // Waits while the thread is far behind; a failure of the thread is thrown here.
  void add(IndexedText text);
  // Waits until all is written; a failure of the thread is thrown here.
  void finish();

 private:
  void run();
  void stop();
  void throwFailure();

  Database& index_;
  Statement insert_;
  std::vector<IndexedText> batch_;  // gathered here, handed over whole
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::vector<IndexedText>> waiting_;
  bool closed_ = false;
  bool flushAtEnd_ = false;  // finish() asked for it all: what is gathered is written out
  std::exception_ptr failure_;
  std::thread thread_;
};

}  // namespace mailstore
