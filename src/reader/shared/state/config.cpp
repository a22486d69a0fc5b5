#include "reader/shared/state/config.h"

#include <algorithm>

#include "pc/files/files.h"
#include "pc/files/text_reader.h"
#include "pc/files/user_folders.h"
#include "pc/machine.h"
#include "pc/text/ascii_text.h"

namespace reader {

namespace {
constexpr int kVoiceItems = 5;
constexpr std::size_t kLaterItems = 6;  // items 12 to 17
}  // namespace

std::string withSlashes(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

namespace {

// The packet folder as written: in capitals it would find "mail" where "Mail" was
// meant when both are there, and without its trailing "/" the names put after it would
// run on from the folder's own name.
std::string asFolder(std::string path) {
  if (!path.empty() && path.back() != '/') path += '/';
  return path;
}

CycleSetting cycleSettingOf(std::string_view item) {
  std::string upper = pc::upperAscii(item);
  if (upper == "N") return CycleSetting::kOn;
  return upper == "F" ? CycleSetting::kOff : CycleSetting::kAsk;
}

HeaderSetting headerSettingOf(std::string_view item) {
  std::string upper = pc::upperAscii(item);
  if (upper == "S") return HeaderSetting::kSpoken;
  return upper == "L" ? HeaderSetting::kSilent : HeaderSetting::kAsk;
}

}  // namespace

std::vector<std::string> utf8BoardsOf(std::string_view item);

Config readConfig(const std::string& path) {
  // The name is matched ignoring case; a missing file keeps the name as asked for. The
  // editor line is run as a command, so a file someone else could change is never read.
  std::string file = pc::files::resolve(path);
  pc::TextReader in(pc::files::readSettings(file), file);
  Config config;
  config.editorCommand = in.readLine();
  config.replyAppendFile = in.readItem();
  config.noAppendFile = pc::trimBlanks(config.replyAppendFile) == "NONE";
  config.alias = in.readItem();
  config.packetDirectory = asFolder(withSlashes(in.readItem()));
  config.autoCycleSetting = cycleSettingOf(in.readItem());
  config.headerSetting = headerSettingOf(in.readItem());
  for (int i = 0; i < kVoiceItems && !in.atEnd(); ++i) config.voiceLines.push_back(in.readLine());
  std::vector<std::string> later;
  if (config.voiceLines.size() == kVoiceItems)
    while (!in.atEnd() && later.size() < kLaterItems)
      later.push_back(pc::trimBlanks(in.readLine()));
  auto item = [&later](int number) {
    auto at = static_cast<std::size_t>(number - kFirstLaterItem);
    return at < later.size() ? later[at] : std::string();
  };
  config.languageVoices = item(12) == kLanguageVoicesOn;
  config.speech = pc::speech_choice::fromItem(item(13));
  config.screenReaderMode = item(14) == kScreenReaderModeOn;
  config.silentSpeech = pc::upperAscii(item(15)) == kSilentSpeech;
  config.utf8Boards = utf8BoardsOf(item(16));
  config.keepMail = item(17) != kKeepMailOff;
  return config;
}

std::vector<std::string> utf8BoardsOf(std::string_view item) {
  std::vector<std::string> boards;
  std::string word;
  for (std::size_t i = 0; i <= item.size(); ++i) {
    char c = i < item.size() ? item[i] : ' ';
    if (c != ' ' && c != '\t' && c != ',') {
      word += c;
      continue;
    }
    if (!word.empty() && word != kNoUtf8Boards) boards.push_back(pc::upperAscii(word));
    word.clear();
  }
  return boards;
}

bool Config::takesUtf8(std::string_view boardId) const {
  return std::any_of(utf8Boards.begin(), utf8Boards.end(),
                     [&](const std::string& id) { return pc::equalsIgnoringCase(id, boardId); });
}

namespace {

std::string fromSettingsFolder(const std::string& folder, const std::string& path) {
  if (path.empty() || path.front() == '/') return path;
  return folder + "/" + (path.starts_with("./") ? path.substr(2) : path);
}

}  // namespace

Config readSettingsConfig() {
  Config config = readConfig(pc::user_folders::settingsPath(pc::product::kConfigFile));
  std::string folder = pc::user_folders::settingsFolder();
  if (folder == ".") return config;
  config.packetDirectory = fromSettingsFolder(folder, config.packetDirectory);
  if (!config.noAppendFile)
    config.replyAppendFile = fromSettingsFolder(folder, withSlashes(config.replyAppendFile));
  return config;
}

}  // namespace reader
