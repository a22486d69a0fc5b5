#include "mailstore/index_feed.h"

#include <utility>

#include "pc/text/text_fold.h"

namespace mailstore {

namespace {
// Messages handed over at a time, and batches that may wait: enough that the threads
// seldom wake each other, few enough that the texts waiting stay under a megabyte.
constexpr std::size_t kBatch = 64;
constexpr std::size_t kWaitingBatches = 4;
}  // namespace

void runIndexed(Statement& statement, const IndexedText& t) {
  auto folded = [](const std::string& text, bool utf8) {
    return utf8 ? pc::foldedUtf8(text) : pc::foldedCp437(text);
  };
  statement.bind(1, t.id)
      .bind(2, folded(t.subject, t.subjectUtf8))
      .bind(3, folded(t.sender, t.senderUtf8))
      .bind(4, folded(t.body, t.bodyUtf8));
  statement.run();
}

IndexFeed::IndexFeed(Database& index)
    : index_(index),
      insert_(index.prepare(
          "INSERT INTO message_text(rowid, subject, sender, body) VALUES(?1, ?2, ?3, ?4)")),
      thread_([this] { run(); }) {}

IndexFeed::~IndexFeed() {
  {
    std::lock_guard lock(mutex_);
    waiting_.clear();
  }
  stop();
}

void IndexFeed::add(IndexedText text) {
  batch_.push_back(std::move(text));
  if (batch_.size() < kBatch) return;
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return waiting_.size() < kWaitingBatches || failure_; });
  if (failure_) {
    lock.unlock();
    throwFailure();
  }
  waiting_.push_back(std::exchange(batch_, {}));
  changed_.notify_all();
}

void IndexFeed::finish() {
  {
    std::lock_guard lock(mutex_);
    if (!batch_.empty()) waiting_.push_back(std::exchange(batch_, {}));
    flushAtEnd_ = true;
  }
  stop();
  throwFailure();
}

void IndexFeed::stop() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void IndexFeed::throwFailure() {
  std::lock_guard lock(mutex_);
  if (failure_) std::rethrow_exception(failure_);
}

void IndexFeed::run() {
  try {
    for (;;) {
      std::vector<IndexedText> batch;
      {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return !waiting_.empty() || closed_; });
        if (waiting_.empty() && flushAtEnd_) {
          lock.unlock();
          // The words the index gathered in memory are written out here, beside the other
          // parts, not one part after the other at the commit: the index writes them
          // out at a savepoint.
          index_.exec("SAVEPOINT gathered");
          index_.exec("RELEASE gathered");
          lock.lock();
        }
        if (waiting_.empty()) return;
        batch = std::move(waiting_.front());
        waiting_.pop_front();
      }
      changed_.notify_all();
      for (const IndexedText& t : batch) runIndexed(insert_, t);
    }
  } catch (...) {
    std::lock_guard lock(mutex_);
    failure_ = std::current_exception();
    changed_.notify_all();
  }
}

}  // namespace mailstore
