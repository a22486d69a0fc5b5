#include "pc/speech/dispatcher_speech.h"

#include <poll.h>
#include <speech-dispatcher/libspeechd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <mutex>

#include "pc/speech/shared_library.h"
#include "pc/speech/speech_trace.h"

namespace pc {

namespace {

constexpr const char* kLibraryName = "libspeechd.so.2";
// While a text is spoken the connection is looked at this often: a service that went
// away sends no end.
constexpr auto kAliveCheck = std::chrono::milliseconds(200);

template <class Function>
Function* entry(const SharedLibrary& library, const char* name) {
  return reinterpret_cast<Function*>(library.symbol(name));
}

// The library's first sentence, without its "Error: ".
std::string shortReason(const char* text) {
  std::string why = text == nullptr ? "" : text;
  if (why.starts_with("Error: ")) why.erase(0, 7);
  std::size_t end = why.find(". ");
  if (end != std::string::npos) why.resize(end);
  while (!why.empty() && (why.back() == '\n' || why.back() == '.' || why.back() == ' '))
    why.pop_back();
  for (char& c : why)
    if (c == '\n' || c == '\r') c = ' ';
  return why.empty() ? "cannot be reached" : why;
}

}  // namespace

struct DispatcherSpeech::Library {
  std::unique_ptr<SharedLibrary> image;
  decltype(spd_open2)* open = nullptr;
  decltype(spd_close)* close = nullptr;
  decltype(spd_say)* say = nullptr;
  decltype(spd_cancel)* cancel = nullptr;
  decltype(spd_set_notification_on)* notify = nullptr;
  decltype(spd_set_language)* setLanguage = nullptr;
  decltype(spd_get_language)* getLanguage = nullptr;
  decltype(spd_set_voice_type)* setVoiceType = nullptr;
  decltype(spd_set_volume)* setVolume = nullptr;
  decltype(spd_set_voice_pitch)* setPitch = nullptr;
  decltype(spd_set_voice_rate)* setRate = nullptr;

  static std::unique_ptr<Library> load() {
    auto library = std::make_unique<Library>();
    library->image = SharedLibrary::openSystem(kLibraryName);
    if (!library->image) return nullptr;
    const SharedLibrary& image = *library->image;
    library->open = entry<decltype(spd_open2)>(image, "spd_open2");
    library->close = entry<decltype(spd_close)>(image, "spd_close");
    library->say = entry<decltype(spd_say)>(image, "spd_say");
    library->cancel = entry<decltype(spd_cancel)>(image, "spd_cancel");
    library->notify = entry<decltype(spd_set_notification_on)>(image, "spd_set_notification_on");
    library->setLanguage = entry<decltype(spd_set_language)>(image, "spd_set_language");
    library->getLanguage = entry<decltype(spd_get_language)>(image, "spd_get_language");
    library->setVoiceType = entry<decltype(spd_set_voice_type)>(image, "spd_set_voice_type");
    library->setVolume = entry<decltype(spd_set_volume)>(image, "spd_set_volume");
    library->setPitch = entry<decltype(spd_set_voice_pitch)>(image, "spd_set_voice_pitch");
    library->setRate = entry<decltype(spd_set_voice_rate)>(image, "spd_set_voice_rate");
    bool complete = library->open && library->close && library->say && library->cancel &&
                    library->notify && library->setLanguage && library->getLanguage &&
                    library->setVoiceType && library->setVolume && library->setPitch &&
                    library->setRate;
    return complete ? std::move(library) : nullptr;
  }
};

// The texts spoken to their end or cancelled, as the library's thread reports them; the
// notifications carry no connection, so there is one of these a process.
struct DispatcherSpeech::Waiting {
  std::mutex guard;
  std::condition_variable changed;
  std::map<std::size_t, bool> finished;  // each text's id: true when it was cancelled
  long long speaking = -1;               // the text being waited for
  bool cancelWanted = false;

