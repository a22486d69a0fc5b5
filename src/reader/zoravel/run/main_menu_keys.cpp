#include "reader/zoravel/run/main_menu_keys.h"

#include <optional>

#include "pc/text/ascii_text.h"
#include "reader/mainmenu/face.h"
#include "reader/shared/widgets/centre.h"
#include "reader/shared/widgets/notice.h"
#include "reader/zoravel/packet/closing.h"
#include "reader/zoravel/reading/message_screen.h"

namespace reader {

namespace {

constexpr int kFilterNoticeRow = 24;  // below the menu box

// A command: where it leads, or nothing when the menu goes on polling (a screen that is
// not connected, "V" in silent mode).
using Command = std::optional<Next> (*)(Reader&);

std::optional<Next> runScreen(Reader& reader, const ScreenLinks::Screen& screen) {
  if (!screen) return std::nullopt;
  screen(reader);
  return Next::kDispatcher;
}

std::optional<Next> automaticCycle(Reader& r) {
  askAutomaticCycle(r);
  r.state.pendingCommand = Pending::kMainMenu;
  return Next::kDispatcher;
}

std::optional<Next> quit(Reader& r) {
  closingSequence(r, &r.packet, r.state.replies.repliesWritten);
}

std::optional<Next> newMessage(Reader& r) {
  return runScreen(r, r.screens.newMessage);
}

std::optional<Next> dos(Reader& r) {
  dosShell(r);
  return Next::kDispatcher;
}

// "F", "W", "B", "T" and "S".
std::optional<Next> files(Reader& r, FileScreen screen) {
  if (!r.screens.filesCommand) return std::nullopt;
  r.screens.filesCommand(r, screen, CalledFrom::kMainMenu);
  return Next::kDispatcher;
}

std::optional<Next> help(Reader& r) {
  if (!r.screens.helpScreen) return std::nullopt;
  r.screens.helpScreen(r, CalledFrom::kMainMenu);
  r.state.message.pageNumber = 0;
  r.state.pendingCommand = Pending::kMainMenu;
  return Next::kDispatcher;
}

std::optional<Next> replyIndex(Reader& r) {
  return runScreen(r, r.screens.replyIndex);
}

std::optional<Next> subscriptions(Reader& r) {
  return runScreen(r, r.screens.subscriptions);
}

std::optional<Next> index(Reader& r) {
  ReaderState& s = r.state;
  s.index.browser.currentIndexRecord = 0;
  s.index.browser.firstMatchRecord = 0;
  s.index.browser.listEnd = false;
  s.index.indexMode = true;
  s.index.indexBy = IndexBy::kNone;
  return Next::kIndexChoice;
}

std::optional<Next> conference(Reader& r) {
  r.state.index.indexBy = IndexBy::kNone;
  r.state.index.indexMode = false;
  r.state.pendingCommand = Pending::kConferenceChoice;
  return Next::kDispatcher;
}

std::optional<Next> name(Reader& r) {
  r.state.pass.passFoundNothing = true;
  r.state.index.indexBy = IndexBy::kNone;
  r.state.index.indexMode = false;
  r.state.pendingCommand = Pending::kNameSearch;
  return Next::kDispatcher;
}

// "/": a phrase searched for in the text; a hit picked starts a pass of the hits.
std::optional<Next> textSearch(Reader& r) {
  if (!r.screens.textSearch) return std::nullopt;
  Found found = r.screens.textSearch(r, CalledFrom::kMainMenu);
  if (found.result == FindResult::kReadPicked) {
    r.state.selection.pick(std::move(found.pickedBlocks), std::move(found.pickedKept));
    r.state.pendingCommand = Pending::kReadPicked;
  } else {
    r.state.pendingCommand = Pending::kMainMenu;
  }
  return Next::kDispatcher;
}

std::optional<Next> voice(Reader& r) {
  if (r.silent || !r.screens.voiceSettings) return std::nullopt;
  runVoiceSettings(r);
  return Next::kDispatcher;
}

struct MenuKey {
  char key;
  Command command;
};

// In the order the keys are compared.
constexpr MenuKey kMenuKeys[] = {
    {'A', automaticCycle},
    {'Q', quit},
    {'E', newMessage},
    {'D', dos},
    {'F', [](Reader& r) { return files(r, FileScreen::kNewFiles); }},
    {'W', [](Reader& r) { return files(r, FileScreen::kWelcome); }},
    {'B', [](Reader& r) { return files(r, FileScreen::kBulletins); }},
    {'H', help},
    {'L', replyIndex},
    {'U', subscriptions},
    {'I', index},
    {'C', conference},
    {'T', [](Reader& r) { return files(r, FileScreen::kAttachments); }},
    {'S', [](Reader& r) { return files(r, FileScreen::kNews); }},
    {'N', name},
    {'V', voice},
    {'/', textSearch},
};

}  // namespace

Next mainMenu(Reader& reader) {
  ReaderState& s = reader.state;
  ++s.message.pageNumber;
  s.pass.passFoundNothing = s.pass.conferenceNotFound = false;
  s.pass.toMatched = s.pass.fromMatched = s.pass.conferenceReached = false;
  s.index.skipStatusBox = false;
  drawMainMenu(reader.machine);
  // What the filters did at opening, said once and before the menu.
  if (!s.mainMenuHeard && !reader.packet.filterNotice.empty()) {
    pc::Screen& screen = reader.machine.screen();
    screen.setForeground(4);
    printCentred(screen, kFilterNoticeRow, reader.packet.filterNotice);
    reader.machine.say(reader.packet.filterNotice);
  }
  sayMainMenu(reader.machine, s.mainMenuHeard);
  s.mainMenuHeard = true;
  for (;;) {
    s.pendingCommand = Pending::kMainMenu;
    reader.machine.screen().setForeground(15);
    char key = pc::upperKey(reader.machine.waitKey());
    if (key == '\0') continue;
    const MenuKey* found = nullptr;
    for (const MenuKey& k : kMenuKeys)
      if (k.key == key) found = &k;
    if (found == nullptr) {
      refuseKey(reader.machine, s.keyRefusalTold);
      continue;
    }
    if (std::optional<Next> next = found->command(reader)) return *next;
  }
}

}  // namespace reader
