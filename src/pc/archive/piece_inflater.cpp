/*
 * Inflates raw deflate data in pieces through ISA-L, whose calls are looked up on first use and
 * kept for the life of the process. loaded() must be true before an object is made, since the
 * constructor already calls the library. For each entry the caller restarts, gives packed bytes
 * and inflates until the stream has ended. The position and the running check value live in one
 * stream state.
 */
#include "pc/archive/piece_inflater.h"

#include <isa-l/igzip_lib.h>

#include "pc/library_call.h"

namespace pc::archive::detail {
namespace {

struct Calls {
  decltype(&::isal_inflate_init) init = nullptr;
  decltype(&::isal_inflate) inflate = nullptr;
};

Calls load() {
  Calls calls;
  const bool all = pc::loadLibrary(ZORAVEL_ISAL_SONAME, [&](void* handle) {
    const bool init = pc::findCall(handle, "isal_inflate_init", calls.init);
    return pc::findCall(handle, "isal_inflate", calls.inflate) && init;
  });
  // Both calls or neither: loaded() tests only `inflate`, so a half-filled table must not remain.
  if (!all) calls = Calls{};
  return calls;
}

const Calls& calls() {
  static const Calls loaded = load();
  return loaded;
}

}  // namespace

struct PieceInflater::State {
  inflate_state stream;
};

bool PieceInflater::loaded() {
  return calls().inflate != nullptr;
}

PieceInflater::PieceInflater() : state_(std::make_unique<State>()) {
  restart();
}

PieceInflater::~PieceInflater() = default;

// The flag is set after init because init clears it.
void PieceInflater::restart() {
  calls().init(&state_->stream);
  // A raw stream, the check value a ZIP entry records kept as the bytes come out.
  state_->stream.crc_flag = ISAL_GZIP_NO_HDR;
}

void PieceInflater::give(const unsigned char* packed, std::size_t size) {
  state_->stream.next_in = const_cast<unsigned char*>(packed);
  state_->stream.avail_in = static_cast<std::uint32_t>(size);
}

std::size_t PieceInflater::untaken() const {
  return state_->stream.avail_in;
}

std::ptrdiff_t PieceInflater::inflate(unsigned char* out, std::size_t room) {
  inflate_state& stream = state_->stream;
  stream.next_out = out;
  stream.avail_out = static_cast<std::uint32_t>(room);
  if (calls().inflate(&stream) != ISAL_DECOMP_OK) return -1;
  // The bytes written are the room less what is left of it: 4096 with 96 left gives 4000.
  return static_cast<std::ptrdiff_t>(room - stream.avail_out);
}

bool PieceInflater::ended() const {
  return state_->stream.block_state == ISAL_BLOCK_FINISH;
}

std::uint32_t PieceInflater::checkValue() const {
  return state_->stream.crc;
}

}  // namespace pc::archive::detail
