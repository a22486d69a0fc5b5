// A packet unpacked into the work directory with its index files built, and the reading
// loop run on a watched headless machine until its script of keys has run out.
#pragma once

#include <string>

#include "pc/terminal/scripted_keys.h"
#include "qwk/control.h"
#include "reader/rindex/conference_count.h"
#include "reader/shared/state/reader.h"
#include "reader/shared/workfiles/conference_list.h"
#include "reader/shared/workfiles/headers_file.h"
#include "reader/zoravel/packet/index_build.h"
#include "reader/zoravel/run/dispatcher.h"
#include "support/headless.h"
#include "support/packets.h"
#include "support/watched.h"

namespace reading_test {

// A packet of the work directory as the packet list leaves it: unpacked, conf.lst
// written, head.lst, ndx.lst and conf.cnt built.
inline void openInWorkDirectory(reader::Reader& r, const std::string& description) {
  testing_support::writePacketFiles(description, "ZORAVEL$");
  qwk::ConferenceList list = qwk::readConferences("ZORAVEL$/CONTROL.DAT");
  reader::writeConferenceList("ZORAVEL$/conf.lst", list.conferences);
  pc::Screen& screen = r.machine.screen();
  r.packet.headers = reader::readHeadersFile("ZORAVEL$");
  r.packet.totalMessages = reader::writeIndexFiles(screen, "ZORAVEL$", false, r.packet.headers);
  reader::countConferences(screen, "ZORAVEL$/head.lst", "ZORAVEL$/conf.lst", "ZORAVEL$/conf.cnt");
  r.packet.fileName = "TEST.QWK";
  r.packet.baseName = "TEST";
  r.packet.userName = list.userName;
  r.packet.packetDate = list.packetDate;
  r.packet.headerMode = reader::kSilentHeaders;
}

struct Reading {
  testing_support::TempFolder folder;
  testing_support::WatchedMachine wm;
  reader::Reader r{wm.machine(), "/S"};

  explicit Reading(const std::string& description) {
    openInWorkDirectory(r, description);
    wm.script.patience = 30;
  }
  pc::ScriptedKeys& keys() { return wm.script; }
  pc::Screen& screen() { return wm.screen(); }

  // The loop from the dispatcher, until the keys run out.
  void run() {
    try {
      reader::runMainLoop(r, r.packet);
    } catch (const pc::KeyScriptExhausted&) {
    }
  }
  // Record `n` of head.lst.
  std::string headRecord(int n) const {
    return folder.read("ZORAVEL$/head.lst").substr(static_cast<std::size_t>(n - 1) * 108, 108);
  }
};

// A message of `lines` text lines "line 1", "line 2", ... in mkqwk's description form.
inline std::string messageWithLines(int lines, const std::string& settings = "") {
  std::string text = "message\n" + settings + "text <<END\n";
  for (int i = 1; i <= lines; ++i) text += "line " + std::to_string(i) + "\n";
  return text + "END\n";
}

}  // namespace reading_test
