#include "reader/shared/workfiles/sequential_file.h"

#include "pc/files/file_error.h"
#include "pc/files/files.h"

namespace reader {

SequentialFile::SequentialFile(const std::string& path, std::size_t pieceSize)
    : file_(std::in_place, path), pieceSize_(pieceSize), pending_(pieceSize + pieceSize / 4) {}

SequentialFile::~SequentialFile() {
  if (!file_) return;
  try {
    flush();
  } catch (const pc::FileError&) {
    // Leaving by an exception already: that one is the one reported.
  }
}

void SequentialFile::write(std::string_view bytes) {
  pending_ += bytes;
  if (pending_.size() >= pieceSize_) flush();
}

void SequentialFile::flush() {
  if (pending_.empty() || !file_) return;
  file_->write(pending_.view());
  flushed_ += pending_.size();
  pending_.clear();
}

void SequentialFile::close() {
  if (!file_) return;
  flush();
  file_->close();
  file_.reset();
}

}  // namespace reader
