#include "instaro/checks.h"

#include <algorithm>
#include <optional>

#include "instaro/cp437_text.h"
#include "pc/files/files.h"
#include "pc/programs/editor_choice.h"
#include "pc/text/ascii_text.h"

namespace instaro {

namespace {

Checked fine(std::string value) {
  return {std::move(value), ""};
}
Checked refused(std::string problem) {
  return {"", std::move(problem)};
}

// The reader takes an item that begins with a quotation mark to run to the next one.
bool holdsQuotationMark(const std::string& text) {
  return text.find('"') != std::string::npos;
}
constexpr const char* kNoQuotationMark = "A double quotation mark cannot be part of this setting.";

std::string withSlashes(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

}  // namespace

Checked checkEditorCommand(const std::string& typed, const IsInstalled& installed) {
  if (typed.empty()) return refused("Give the command that starts your text editor, such as nano.");
  std::string program = pc::commandProgram(typed);
  if (!installed || !installed(program))
    return refused("There is no program " + program +
                   " here. Give an editor that is installed, such as nano or vi.");
  return fine(typed);
}

Checked checkReplyAppendFile(const std::string& typed) {
  if (typed == "NONE") return fine(typed);
  if (typed.empty()) return refused("Give a file name, or NONE for no file.");
  if (holdsQuotationMark(typed)) return refused(kNoQuotationMark);
  std::string path = withSlashes(typed);
  if (!pc::files::exists(path) || pc::files::isDirectory(path)) {
    std::string problem = "There is no file " + typed + " here. Write it first, or answer NONE.";
    if (pc::upperAscii(typed) == "NONE") problem += " (NONE in capitals means no file.)";
    return refused(problem);
  }
  return fine(typed);
}

Checked checkAlias(const std::string& typed) {
  if (typed.empty()) return refused("Give an alias: the name mail to you may be addressed to.");
  if (holdsQuotationMark(typed)) return refused(kNoQuotationMark);
  std::optional<std::string> alias = cp437FromUtf8(typed);
  if (!alias) return refused("The alias holds a character that mail packets cannot carry.");
  if (alias->size() > kLongestAlias)
    return refused("An alias has at most " + std::to_string(kLongestAlias) + " characters.");
  return fine(*alias);
}

Checked checkPacketDirectory(const std::string& typed, const std::string& home) {
  if (typed.empty()) return refused("Give the folder that holds your QWK packets.");
  if (holdsQuotationMark(typed)) return refused(kNoQuotationMark);
  std::string path = withSlashes(typed);
  if (path == "~" || path.starts_with("~/")) {
    if (home.empty()) return refused("HOME is not set, so \"~\" means nothing here.");
    path = home + path.substr(1);
  }
  if (!path.ends_with('/')) path += '/';
  return fine(path);
}

bool packetDirectoryExists(const std::string& path) {
  return pc::files::isDirectory(pc::upperAscii(path));
}

Checked checkLetter(const std::string& typed, std::string_view letters) {
  std::string answer = pc::upperAscii(typed);
  if (answer.size() == 1 && letters.find(answer[0]) != std::string_view::npos) return fine(answer);
  std::string choices;
  for (std::size_t i = 0; i < letters.size(); ++i)
    choices += std::string(i == 0 ? "" : i + 1 == letters.size() ? " or " : ", ") + letters[i];
  return refused("Answer " + choices + ".");
}

Checked checkDigit(const std::string& typed, int highest) {
  if (typed.size() == 1 && typed[0] >= '0' && typed[0] <= '0' + highest) return fine(typed);
  if (highest == 1) return refused("Answer 0 or 1.");
  return refused("Answer a digit from 0 to " + std::to_string(highest) + ".");
}

}  // namespace instaro
