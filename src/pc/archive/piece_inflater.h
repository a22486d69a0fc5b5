// Inflating a deflated entry a piece at a time with the fastest streaming inflater the
// system has, loaded at run time by the unpacking job only, like libzip: the job's memory
// stays a few hundred kilobytes whatever the size of the entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace pc::archive::detail {

class PieceInflater {
 public:
  // False when the inflater is not installed: entries then stream through libzip.
  static bool loaded();

  PieceInflater();
  ~PieceInflater();
  PieceInflater(const PieceInflater&) = delete;
  PieceInflater& operator=(const PieceInflater&) = delete;

  // Ready for the next entry's packed bytes.
  void restart();
  // Packed bytes to inflate next; they stay where they are until all are taken.
  void give(const unsigned char* packed, std::size_t size);
  // How many of the bytes given are not taken yet.
  std::size_t untaken() const;
  // Inflates into `out`, at most `room` bytes: how many it gave, or -1 when the packed
  // bytes are not a deflated stream.
  std::ptrdiff_t inflate(unsigned char* out, std::size_t room);
  // The stream's last block is inflated and every byte of it given out.
  bool ended() const;
  // The ZIP check value of every byte given out since the restart.
  std::uint32_t checkValue() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace pc::archive::detail
