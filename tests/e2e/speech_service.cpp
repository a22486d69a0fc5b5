/*
 * Runs a private speech-dispatcher whose module calls a shell script instead of a synthesizer, and
 * reads back what it was given. The constructor writes the configuration and the script, start()
 * launches the service on them, and the destructor ends it. The script appends to one log file,
 * which heard() parses afresh at each call, so a test can poll it while the service runs.
 */
#include "e2e/speech_service.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>

#include "e2e/speaking_folder.h"
#include "support/headless.h"

extern char** environ;

namespace e2e {

namespace fs = std::filesystem;

namespace {

void writeFile(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace

SpeechService::SpeechService(const fs::path& folder, double secondsPerText)
    : folder_(folder / "speech-service"),
      socket_(folder_ / "run" / "speechd.sock"),
      said_(folder_ / "heard.log") {
  fs::create_directories(folder_ / "conf" / "modules");
  fs::create_directories(folder_ / "home");
  fs::create_directories(folder_ / "run");
  fs::permissions(folder_ / "run", fs::perms::owner_all);
  // No sound card: the sound output goes nowhere, the module's command does the work.
  writeFile(folder_ / "home" / ".asoundrc", "pcm.!default { type null }\n");
  writeFile(folder_ / "conf" / "speechd.conf",
            "LogLevel 3\nLogDir \"" + folder_.string() +
                "\"\nAudioOutputMethod \"alsa\"\n"
                "AddModule \"heard\" \"sd_generic\" \"heard.conf\"\nDefaultModule heard\n"
                "DefaultLanguage \"en\"\n");
  // A text leaves two lines, such as "en\thello\t0.00 0.00 0.00" and, after the sleep, "end". A
  // script killed during the sleep never writes the second, which is how heard() tells a cancelled
  // text from a finished one.
  writeFile(folder_ / "say", "#!/bin/sh\nprintf '%s\\t%s\\t%s\\n' \"$1\" \"$2\" \"$3\" >> '" +
                                 said_.string() + "'\nsleep " + std::to_string(secondsPerText) +
                                 "\nprintf 'end\\n' >> '" + said_.string() + "'\n");
  fs::permissions(folder_ / "say", fs::perms::owner_all);
  std::string voices;
  for (const char* language : {"en", "es", "de"})
    voices += std::string("GenericLanguage \"") + language + "\" \"" + language +
              "\" \"utf-8\"\nAddVoice \"" + language + "\" \"MALE1\" \"" + language + "\"\n";
  writeFile(folder_ / "conf" / "modules" / "heard.conf",
            "GenericExecuteSynth \"" + (folder_ / "say").string() +
                " '$LANGUAGE' '$DATA' '$RATE $PITCH $VOLUME'\"\n" + voices);
}

SpeechService::~SpeechService() {
  // kill() with pid 0 would signal the test's own process group, so a service that never started
  // must stop here.
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  if (!waitUntil([&] { return waitpid(pid_, &status, WNOHANG) == pid_; },
                 std::chrono::seconds(5))) {
    kill(pid_, SIGKILL);
    waitpid(pid_, &status, 0);
  }
}

bool SpeechService::start() {
  std::vector<std::string> args = {
      "speech-dispatcher", "--run-single",   "--config-dir", (folder_ / "conf").string(),
      "--socket-path",     socket_.string(), "--timeout",    "600"};
  // This is the whole environment, not an addition: nothing of the caller's reaches the service.
  std::vector<std::string> env = {"HOME=" + (folder_ / "home").string(),
                                  "XDG_RUNTIME_DIR=" + (folder_ / "run").string(),
                                  "PATH=/usr/bin:/bin"};
  std::vector<char*> argv, envp;
  // The pointers lead into the strings of args and env, so neither vector may change before the
  // spawn.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  std::string out = (folder_ / "service.out").string();
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  int failed =
      posix_spawnp(&pid_, "speech-dispatcher", &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawnp returns its error and leaves the pid unspecified, so 0 tells the destructor there
  // is no child.
  if (failed != 0) {
    pid_ = 0;
    return false;
  }
  // On a timeout pid_ stays set, so the destructor still ends the child.
  return waitUntil([&] { return fs::exists(socket_); }, std::chrono::seconds(20));
}

std::vector<Heard> SpeechService::heard() const {
  std::vector<Heard> all;
  std::istringstream in(fs::exists(said_) ? testing_support::fileText(said_) : "");
  for (std::string line; std::getline(in, line);) {
    if (line == "end") {
      if (!all.empty()) all.back().ended = true;
      continue;
    }
    std::size_t tab = line.find('\t');
    std::size_t last = line.rfind('\t');
    if (tab == std::string::npos || last == tab) {
      all.push_back({line, "", "", false});
      continue;
    }
    // For "en\thello\t0.00 0.00 0.00" the tabs are at 2 and 8, so the text is the 5 characters
    // from 3. A tab inside the text stays in it.
    all.push_back(
        {line.substr(0, tab), line.substr(tab + 1, last - tab - 1), line.substr(last + 1)});
  }
  return all;
}

std::string SpeechService::serviceLog() const {
  std::string text;
  for (const char* name : {"service.out", "speech-dispatcher.log"})
    if (fs::exists(folder_ / name)) text += testing_support::fileText(folder_ / name);
  return text;
}

}  // namespace e2e