  static Waiting& one() {
    static Waiting waiting;
    return waiting;
  }
  static void finish(std::size_t message, std::size_t, SPDNotificationType how) {
    Waiting& w = one();
    std::lock_guard lock(w.guard);
    w.finished[message] = how == SPD_EVENT_CANCEL;
    w.changed.notify_all();
  }
};

std::unique_ptr<DispatcherSpeech> DispatcherSpeech::connect(const std::string& client,
                                                            std::string& why) {
  std::unique_ptr<Library> library = Library::load();
  if (!library) {
    why = std::string(kLibraryName) + " is not installed";
    return nullptr;
  }
  char* error = nullptr;
  SPDConnection* connection =
      library->open(client.c_str(), "main", nullptr, SPD_MODE_THREADED, nullptr, 1, &error);
  if (connection == nullptr) {
    why = shortReason(error);
    std::free(error);
    return nullptr;
  }
  std::free(error);
  connection->callback_end = Waiting::finish;
  connection->callback_cancel = Waiting::finish;
  library->notify(connection, SPD_END);
  library->notify(connection, SPD_CANCEL);
  return std::unique_ptr<DispatcherSpeech>(new DispatcherSpeech(std::move(library), connection));
}

DispatcherSpeech::DispatcherSpeech(std::unique_ptr<Library> library, void* connection)
    : library_(std::move(library)), connection_(connection) {}

DispatcherSpeech::~DispatcherSpeech() {
  library_->close(static_cast<SPDConnection*>(connection_));
}

DispatcherSpeech::Said DispatcherSpeech::say(const std::string& text) {
  auto* connection = static_cast<SPDConnection*>(connection_);
  Waiting& w = Waiting::one();
  {
    std::lock_guard lock(w.guard);
    if (w.cancelWanted) return Said::kStopped;
  }
  int message = library_->say(connection, SPD_TEXT, text.c_str());
  speechTraceMark("text handed over");
  if (message < 0) return Said::kFailed;
  auto id = static_cast<std::size_t>(message);
  bool cancelCame;
  {
    std::lock_guard lock(w.guard);
    w.speaking = message;
    cancelCame = w.cancelWanted;
  }
  // A cancel that came while the text was on its way had nothing to drop yet. The
  // library is never called with the lock held: its thread takes the lock to report.
  if (cancelCame) library_->cancel(connection);
  std::unique_lock lock(w.guard);
  bool alive = true;
  while (!w.finished.contains(id) && alive) {
    if (w.changed.wait_for(lock, kAliveCheck) == std::cv_status::timeout) {
      pollfd socket{.fd = connection->socket, .events = 0, .revents = 0};
      alive = ::poll(&socket, 1, 0) == 0;
    }
  }
  bool cancelled = alive && w.finished[id];
  w.finished.erase(id);
  w.speaking = -1;
  if (!alive) return Said::kFailed;
  if (!cancelled) return Said::kSpoken;
  return w.cancelWanted ? Said::kStopped : Said::kInterrupted;
}

void DispatcherSpeech::cancel() {
  Waiting& w = Waiting::one();
  bool speaking;
  {
    std::lock_guard lock(w.guard);
    w.cancelWanted = true;
    speaking = w.speaking >= 0;
  }
  if (speaking) library_->cancel(static_cast<SPDConnection*>(connection_));
}

void DispatcherSpeech::setLanguage(const std::string& language) {
  auto* connection = static_cast<SPDConnection*>(connection_);
  if (language.empty()) {
    if (usersLanguage_ && !usersLanguage_->empty())
      library_->setLanguage(connection, usersLanguage_->c_str());
    return;
  }
  if (!usersLanguage_) {
    char* own = library_->getLanguage(connection);
    usersLanguage_ = own == nullptr ? std::string() : std::string(own);
    std::free(own);
  }
  library_->setLanguage(connection, language.c_str());
}

void DispatcherSpeech::setVoice(const DispatcherVoice& voice) {
  auto* connection = static_cast<SPDConnection*>(connection_);
  library_->setVoiceType(connection, voice.female ? SPD_FEMALE1 : SPD_MALE1);
  library_->setVolume(connection, voice.volume);
  library_->setPitch(connection, voice.pitch);
  library_->setRate(connection, voice.rate);
}

}  // namespace pc
