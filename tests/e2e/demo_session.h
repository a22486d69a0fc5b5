// The steps most end-to-end journeys share on the real terminal: the demo packet (or the
// corpus's board packet) set up in a test folder, opened, its first message read and
// answered through the editor, and the reader left again.
//
//   prepareDemoFolder(folder.path());
//   e2e::TmuxSession s({.command = {ZORAVEL_READER, "/S"}, .cwd = folder.path()});
//   ASSERT_NO_FATAL_FAILURE(e2e::replyToTheFirstDemoMessage(s));
//   ASSERT_NO_FATAL_FAILURE(e2e::leaveFromAMessage(s));
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <utility>

#include "e2e/tmux.h"

namespace e2e {

// For a journey that watches something last (speech still going, the goodbye on the
// screen): the test builds' pauses and pace ten times faster, whatever the suite's scale,
// so what lasts a second still lasts a tenth of one.
inline const std::pair<std::string, std::string> kLastingTimeScale = {"ZORAVEL_TEST_TIME_SCALE",
                                                                      "10"};

// The demo's files in the source tree: zoravel.cfg and demo-packet.txt.
std::filesystem::path demoSourceFolder();

// Builds the demo packet as `folder`/packets/DEMO.QWK.
void writeDemoPacket(const std::filesystem::path& folder);

// The demo's zoravel.cfg and packet in `folder`.
void prepareDemoFolder(const std::filesystem::path& folder);

// As prepareDemoFolder, but the configuration's editor is ./add-a-line, a script that
// adds one line to the file it is given.
void prepareDemoFolderWithLineAddingEditor(const std::filesystem::path& folder);

// The corpus's board packet (its path there), which several journeys read.
std::filesystem::path boardPacketSource();

// Copies the board packet into `folder`/packets (made when missing) as HISPAMSX.QWK,
// writable as a fetched packet is. Without the corpus the test is skipped (under CI, fails).
void putTheBoardPacket(const std::filesystem::path& folder);

enum class Headers { Spoken, Silent };

// Picks the demo packet from the packet list and answers the headers question and "no"
// to the automatic cycle; the main menu follows after the welcome.
void answerDemoQuestions(TmuxSession& s, Headers headers);

// answerDemoQuestions, then waits for the main menu.
void openDemoPacket(TmuxSession& s, Headers headers = Headers::Silent,
                    std::chrono::milliseconds menuTimeout = 30s);

// From the main menu: every conference and every writer, past the board block to the
// demo's first message, waiting at its pause.
void readTheFirstDemoMessage(TmuxSession& s);

// At a message's pause: R, then waits for the reply's field screen.
void startAReply(TmuxSession& s);

// On the field screen: F10 runs the configured editor, F10 again saves the reply; waits
// for the message's pause again.
void saveTheReplyThroughTheEditor(TmuxSession& s);

// From the packet list to the demo's first message, answered through the editor: the
// journey most reply tests begin with. Ends at the message's pause.
void replyToTheFirstDemoMessage(TmuxSession& s);

// From a message's pause: the main menu, Q, and the reader's end.
void leaveFromAMessage(TmuxSession& s, std::chrono::milliseconds exitTimeout = 30s);

}  // namespace e2e
