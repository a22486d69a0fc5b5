// A speech-dispatcher of the test's own: its configuration, runtime folder and socket
// inside the test folder, no sound card, and one output module, the generic one, whose
// command writes each text it is given, with its language and voice, to a log, takes a
// while as speaking would, and then writes "end". A text cancelled while it is spoken has no end.
//
//   e2e::SpeechService service(folder.path());
//   ASSERT_TRUE(service.start());
//   env.emplace_back("SPEECHD_ADDRESS", service.address());
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace e2e {

struct Heard {
  std::string language;  // as the service named it to the module
  std::string text;
  std::string voice;   // rate, pitch and volume as the service gave them to the module
  bool ended = false;  // spoken to its end, not cancelled
};

class SpeechService {
 public:
  explicit SpeechService(const std::filesystem::path& folder, double secondsPerText = 0.25);
  ~SpeechService();  // ends the service
  SpeechService(const SpeechService&) = delete;
  SpeechService& operator=(const SpeechService&) = delete;

  // Starts it and waits for its socket; false when it did not come up (its log says why).
  bool start();
  // The value of SPEECHD_ADDRESS that reaches it.
  std::string address() const { return "unix_socket:" + socket_.string(); }
  // What it was given so far, in order.
  std::vector<Heard> heard() const;
  std::string serviceLog() const;

 private:
  std::filesystem::path folder_, socket_, said_;
  int pid_ = 0;
};

}  // namespace e2e
