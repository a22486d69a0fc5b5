#include "pc/speech/wav_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <limits>

namespace pc {

namespace {

void putLittle(char* at, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) at[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::array<char, WavFile::kHeaderBytes> header(int sampleRate, std::uint32_t dataBytes) {
  std::array<char, WavFile::kHeaderBytes> h{};
  std::memcpy(&h[0], "RIFF", 4);
  putLittle(&h[4], 36 + dataBytes, 4);
  std::memcpy(&h[8], "WAVEfmt ", 8);
  putLittle(&h[16], 16, 4);  // format chunk size
  putLittle(&h[20], 1, 2);   // PCM
  putLittle(&h[22], 1, 2);   // mono
  putLittle(&h[24], static_cast<std::uint32_t>(sampleRate), 4);
  putLittle(&h[28], static_cast<std::uint32_t>(sampleRate) * 2, 4);
  putLittle(&h[32], 2, 2);   // bytes per sample frame
  putLittle(&h[34], 16, 2);  // bits per sample
  std::memcpy(&h[36], "data", 4);
  putLittle(&h[40], dataBytes, 4);
  return h;
}

constexpr std::uint32_t kMaxDataBytes = std::numeric_limits<std::uint32_t>::max() - 64;

}  // namespace

WavFile::WavFile(const std::string& path, int sampleRate) : path_(path), sampleRate_(sampleRate) {
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
  struct stat st {};
  if (fd_ < 0 || ::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    int error = errno;
    if (fd_ >= 0) ::close(fd_);
    throw WavFileError("cannot write " + path + ": " + std::strerror(error));
  }
  if (st.st_size > 0) {
    continueExisting(static_cast<std::uint64_t>(st.st_size));
    return;
  }
  auto h = header(sampleRate_, 0);
  if (!writeAt(0, h.data(), h.size())) {
    ::close(fd_);
    throw WavFileError("cannot write " + path_);
  }
}

WavFile::~WavFile() {
  ::close(fd_);
}

void WavFile::continueExisting(std::uint64_t fileSize) {
  std::array<char, kHeaderBytes> found{};
  auto expected = header(sampleRate_, 0);
  bool sameFormat = ::pread(fd_, found.data(), found.size(), 0) == kHeaderBytes &&
                    std::memcmp(&found[0], "RIFF", 4) == 0 &&
                    std::memcmp(&found[8], &expected[8], 32) == 0 &&
                    std::memcmp(&found[36], "data", 4) == 0;
  if (!sameFormat) {
    ::close(fd_);
    throw WavFileError("not a WAV file of this engine: " + path_);
  }
  // The file's size tells how much audio it holds, whatever an interrupted run left
  // in the header.
  std::uint64_t held = std::min<std::uint64_t>(fileSize - kHeaderBytes, kMaxDataBytes);
  dataBytes_ = static_cast<std::uint32_t>(held & ~1ULL);
  finishUtterance();
}

bool WavFile::writeAt(std::uint64_t offset, const char* data, std::size_t bytes) {
  while (bytes > 0) {
    ssize_t n = ::pwrite(fd_, data, bytes, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    offset += static_cast<std::uint64_t>(n);
    bytes -= static_cast<std::size_t>(n);
  }
  return true;
}

bool WavFile::write(const std::int16_t* samples, std::size_t count) {
  std::uint64_t bytes = static_cast<std::uint64_t>(count) * 2;
  if (dataBytes_ + bytes > kMaxDataBytes) return false;
  std::string block(bytes, '\0');
  for (std::size_t i = 0; i < count; ++i)
    putLittle(&block[2 * i], static_cast<std::uint16_t>(samples[i]), 2);
  // Straight to the file, as a sound card would play it: a reader of the file sees
  // the utterance begin as soon as it is synthesised.
  if (!writeAt(kHeaderBytes + dataBytes_, block.data(), block.size())) return false;
  dataBytes_ += static_cast<std::uint32_t>(bytes);
  return true;
}

bool WavFile::finishUtterance() {
  auto h = header(sampleRate_, dataBytes_);
  return writeAt(0, h.data(), h.size());
}

}  // namespace pc
