// A WAV file that grows utterance after utterance and is a valid file after each one.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "pc/speech/audio_output.h"

namespace pc {

class WavFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class WavFile : public AudioOutput {
 public:
  // Opens `path` for 16-bit mono PCM at `sampleRate`. A missing or empty file is
  // started; a WAV of the same format is continued after its last sample. Any other
  // file is refused, and a link too.
  WavFile(const std::string& path, int sampleRate);
  ~WavFile() override;
  WavFile(const WavFile&) = delete;
  WavFile& operator=(const WavFile&) = delete;

  bool write(const std::int16_t* samples, std::size_t count) override;
  bool finishUtterance() override;  // writes the sizes into the header

  std::uint32_t dataBytes() const { return dataBytes_; }

  static constexpr std::uint32_t kHeaderBytes = 44;

 private:
  void continueExisting(std::uint64_t fileSize);
  bool writeAt(std::uint64_t offset, const char* data, std::size_t bytes);

  std::string path_;
  int sampleRate_;
  int fd_ = -1;
  std::uint32_t dataBytes_ = 0;
};

}  // namespace pc
