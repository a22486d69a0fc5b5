// The sound output library, loaded when the first tone is played rather than at start:
// it pulls in a whole sound server's client stack that a silent session never needs.
#pragma once

#include <cstddef>
#include <memory>

struct audio_object;

namespace pc {

class SoundLibrary {
 public:
  // The installed library under its versioned name.
  static constexpr const char* kFileName = "libpcaudio.so.0";

  // Nothing when the library is missing or lacks one of the calls the tones use.
  static std::unique_ptr<SoundLibrary> load(const char* fileName = kFileName);
  ~SoundLibrary();
  SoundLibrary(const SoundLibrary&) = delete;
  SoundLibrary& operator=(const SoundLibrary&) = delete;

  // A mono 16-bit output at `sampleRate`, or nullptr when the machine has none.
  audio_object* openOutput(const char* name, const char* description, unsigned sampleRate) const;
  bool write(audio_object* output, const void* data, std::size_t bytes) const;
  void drain(audio_object* output) const;
  void closeOutput(audio_object* output) const;

 private:
  struct Calls;
  SoundLibrary(void* handle, std::unique_ptr<Calls> calls);

  void* handle_;
  std::unique_ptr<Calls> calls_;
};

}  // namespace pc
