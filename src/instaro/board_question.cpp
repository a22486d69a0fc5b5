#include "instaro/board_question.h"

#include "pc/files/files.h"
#include "pc/text/ascii_text.h"
#include "qwk/board_list.h"

namespace instaro {
namespace {

constexpr const char* kNone = "NONE";

// Asks until the answer passes `problem`; nothing when the input ended.
template <class Problem>
std::optional<std::string> askUntilUsable(Dialogue& d, const std::string& question,
                                          const std::string& defaultAnswer, Problem problem) {
  for (;;) {
    std::optional<std::string> answer = d.ask(question, defaultAnswer);
    if (!answer) return std::nullopt;
    std::optional<std::string> wrong = problem(*answer);
    if (!wrong) return answer;
    d.say("  " + *wrong);
  }
}

std::string currentList() {
  return pc::files::exists(qwk::kBoardListFile)
             ? pc::files::readAll(pc::files::resolve(qwk::kBoardListFile))
             : "";
}

}  // namespace

std::optional<std::string> askForBoard(Dialogue& d) {
  std::optional<std::string> id =
      askUntilUsable(d, "Board for zoravel-mailrun to fetch your mail from: its ID, or NONE", kNone,
                     [](const std::string& typed) {
                       return typed == kNone ? std::nullopt : qwk::idProblem(typed);
                     });
  if (!id || *id == kNone) return std::nullopt;
  std::string list = currentList();
  for (const qwk::Board& board : qwk::readBoardList(list, qwk::kBoardListFile).boards)
    if (pc::equalsIgnoringCase(board.id, *id)) {
      d.say("  " + board.id + " is already in " + qwk::kBoardListFile + ".");
      return board.id;
    }
  std::optional<std::string> url =
      askUntilUsable(d, "  URL of " + *id + "'s packet folder (such as ftps://bbs.example.org/)",
                     "", [](const std::string& typed) { return qwk::urlProblem(typed); });
  if (!url) return std::nullopt;
  if (!list.empty() && list.back() != '\n') list += '\n';
  pc::files::replaceAtomically(qwk::kBoardListFile, list + qwk::boardLine(*id, *url));
  return id;
}

}  // namespace instaro
