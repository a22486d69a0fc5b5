// CONTROL.DAT, the packet's description of the board, the user and the conferences.
// Read in two passes, each from the beginning of the file.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace qwk {

struct Conference {
  long long number = 0;  // the numeric value of the number item
  std::string name;      // blanks trimmed on both sides
};

// The conference pass: lines 1 to 11, then number and name items two at a time.
struct ConferenceList {
  std::string userName;    // line 7 exactly as read
  std::string packetDate;  // from line 6, a four-digit year "19.." shortened to two digits
  std::vector<Conference> conferences;
  std::string welcomeName;  // blanks trimmed
  std::string newsName;     // blanks trimmed
};

// Fails with "File not found" for a missing file and "Input past end of file" when the
// file has fewer than 11 lines.
ConferenceList readConferences(const std::string& controlPath);

// The board information pass: the first 13 lines as whole lines.
struct BoardInfo {
  std::array<std::string, 13> lines;  // lines[0] is line 1; missing lines 12 and 13 are empty

  const std::string& boardName() const { return lines[0]; }
  const std::string& phone() const { return lines[2]; }
  const std::string& doorId() const { return lines[4]; }
  const std::string& dateTime() const { return lines[5]; }
  const std::string& userName() const { return lines[6]; }
  const std::string& conferenceCount() const { return lines[10]; }
};

// Fails like readConferences: lines 1 to 11 are the ones shown and must be there.
BoardInfo readBoardInfo(const std::string& controlPath);

// The packet date rule on line 6 alone.
std::string packetDate(const std::string& line6);

// The board's ID from CONTROL.DAT line 5 ("0,TESTBBS"): what follows its first comma,
// blanks trimmed; empty when the line has no comma.
std::string boardId(const std::string& line5);

// The user's first name: the first word of the name, or the whole name.
std::string firstName(const std::string& userName);

}  // namespace qwk
