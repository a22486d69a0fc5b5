/*
 * Shows the box of command keys and has the same help spoken from a separate list of sentences.
 * The screen routine clears the display, draws the box at a row that depends on the caller, writes
 * the sentences to the talk file and has them spoken, then waits for a key and clears up for that
 * caller. The box and the sentences are two independent lists, so a command changed in one has to
 * be changed in the other as well. Both are built once and handed out by reference.
 */
#include "reader/zoravel/reading/help_screen.h"

#include "pc/text/cp437.h"
#include "reader/shared/state/reader.h"
#include "reader/shared/state/speech_program.h"

namespace reader {

using pc::operator""_cp;

namespace {

// Builds a horizontal border 73 characters wide: 71 copies of character 205 between the two given
// corner or junction characters. The text rows have the same 71 characters between their side
// bars, so a changed width has to be changed in every row too. Starting at column 5, the box ends
// at column 77.
std::string frameLine(unsigned char left, unsigned char right) {
  return std::string(1, static_cast<char>(left)) + pc::repeat(71, 205) +
         std::string(1, static_cast<char>(right));
}

constexpr std::size_t kTitleLine = 1;  // "MENU HELP * PRESS ANY KEY TO CONTINUE"

// The cursor just after the words that ask for a key, as after any question.
void placeCursorAfterTitle(pc::Screen& screen, int firstRow) {
  // The title is found by its position in the box, so a row inserted above it would send the
  // cursor to the wrong line.
  const std::string& title = helpBox()[kTitleLine];
  // Searching backwards past blanks and the side bar (0xBA in CP437) finds the last letter
  // wherever the title is centred. Here that is index 55, so the cursor goes to column 5 + 55 + 1
  // = 61, on row 10 from the message screen or row 12 from the menu. The search works on single
  // bytes, which holds because the box is CP437 and not UTF-8.
  std::size_t lastLetter = title.find_last_not_of(std::string(" \xBA", 2));
  screen.locate(firstRow + static_cast<int>(kTitleLine),
                kHelpColumn + static_cast<int>(lastLetter) + 1);
}

// Each row is placed by its own locate, so no line feed is needed, not even after the last one.
// The 15 rows take rows 9 to 23 over the message screen and 11 to 25 over the menu; another row in
// the box would push the menu version past row 25. The colours stay set afterwards, and the caller
// replaces them.
void drawBox(pc::Screen& screen, int firstRow) {
  screen.setColor(14, 4);
  int row = firstRow;
  for (const std::string& line : helpBox()) {
    screen.locate(row++, kHelpColumn);
    screen.print(line);
  }
  placeCursorAfterTitle(screen, firstRow);
}

}  // namespace

// The rows are converted once, at the first call, and the returned reference stays valid for the
// rest of the run.
const std::vector<std::string>& helpBox() {
  static const std::vector<std::string> box = {
      frameLine(201, 187),
      std::string("║                  MENU HELP * PRESS ANY KEY TO CONTINUE                ║"_cp),
      frameLine(204, 185),
      std::string("║     (ENTER) Continue to Next Message                                  ║"_cp),
      std::string("║         (N) Select Name ■ (I) Index Messages ■ (C) Select Conference  ║"_cp),
      std::string("║         (E) Enter a Message ■ (R) Reply ■ (L) Edit Replies            ║"_cp),
      std::string("║         (B) View Bulletins ■ (F) View Files List ■ (S) View News File ║"_cp),
      std::string("║         (T) View & Move File Attachments ■ (W) View Welcome File      ║"_cp),
      std::string("║         (P) Capture Message to: ZORAVEL.CAP ■ (F1) Print Message      ║"_cp),
      std::string("║         (A) Auto Message Cycle Toggle ■ Display Ans(I)                ║"_cp),
      std::string("║         (V) Voice Utilities ■ (D)OS ■ (Q)uit ■ (H) This Menu          ║"_cp),
      std::string("║         (<) Answered Msg ■ (>) Answers To It ■ (/) Search Text        ║"_cp),
      std::string("║         (G) Say Page Again ■ (X) Next Message ■ (+)(-) Speed          ║"_cp),
      std::string("║         (W) Vote ■ (K) Hide or Watch ■ (U) Subscribe to Conferences   ║"_cp),
      frameLine(200, 188),
  };
  return box;
}

const std::vector<std::string>& spokenHelp() {
  // Each element is one sentence to be said. Where a sentence is wrapped over two source lines,
  // the missing comma is what joins the halves; a comma there would split it into two entries, and
  // a comma lost between entries would merge two sentences.
  static const std::vector<std::string> lines = {
      "help menu",
      "here is a list of the, menu, keeys, and what they do",
      " pressing the, enter, key will continue to the next message",
      "pressing the ,N, key will select a new , to, or, from, name, for message searching",
      "pressing the ,eye, key at the main menu, will display the message indexing choices",
      "pressing the ,cee, key will select a new conference to scan",
      "pressing the ,eee, key will enter a new message",
      "pressing the ,are, key will reply to a message",
      "pressing the ,L, key will allow you to edit existing replies",
      "pressing the ,bee, key will display any bulletins contained in the quick packet",
      "pressing the ,F, key will display the new files listing contained in the quick packet",
      "pressing the ,S, key will display the news file contained in the quick packet",
      "pressing the ,tee, key will list any file attachments contained in the quick packet and "
      "allow you to view them or move them offline",
      "pressing the ,W, key will display the welcome file contained in the quick packet",
      "pressing the ,pee, key will capture the current message to a text file named zora-vel "
      "cap",
      "pressing the ,F one, key will print a hard copy of the current message",
      "pressing the ,ae, key will toggle the auto message ci-cle feature ",
      "pressing the ,eye, key, while viewing a message will display the contents of that "
      "message in ansi or pee-cee-board color format",
      "pressing the ,Vee, key will in-able you to adjust my voice",
      "pressinf the ,dee, key will shell to dos ",
      "pressing the ,cue, key will quit zora-vel",
      "pressing the ,H, key will bring you back to this menu",
      "pressing the, less than, key while reading a message will show the message it answers",
      "pressing the, greater than, key while reading a message will list the answers to it",
      "pressing the, slash, key will search the text of the messages for a word or phrase",
      "pressing the ,gee, key while reading a message will say the page again",
      "pressing the ,ex, key while reading a message will go on to the next message",
      "pressing the, plus, or, minus, key while reading a message will make my voice faster or "
      "slower",
      "pressing the, double you, key while reading a message will vote on it: up or down, or "
      "for the answers of a poll; a board that takes no votes says so",
      "pressing the ,kay, key while reading a message will hide or watch its sender, its "
      "subject or its thread from the next opening on",
      "pressing the, you, key at the main menu will list the conferences the board offers, "
      "where the space bar subscribes to one or unsubscribes from it, sent with your replies",
      "now press any key to continue",
  };
  return lines;
}

// Any caller other than the message screen is treated as the main menu. Nothing is returned and no
// pending command is set: the message screen itself goes back to the start of its current message
// afterwards.
void helpScreen(const Reader& reader, CalledFrom from) {
  pc::Machine& machine = reader.machine;
  pc::Screen& screen = machine.screen();
  screen.clear();
  speechProgramOff(reader);
  bool fromReader = from == CalledFrom::kMessage;
  drawBox(screen, fromReader ? kHelpRowFromReader : kHelpRowFromMenu);
  // The whole list is written to the talk file before any of it is spoken, since the speaking call
  // below takes no text of its own.
  reader.speech->writeTalkFile(reader, spokenHelp());
  // The engine comes back first: the help text is said through it.
  speechProgramOn(reader);
  reader.speech->speakTalkFile(reader);
  reader.speech->reopenTalkFile(reader);
  // The key that stopped the speech went to the speaking tool; this is a new one.
  machine.waitKey();
  // Colours, and for the message screen the window too, are set before the final clear because
  // that clear works with them. The menu branch sets no window and leaves the one in force.
  if (fromReader) {
    screen.setColor(15, 9);
    screen.setWindow(2, 24);
  } else {
    screen.setColor(0, 7);
  }
  screen.clear();
}

}  // namespace reader
