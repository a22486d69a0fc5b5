// The user's own speech service, speech-dispatcher, through its C library. The library
// is loaded only when this is used, so the speaking tool stays small for the own engine.
// One connection a process: the library's notifications name no connection.
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace pc {

// Values in speech-dispatcher's own ranges (-100 to 100), for a user who set ours.
struct DispatcherVoice {
  bool female = false;
  int volume = 0, pitch = 0, rate = 0;
};

class DispatcherSpeech {
 public:
  // Connects as `client` (the library starts the service when it is not running and may
  // be started). Nothing, and `why` in one line, when it cannot be reached.
  static std::unique_ptr<DispatcherSpeech> connect(const std::string& client, std::string& why);
  ~DispatcherSpeech();
  DispatcherSpeech(const DispatcherSpeech&) = delete;
  DispatcherSpeech& operator=(const DispatcherSpeech&) = delete;

  enum class Said {
    kSpoken,
    kStopped,      // by cancel()
    kInterrupted,  // by the service: a message of a higher priority came (a screen reader's)
    kFailed,       // refused, or the service went away
  };
  // Hands over a UTF-8 text at the priority of text, which the messages of a screen
  // reader go before, and waits until it has been spoken or cancelled.
  Said say(const std::string& text);
  // From any thread: what is being spoken and what waits is dropped, and say() returns;
  // a say() after it speaks nothing.
  void cancel();
  // The language of the texts after it ("es"); empty: the user's own again.
  void setLanguage(const std::string& language);
  void setVoice(const DispatcherVoice& voice);

  struct Library;
  struct Waiting;

 private:
  DispatcherSpeech(std::unique_ptr<Library> library, void* connection);
  std::unique_ptr<Library> library_;
  void* connection_;
  std::optional<std::string> usersLanguage_;  // read when a language voice first replaces it
};

}  // namespace pc
