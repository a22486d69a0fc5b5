// The demo packet set up in a test folder and opened on the real terminal, as most
// end-to-end journeys begin.
//
//   prepareDemoFolder(folder.path());
//   e2e::TmuxSession s({.command = {ZORAVEL_READER, "/S"}, .cwd = folder.path()});
//   ASSERT_NO_FATAL_FAILURE(e2e::openDemoPacket(s));
#pragma once

#include <chrono>
#include <filesystem>

#include "e2e/tmux.h"

namespace e2e {

// The demo's files in the source tree: zoravel.cfg and demo-packet.txt.
std::filesystem::path demoSourceFolder();

// Builds the demo packet as `folder`/packets/DEMO.QWK.
void writeDemoPacket(const std::filesystem::path& folder);

// The demo's zoravel.cfg and packet in `folder`.
void prepareDemoFolder(const std::filesystem::path& folder);

// As prepareDemoFolder, but the configuration's editor is ./add-a-line, a script that
// adds one line to the file it is given.
void prepareDemoFolderWithLineAddingEditor(const std::filesystem::path& folder);

enum class Headers { Spoken, Silent };

// Picks the demo packet from the packet list and answers the headers question and "no"
// to the automatic cycle; the main menu follows after the welcome.
void answerDemoQuestions(TmuxSession& s, Headers headers);

// answerDemoQuestions, then waits for the main menu.
void openDemoPacket(TmuxSession& s, Headers headers = Headers::Silent,
                    std::chrono::milliseconds menuTimeout = 30s);

}  // namespace e2e
