#include "pc/speech/sound_device.h"

#include <pcaudiolib/audio.h>

namespace pc {

namespace {

audio_object* openObject(const std::string& device, int sampleRate, std::string& error) {
  audio_object* object =
      create_audio_device_object(device.empty() ? nullptr : device.c_str(), "zoravel", "Speech");
  if (object == nullptr) {
    error = "no sound output";
    return nullptr;
  }
  int result = audio_object_open(object, AUDIO_OBJECT_FORMAT_S16LE,
                                 static_cast<std::uint32_t>(sampleRate), 1);
  if (result != 0) {
    error = std::string("no sound output: ") + audio_object_strerror(object, result);
    audio_object_destroy(object);
    return nullptr;
  }
  return object;
}

}  // namespace

std::unique_ptr<SoundDevice> SoundDevice::open(const std::string& device, int sampleRate,
                                               std::string& error) {
  audio_object* object = openObject(device, sampleRate, error);
  if (object == nullptr) return nullptr;
  return std::unique_ptr<SoundDevice>(new SoundDevice(object, device, sampleRate));
}

SoundDevice::~SoundDevice() {
  audio_object_close(object_);
  audio_object_destroy(object_);
}

// A sound server that went away and came back breaks the stream; one new start is tried.
bool SoundDevice::reopen() {
  std::string error;
  audio_object* fresh = openObject(device_, sampleRate_, error);
  if (fresh == nullptr) return false;
  audio_object_close(object_);
  audio_object_destroy(object_);
  object_ = fresh;
  return true;
}

bool SoundDevice::write(const std::int16_t* samples, std::size_t count) {
  std::size_t bytes = count * sizeof(std::int16_t);
  bool written = audio_object_write(object_, samples, bytes) == 0 ||
                 (reopen() && audio_object_write(object_, samples, bytes) == 0);
  if (written) clock_.handedOver(count, Clock::now());
  return written;
}

void SoundDevice::discardQueued() {
  audio_object_flush(object_);
  clock_.dropped(Clock::now());
}

bool SoundDevice::finishUtterance() {
  return audio_object_drain(object_) == 0;
}

}  // namespace pc
