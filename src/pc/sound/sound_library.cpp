/*
 * Loads pcaudiolib at run time and forwards playback to it through function pointers. load()
 * resolves all of them or returns nothing, so the other methods call them unchecked. An output
 * from openOutput() goes through write() and drain(), then must be given to closeOutput() while
 * this object still exists.
 */
#include "pc/sound/sound_library.h"

#include <dlfcn.h>
#include <pcaudiolib/audio.h>

#include "pc/library_call.h"

namespace pc {

// The types come from the library's header through decltype, which needs no linking against it.
struct SoundLibrary::Calls {
  decltype(&create_audio_device_object) create;
  decltype(&audio_object_open) open;
  decltype(&audio_object_write) write;
  decltype(&audio_object_drain) drain;
  decltype(&audio_object_close) close;
  decltype(&audio_object_destroy) destroy;
};

// Kept mapped once loaded: sound clients start threads and exit handlers that must not
// outlive their code.
std::unique_ptr<SoundLibrary> SoundLibrary::load(const char* fileName) {
  void* handle = ::dlopen(fileName, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (handle == nullptr) return nullptr;
  auto calls = std::make_unique<Calls>();
  if (!pc::findCall(handle, "create_audio_device_object", calls->create) ||
      !pc::findCall(handle, "audio_object_open", calls->open) ||
      !pc::findCall(handle, "audio_object_write", calls->write) ||
      !pc::findCall(handle, "audio_object_drain", calls->drain) ||
      !pc::findCall(handle, "audio_object_close", calls->close) ||
      !pc::findCall(handle, "audio_object_destroy", calls->destroy)) {
    ::dlclose(handle);
    return nullptr;
  }
  return std::unique_ptr<SoundLibrary>(new SoundLibrary(handle, std::move(calls)));
}

SoundLibrary::SoundLibrary(void* handle, std::unique_ptr<Calls> calls)
    : handle_(handle), calls_(std::move(calls)) {}

// Gives up the handle; RTLD_NODELETE in load() leaves the code mapped.
SoundLibrary::~SoundLibrary() {
  ::dlclose(handle_);
}

audio_object* SoundLibrary::openOutput(const char* name, const char* description,
                                       unsigned sampleRate) const {
  audio_object* output = calls_->create(nullptr, name, description);
  if (output == nullptr) return nullptr;
  // Zero means success here and in write(). An output that fails to open still has to be
  // destroyed.
  if (calls_->open(output, AUDIO_OBJECT_FORMAT_S16LE, sampleRate, 1) == 0) return output;
  closeOutput(output);
  return nullptr;
}

bool SoundLibrary::write(audio_object* output, const void* data, std::size_t bytes) const {
  return calls_->write(output, data, bytes) == 0;
}

void SoundLibrary::drain(audio_object* output) const {
  calls_->drain(output);
}

// The order matters: destroy ends the object that close works on.
void SoundLibrary::closeOutput(audio_object* output) const {
  calls_->close(output);
  calls_->destroy(output);
}

}  // namespace pc
