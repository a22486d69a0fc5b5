// The boards a user fetches packets from, as the mail run's list mailrun.cfg holds them:
// one board a line, its ID and the URL of the folder that holds its packets
// ("MYBOARD ftps://bbs.example.org/"); blank lines and lines from "#" on are comments.
// A line "NAME = VALUE" sets one of the run's limits.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qwk {

inline constexpr const char* kBoardListFile = "mailrun.cfg";

struct Board {
  std::string id;   // as written in the file; files are matched ignoring case
  std::string url;  // the folder, ending in "/"
  int line = 0;
};

// What a board may cost: a download past the size stops, and so does a board whose send
// and fetch together pass the time. The file sets them as "packet-size-limit = 64 MB"
// (kB, MB or GB) and "board-time-limit = 15 min" (s, min or h).
inline constexpr const char* kPacketSizeSetting = "packet-size-limit";
inline constexpr const char* kBoardTimeSetting = "board-time-limit";
struct RunLimits {
  // The largest real packets are about a megabyte; a busy board's a few.
  std::uint64_t packetBytes = std::uint64_t{64} << 20;
  std::int64_t boardSeconds = 15 * 60;
};

struct BoardList {
  std::vector<Board> boards;
  RunLimits limits;
  std::vector<std::string> problems;  // one per line that cannot be used, naming the line
};

BoardList readBoardList(std::string_view text, const std::string& fileName);

// What is wrong with a board ID or a URL; nothing when it can be used.
std::optional<std::string> idProblem(std::string_view id);
std::optional<std::string> urlProblem(std::string_view url);

// The host a URL names, and the user name in it ("" when none), for the login prompt.
std::string urlHost(std::string_view url);
std::string urlUser(std::string_view url);

// False for http:// and https://, which only fetch.
bool takesReplies(std::string_view url);

// "64 MB", "512 kB", "1,234 bytes"; "15 min", "90 s": a limit as the file would say it.
std::string sizeText(std::uint64_t bytes);
std::string timeText(std::int64_t seconds);

// The line for a board, as the file holds it.
std::string boardLine(std::string_view id, std::string_view url);

// A board's packet names, as boards serve and take them: its ID in capitals with .QWK and
// .REP.
std::string packetName(std::string_view id);
std::string replyName(std::string_view id);

}  // namespace qwk
