#include "pc/speech/wav_file.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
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
  std::error_code ec;
  std::uint64_t size = std::filesystem::exists(path, ec) ? std::filesystem::file_size(path, ec) : 0;
  if (ec) throw WavFileError("cannot read " + path + ": " + ec.message());
  if (size == 0)
    start();
  else
    continueExisting(size);
}

void WavFile::start() {
  std::ofstream(path_, std::ios::binary | std::ios::trunc);
  file_.open(path_, std::ios::in | std::ios::out | std::ios::binary);
  if (!file_) throw WavFileError("cannot write " + path_);
  auto h = header(sampleRate_, 0);
  file_.write(h.data(), h.size());
  file_.flush();
  if (!file_) throw WavFileError("cannot write " + path_);
}

void WavFile::continueExisting(std::uint64_t fileSize) {
  file_.open(path_, std::ios::in | std::ios::out | std::ios::binary);
  std::array<char, kHeaderBytes> found{};
  if (!file_ || !file_.read(found.data(), found.size()))
    throw WavFileError("not a WAV file of this engine: " + path_);
  auto expected = header(sampleRate_, 0);
  bool sameFormat = std::memcmp(&found[0], "RIFF", 4) == 0 &&
                    std::memcmp(&found[8], &expected[8], 32) == 0 &&
                    std::memcmp(&found[36], "data", 4) == 0;
  if (!sameFormat) throw WavFileError("not a WAV file of this engine: " + path_);
  // The file's size tells how much audio it holds, whatever an interrupted run left
  // in the header.
  std::uint64_t held = std::min<std::uint64_t>(fileSize - kHeaderBytes, kMaxDataBytes);
  dataBytes_ = static_cast<std::uint32_t>(held & ~1ULL);
  file_.seekp(kHeaderBytes + dataBytes_);
  finishUtterance();
}

bool WavFile::write(const std::int16_t* samples, std::size_t count) {
  std::uint64_t bytes = static_cast<std::uint64_t>(count) * 2;
  if (dataBytes_ + bytes > kMaxDataBytes) return false;
  std::string block(bytes, '\0');
  for (std::size_t i = 0; i < count; ++i)
    putLittle(&block[2 * i], static_cast<std::uint16_t>(samples[i]), 2);
  // Straight to the file, as a sound card would play it: a reader of the file sees
  // the utterance begin as soon as it is synthesised.
  file_.write(block.data(), static_cast<std::streamsize>(block.size()));
  file_.flush();
  if (!file_) return false;
  dataBytes_ += static_cast<std::uint32_t>(bytes);
  return true;
}

bool WavFile::finishUtterance() {
  auto h = header(sampleRate_, dataBytes_);
  std::streampos end = file_.tellp();
  file_.seekp(0);
  file_.write(h.data(), h.size());
  file_.seekp(end);
  file_.flush();
  return static_cast<bool>(file_);
}

}  // namespace pc
