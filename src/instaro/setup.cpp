#include "instaro/setup.h"

#include <filesystem>
#include <functional>
#include <ostream>
#include <system_error>

#include "instaro/board_question.h"
#include "instaro/checks.h"
#include "pc/files/files.h"
#include "pc/product.h"
#include "pc/text/cp437.h"

namespace instaro {

namespace {

using Check = std::function<Checked(const std::string&)>;

std::optional<std::string> askUntilUsable(Dialogue& d, std::string_view question,
                                          const std::string& defaultAnswer, const Check& check) {
  for (;;) {
    std::optional<std::string> answer = d.ask(question, defaultAnswer);
    if (!answer) return std::nullopt;
    Checked checked = check(*answer);
    if (checked.ok()) return checked.value;
    d.say("  " + checked.problem);
  }
}

// A folder that is not there may be made on the spot; declining asks for another.
std::optional<std::string> askPacketDirectory(Dialogue& d, const std::string& defaultAnswer,
                                              const std::string& home) {
  Check check = [&](const std::string& typed) { return checkPacketDirectory(typed, home); };
  for (;;) {
    std::optional<std::string> folder =
        askUntilUsable(d, "Folder that holds your QWK packets", defaultAnswer, check);
    if (!folder) return std::nullopt;
    if (packetDirectoryExists(*folder)) return folder;
    std::optional<std::string> create =
        askUntilUsable(d, "  There is no folder " + *folder + ". Create it (Y/N)", "Y",
                       [](const std::string& typed) { return checkLetter(typed, "YN"); });
    if (!create) return std::nullopt;
    if (*create == "N") continue;
    std::error_code error;
    std::filesystem::create_directories(*folder, error);
    if (!error && packetDirectoryExists(*folder)) return folder;
    d.say("  Cannot create " + *folder + (error ? ": " + error.message() : "."));
  }
}

std::optional<char> askLetter(Dialogue& d, std::string_view question, char defaultLetter,
                              std::string_view letters) {
  std::optional<std::string> answer =
      askUntilUsable(d, question, std::string(1, defaultLetter),
                     [letters](const std::string& typed) { return checkLetter(typed, letters); });
  if (!answer) return std::nullopt;
  return (*answer)[0];
}

std::optional<int> askDigit(Dialogue& d, std::string_view question, int defaultValue, int highest) {
  std::optional<std::string> answer =
      askUntilUsable(d, question, std::to_string(defaultValue),
                     [highest](const std::string& typed) { return checkDigit(typed, highest); });
  if (!answer) return std::nullopt;
  return (*answer)[0] - '0';
}

std::optional<bool> askOnOff(Dialogue& d, std::string_view question, bool defaultValue) {
  std::optional<int> digit = askDigit(d, question, defaultValue ? 1 : 0, 1);
  if (!digit) return std::nullopt;
  return *digit == 1;
}

// Takes an answer into its setting; false when there was none.
template <class T>
bool into(std::optional<T> answer, T& setting) {
  if (answer) setting = *answer;
  return answer.has_value();
}

bool holdsPackets(const std::string& folder) {
  for (const pc::files::DirEntry& entry : pc::files::listDirectory(folder))
    if (!entry.directory && pc::files::wildcardMatch("*.?W?", entry.shortName)) return true;
  return false;
}

void sayWhatNext(Dialogue& d, const Settings& s, const std::optional<std::string>& board,
                 bool userFolder) {
  d.say("");
  d.say(std::string(pc::product::kConfigFile) + " written in " +
        std::filesystem::current_path().string() + ".");
  if (!holdsPackets(s.packetDirectory))
    d.say("Put the QWK packets you fetch from your board (such as MYBOARD.QWK) in " +
          s.packetDirectory + ".");
  if (board)
    d.say("Run zoravel-mailrun in this folder to send your replies to " + *board +
          " and fetch its new mail.");
  d.say(userFolder ? "Start zoravel in any folder without a zoravel.cfg to read your mail."
                   : "Start zoravel in this folder to read your mail.");
}

}  // namespace

std::optional<Settings> askSettings(Dialogue& d, const Settings& defaults,
                                    const Surroundings& surroundings) {
  Settings s = defaults;
  bool answered =
      into(askUntilUsable(d, "Editor command for the messages you write", defaults.editorCommand,
                          [&](const std::string& typed) {
                            return checkEditorCommand(typed, surroundings.installed);
                          }),
           s.editorCommand) &&
      into(askUntilUsable(d, "File added to every message you write, or NONE",
                          defaults.replyAppendFile, checkReplyAppendFile),
           s.replyAppendFile) &&
      into(askUntilUsable(d, "Your alias (mail to it counts as your own)",
                          pc::cp437ToUtf8(defaults.alias), checkAlias),
           s.alias) &&
      into(askPacketDirectory(d, defaults.packetDirectory, surroundings.home), s.packetDirectory) &&
      into(askLetter(d, "Automatic message cycle: N on, F off, A ask at every start",
                     defaults.autoCycle, "NFA"),
           s.autoCycle) &&
      into(askLetter(d, "Message headers: S spoken, L silent, A ask at every start",
                     defaults.headers, "SLA"),
           s.headers) &&
      into(askDigit(d, "Voice tone: 0 bass, 1 treble", defaults.tone, 1), s.tone) &&
      into(askDigit(d, "Voice volume: 0 softest to 9 loudest", defaults.volume, 9), s.volume) &&
      into(askDigit(d, "Voice pitch: 0 lowest to 9 highest", defaults.pitch, 9), s.pitch) &&
      into(askDigit(d, "Voice speed: 0 slowest to 9 fastest", defaults.speed, 9), s.speed) &&
      into(askDigit(d,
                    "Speech output: 0 own engine, 1 speech-dispatcher, 2 speech-dispatcher "
                    "with the voice values above",
                    defaults.speechOutput, 2),
           s.speechOutput) &&
      into(askOnOff(d, "Screen-reader mode (your screen reader reads plain screens): 0 off, 1 on",
                    defaults.screenReaderMode),
           s.screenReaderMode) &&
      // The screen-reader mode is silent already.
      (s.screenReaderMode ||
       into(askLetter(d, "Speech: S spoken, L silent", defaults.speech, "SL"), s.speech)) &&
      into(d.ask("Boards that take answers in UTF-8 (their IDs, blanks between; 0 none)",
                 defaults.utf8Boards),
           s.utf8Boards) &&
      into(askOnOff(d,
                    "Keep every packet's mail in your archive, to search and follow later: "
                    "0 off, 1 on",
                    defaults.keepMail),
           s.keepMail);
  if (answered) s.utf8Boards = utf8BoardsItem(s.utf8Boards);
  if (!answered) return std::nullopt;
  return s;
}

int runSetup(std::istream& in, std::ostream& out, const Surroundings& surroundings) {
  Dialogue d(in, out);
  d.say("ZORAVEL set-up: the settings of " + std::string(pc::product::kConfigFile) + " in " +
        std::filesystem::current_path().string());
  Settings defaults = defaultSettings(surroundings);
  std::optional<std::string> refusal = pc::files::settingsRefusal(pc::product::kConfigFile);
  if (refusal) {
    d.say("The " + std::string(pc::product::kConfigFile) + " here is not used (" + *refusal +
          "): its values are not offered.");
    d.say("Press Enter to take the value offered in [brackets].");
  } else if (pc::files::exists(pc::product::kConfigFile)) {
    defaults = withExistingValues(pc::files::readSettings(pc::product::kConfigFile), defaults);
    d.say("Its current values are offered in [brackets]: press Enter to keep one.");
  } else {
    d.say("Press Enter to take the value offered in [brackets].");
  }
  d.say(std::string(pc::product::kConfigFile) +
        " is written after the last answer; Ctrl+C leaves it as it was.");
  d.say("");
  std::optional<Settings> settings = askSettings(d, defaults, surroundings);
  if (!settings) {
    d.say("Set-up left before the last answer; " + std::string(pc::product::kConfigFile) +
          " is unchanged.");
    return 1;
  }
  pc::files::replaceAtomically(pc::product::kConfigFile, configText(*settings));
  // The new file takes the old one's mode: writable by others, it would be refused too.
  if (refusal)
    std::filesystem::permissions(
        pc::files::resolve(pc::product::kConfigFile),
        std::filesystem::perms::group_write | std::filesystem::perms::others_write,
        std::filesystem::perm_options::remove);
  std::optional<std::string> board = askForBoard(d);
  sayWhatNext(d, *settings, board, surroundings.userFolder);
  return 0;
}

}  // namespace instaro
