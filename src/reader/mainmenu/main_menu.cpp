#include "reader/mainmenu/main_menu.h"

#include "pc/text/cp437.h"
#include "reader/shared/widgets/screen_frame.h"

namespace reader {

using pc::operator""_cp;

namespace {

constexpr int kWordColour = 0;
constexpr int kLetterColour = 4;
constexpr int kSeparatorColour = 1;
constexpr int kBoxColour = 8;
constexpr unsigned char kSeparator = 254;
constexpr int kTitleRow = 14;
constexpr std::string_view kTitle = "ZORAVEL (tm) MAIN MENU";

// The menu's keys as they are said: each letter, then what it does.
constexpr std::string_view kSpokenKeys[] = {
    "E, enter a message. L, edit replies. U, subscriptions.",
    "N, search name. I, search index. C, search conference.",
    "A, auto toggle. V, voice utilities. Q, quit. D, DOS. H, help.",
    "Files: B, bulletins. F, new files. W, welcome. S, news. T, attachments.",
};

void appendTo(std::vector<Piece>& pieces, char c, int colour) {
  if (pieces.empty() || pieces.back().foreground != colour) pieces.push_back({"", colour});
  pieces.back().text += c;
}

void drawBoxRow(pc::Screen& screen, int row, unsigned char left, unsigned char fill,
                unsigned char right) {
  screen.locate(row, 6);
  screen.print(std::string(1, static_cast<char>(left)) + pc::repeat(68, fill) +
               static_cast<char>(right));
}

void drawBox(pc::Screen& screen) {
  screen.setForeground(kBoxColour);
  drawBoxRow(screen, 13, 201, 205, 187);
  drawBoxRow(screen, 14, 186, ' ', 186);
  drawBoxRow(screen, 15, 204, 205, 185);
  for (int row = 16; row <= 22; ++row) drawBoxRow(screen, row, 186, ' ', 186);
  drawBoxRow(screen, 23, 200, 205, 188);
}

// Row 20 differs from the plain rule: the "H" of (H)elp stands out in colour 15, and
// its last separator's blank belongs to the words.
std::vector<Piece> helpRowPieces() {
  std::vector<Piece> pieces =
      commandRowPieces("(A)uto Toggle ■ (V)oice Utls ■ (Q)uit ■ (D)OS ■ (H)elp"_cp);
  std::vector<Piece> out;
  int separators = 0;
  for (const Piece& p : pieces)
    if (p.foreground == kSeparatorColour) ++separators;
  for (Piece p : pieces) {
    if (p.foreground == kSeparatorColour && --separators == 0) {
      out.push_back({p.text.substr(0, 1), kSeparatorColour});
      for (char c : p.text.substr(1)) appendTo(out, c, kWordColour);
      continue;
    }
    if (p.text == "H") p.foreground = 15;
    for (char c : p.text) appendTo(out, c, p.foreground);
  }
  return out;
}

}  // namespace

std::vector<Piece> commandRowPieces(std::string_view text) {
  std::vector<Piece> pieces;
  bool inParentheses = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (static_cast<unsigned char>(c) == kSeparator && i + 1 < text.size() && text[i + 1] == ' ') {
      pieces.push_back({std::string(text.substr(i, 2)), kSeparatorColour});
      ++i;
      continue;
    }
    if (c == '(' || c == ')') {
      inParentheses = c == '(';
      appendTo(pieces, c, kWordColour);
      continue;
    }
    appendTo(pieces, c, inParentheses ? kLetterColour : kWordColour);
  }
  return pieces;
}

void drawMainMenu(pc::Machine& machine) {
  pc::Screen& screen = machine.screen();
  screen.setWindow(kWorkAreaTop, kWorkAreaBottom);
  screen.setColor(kWordColour, 7);
  screen.clear();
  drawBox(screen);
  printCentred(screen, kTitleRow, {{std::string(kTitle), 1}});
  printCentred(screen, 16, commandRowPieces("(E)nter a Message ■ Edit Rep(L)ies ■ S(U)bscribe"_cp));
  printCentred(screen, 18,
               commandRowPieces("Search (N)ame ■ Search (I)ndex ■ Search (C)onference"_cp));
  printCentred(screen, 20, helpRowPieces());
  printCentred(
      screen, 22,
      commandRowPieces("Files: (B)lts ■ New (F)iles ■ (W)elcome ■ New(S) ■ A(T)tachments"_cp));
  // A menu answered by one key has no answer to echo: the cursor starts its title, so a
  // screen reader of the user's own reads the title and, a row on, the choices.
  screen.locate(kTitleRow, centreColumn(static_cast<int>(kTitle.size())));
}

void sayMainMenu(pc::Machine& machine, bool heardBefore) {
  machine.say("ZORAVEL MAIN MENU");
  if (heardBefore) return;
  for (std::string_view keys : kSpokenKeys) machine.say(std::string(keys));
}

}  // namespace reader
