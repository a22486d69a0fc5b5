#include "pc/terminal/console_device.h"

#include <algorithm>

namespace pc {

namespace {

constexpr std::uint8_t kEsc = 27;
constexpr std::uint8_t kBell = 7;
constexpr std::uint8_t kBackspace = 8;
constexpr std::uint8_t kTab = 9;
constexpr std::uint8_t kLineFeed = 10;
constexpr std::uint8_t kCarriageReturn = 13;

// A sequence longer than this is not one the driver knows; it is dropped whole.
constexpr std::size_t kMaxSequence = 64;
constexpr int kMaxParameter = 999;

// ANSI colour numbers (black, red, green, yellow, blue, magenta, cyan, white) as PC colours.
constexpr int kPcColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

bool isParameterByte(std::uint8_t b) {
  return b >= 0x20 && b <= 0x3F;
}
bool isFinalByte(std::uint8_t b) {
  return b >= 0x40 && b <= 0x7E;
}

}  // namespace

ConsoleDevice::ConsoleDevice(Screen& screen)
    : screen_(screen), seenVersion_(screen.version()), row_(screen.row()), col_(screen.col()) {}

std::uint8_t ConsoleDevice::attribute() const {
  int fg = reverse_ ? background_ : foreground_;
  int bg = reverse_ ? foreground_ : background_;
  if (concealed_)
    fg = bg;
  else if (bold_)
    fg += 8;
  return Screen::attribute(fg + (blink_ ? 16 : 0), bg);
}

void ConsoleDevice::write(std::string_view bytes) {
  followProgramCursor();
  for (char c : bytes) take(static_cast<std::uint8_t>(c));
  seenVersion_ = screen_.version();
}

void ConsoleDevice::writeLine(std::string_view line) {
  write(line);
  write("\r\n");
}

void ConsoleDevice::followProgramCursor() {
  if (screen_.version() == seenVersion_) return;
  row_ = screen_.row();
  col_ = screen_.col();
}

void ConsoleDevice::take(std::uint8_t byte) {
  switch (state_) {
    case State::kText:
      text(byte);
      return;
    case State::kEscape:
      if (byte == '[') {
        state_ = State::kSequence;
        parameters_.clear();
        overlong_ = false;
        return;
      }
      // An escape the driver does not know is dropped; the byte after it is text.
      state_ = State::kText;
      text(byte);
      return;
    case State::kSequence:
      sequenceByte(byte);
      return;
  }
}

void ConsoleDevice::sequenceByte(std::uint8_t byte) {
  if (isParameterByte(byte)) {
    if (parameters_.size() < kMaxSequence)
      parameters_ += static_cast<char>(byte);
    else
      overlong_ = true;
    return;
  }
  state_ = State::kText;
  if (isFinalByte(byte)) {
    if (!overlong_) perform(static_cast<char>(byte));
    return;
  }
  // A control character or a high byte breaks the sequence off; it counts as text.
  text(byte);
}

void ConsoleDevice::text(std::uint8_t byte) {
  switch (byte) {
    case kEsc:
      state_ = State::kEscape;
      return;
    case kCarriageReturn:
      col_ = 1;
      return;
    case kLineFeed:
      lineFeed();
      return;
    case kBackspace:
      col_ = std::max(1, std::min(col_, Screen::kCols) - 1);
      return;
    case kTab: {
      int stop = std::min(((std::min(col_, Screen::kCols) - 1) / 8 + 1) * 8 + 1, Screen::kCols + 1);
      while (col_ < stop) putVisible(' ');
      return;
    }
    case kBell:
      return;  // the console does not sound; the reader's tones are its own
    default:
      putVisible(byte);
  }
}

void ConsoleDevice::putVisible(std::uint8_t byte) {
  if (col_ > Screen::kCols) {
    lineFeed();
    col_ = 1;
  }
  screen_.put(row_, col_, byte, attribute());
  ++col_;
}

void ConsoleDevice::lineFeed() {
  if (row_ == screen_.windowBottom()) {
    screen_.scrollWindowUp();
    blank(row_, 1, Screen::kCols);
  } else if (row_ < Screen::kRows) {
    ++row_;
  }
}

int ConsoleDevice::parameter(std::size_t index, int fallback) const {
  std::size_t start = 0;
  for (std::size_t i = 0; i < index; ++i) {
    start = parameters_.find(';', start);
    if (start == std::string::npos) return fallback;
    ++start;
  }
  std::size_t end = std::min(parameters_.find(';', start), parameters_.size());
  if (start == end) return fallback;
  int value = 0;
  for (std::size_t i = start; i < end; ++i) {
    char c = parameters_[i];
    if (c < '0' || c > '9') return fallback;
    value = std::min(value * 10 + (c - '0'), kMaxParameter);
  }
  return value;
}

void ConsoleDevice::perform(char command) {
  // Private modes ("=7h", "?25l") and intermediate bytes belong to other drivers.
  if (parameters_.find_first_not_of("0123456789;") != std::string::npos) return;
  int top = screen_.windowTop();
  int bottom = screen_.windowBottom();
  int col = std::min(col_, Screen::kCols);
  int n = std::max(1, parameter(0, 1));
  switch (command) {
    case 'A':
      row_ = std::clamp(row_ - n, top, bottom);
      col_ = col;
      break;
    case 'B':
      row_ = std::clamp(row_ + n, top, bottom);
      col_ = col;
      break;
    case 'C':
      col_ = std::min(col + n, Screen::kCols);
      break;
    case 'D':
      col_ = std::max(col - n, 1);
      break;
    case 'H':
    case 'f':
      setPosition(std::max(1, parameter(0, 1)), std::max(1, parameter(1, 1)));
      break;
    case 's':
      savedRow_ = std::max(1, row_ - top + 1);
      savedCol_ = col;
      break;
    case 'u':
      setPosition(savedRow_, savedCol_);
      break;
    case 'J':
      eraseDisplay(parameter(0, 0));
      break;
    case 'K':
      eraseLine(parameter(0, 0));
      break;
    case 'm':
      selectGraphicRendition();
      break;
    default:
      break;  // reports, modes and the rest: nothing to show
  }
}

void ConsoleDevice::setPosition(int windowRow, int col) {
  row_ = std::min(screen_.windowTop() + windowRow - 1, screen_.windowBottom());
  col_ = std::min(col, Screen::kCols);
}

void ConsoleDevice::eraseDisplay(int mode) {
  int top = screen_.windowTop();
  int bottom = screen_.windowBottom();
  int col = std::min(col_, Screen::kCols);
  if (mode == 2) {
    for (int r = top; r <= bottom; ++r) blank(r, 1, Screen::kCols);
    row_ = top;
    col_ = 1;
  } else if (mode == 0) {
    blank(row_, col, Screen::kCols);
    for (int r = row_ + 1; r <= bottom; ++r) blank(r, 1, Screen::kCols);
  } else if (mode == 1) {
    for (int r = top; r < row_; ++r) blank(r, 1, Screen::kCols);
    blank(row_, 1, col);
  }
}

void ConsoleDevice::eraseLine(int mode) {
  int col = std::min(col_, Screen::kCols);
  if (mode == 0)
    blank(row_, col, Screen::kCols);
  else if (mode == 1)
    blank(row_, 1, col);
  else if (mode == 2)
    blank(row_, 1, Screen::kCols);
}

void ConsoleDevice::blank(int row, int fromCol, int toCol) {
  std::uint8_t attr = attribute();
  for (int c = fromCol; c <= toCol; ++c) screen_.put(row, c, ' ', attr);
}

void ConsoleDevice::selectGraphicRendition() {
  // An empty parameter counts as 0, so "ESC[m" and "ESC[;1m" reset first.
  std::size_t count =
      static_cast<std::size_t>(std::count(parameters_.begin(), parameters_.end(), ';')) + 1;
  for (std::size_t i = 0; i < count; ++i) {
    int p = parameter(i, 0);
    if (p == 0) {
      foreground_ = 7;
      background_ = 0;
      bold_ = blink_ = reverse_ = concealed_ = false;
    } else if (p == 1) {
      bold_ = true;
    } else if (p == 5) {
      blink_ = true;
    } else if (p == 7) {
      reverse_ = true;
    } else if (p == 8) {
      concealed_ = true;
    } else if (p >= 30 && p <= 37) {
      foreground_ = kPcColour[p - 30];
    } else if (p >= 40 && p <= 47) {
      background_ = kPcColour[p - 40];
    }
  }
}

}  // namespace pc
