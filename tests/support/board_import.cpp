/*
 * Walks a reply packet's message file in 128-byte blocks and turns its header blocks into
 * messages, votes or error lines. A block's byte offset, written in hex, ties it to a section of
 * HEADERS.DAT or VOTING.DAT, which a small INI reader looks up without regard to case. Area
 * changes are read after the walk. The counting functions at the end scan the raw voting text
 * without that INI reader, so they give a separate figure.
 */
#include "support/board_import.h"

#include <strings.h>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace testing_support {

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// fexistcase(): names are found in any case.
std::string findCase(const std::string& folder, const std::string& name) {
  for (const auto& e : fs::directory_iterator(folder))
    if (strcasecmp(e.path().filename().c_str(), name.c_str()) == 0) return e.path().string();
  return {};
}

std::string truncsp(std::string s) {
  while (!s.empty() &&
         (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.pop_back();
  return s;
}

std::string skipWhite(std::string s) {
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  return s.substr(i);
}

// iniReadFile() as a list of lines, then its section and key look-ups.
struct Ini {
  std::vector<std::string> lines;

  explicit Ini(const std::string& text) {
    std::string line;
    std::istringstream in(text);
    while (std::getline(in, line)) lines.push_back(truncsp(line));
  }
  static bool sectionName(const std::string& line, std::string& name) {
    std::string p = skipWhite(line);
    if (p.empty() || p[0] != '[') return false;
    // The last ']' closes the name, so a message ID that holds one survives: [vote:a]b] gives
    // vote:a]b.
    std::size_t close = p.rfind(']');
    if (close == std::string::npos) return false;
    name = p.substr(1, close - 1);
    return true;
  }
  std::vector<std::string> sections() const {
    std::vector<std::string> out;
    std::string name;
    for (const std::string& l : lines)
      if (sectionName(l, name)) out.push_back(name);
    return out;
  }
  // key_name(): split at '=' unless a ':' comes first.
  static bool keyValue(const std::string& line, std::string& key, std::string& value) {
    std::string p = skipWhite(line);
    if (p.empty() || p[0] == ';' || p[0] == '[') return false;
    // Whichever mark comes first splits the line: "In-Reply-To: <a=b>" splits at the colon and
    // keeps <a=b> whole, while "Votes = 1:2" splits at the '='. A line with neither is no key
    // line.
    std::size_t eq = p.find('='), colon = p.find(':');
    std::size_t mark =
        (colon == std::string::npos || (eq != std::string::npos && eq < colon)) ? eq : colon;
    if (mark == std::string::npos) return false;
    key = truncsp(p.substr(0, mark));
    value = truncsp(skipWhite(p.substr(mark + 1)));
    return true;
  }
  // Only the first section of that name is searched. value is also scratch space for the key lines
  // passed on the way, so it holds the answer only when the result is not null; the pointer
  // returned is value's own address.
  const std::string* get(const std::string& section, const std::string& key,
                         std::string& value) const {
    std::string name;
    bool in = false;
    for (const std::string& l : lines) {
      if (sectionName(l, name)) {
        if (in) break;
        in = strcasecmp(name.c_str(), section.c_str()) == 0;
        continue;
      }
      std::string k;
      if (in && keyValue(l, k, value) && strcasecmp(k.c_str(), key.c_str()) == 0) return &value;
    }
    return nullptr;
  }
  bool has(const std::string& section) const {
    for (const std::string& s : sections())
      if (strcasecmp(s.c_str(), section.c_str()) == 0) return true;
    return false;
  }
};

// iniGetBool(): "true", "yes", "on" or a non-zero number.
bool iniBool(const Ini& ini, const std::string& section, const std::string& key) {
  std::string v;
  if (!ini.get(section, key, v)) return false;
  if (strcasecmp(v.c_str(), "true") == 0 || strcasecmp(v.c_str(), "yes") == 0 ||
      strcasecmp(v.c_str(), "on") == 0)
    return true;
  return std::strtol(v.c_str(), nullptr, 0) != 0;
}

std::string field(const std::string& block, std::size_t at, std::size_t width) {
  return truncsp(block.substr(at, width));
}

}  // namespace

BoardImport importReplyPacket(const std::string& folder, const std::string& boardId) {
  BoardImport result;
  std::string msgPath = findCase(folder, boardId + ".msg");
  if (msgPath.empty()) {
    result.errors.push_back("MSG file not received");
    return result;
  }
  std::string rep = readFile(msgPath);
  if (rep.size() < 128 || rep.size() % 128 != 0) {
    result.errors.push_back("length is not a whole number of blocks");
    return result;
  }
  if (strncasecmp(rep.data(), boardId.c_str(), boardId.size()) != 0) {
    result.errors.push_back("Incorrect QWK BBS ID");
    return result;
  }
  std::string headersPath = findCase(folder, "HEADERS.DAT");
  std::string votingPath = findCase(folder, "VOTING.DAT");
  // A missing file becomes an Ini without lines. The paths are kept because a HEADERS.DAT that is
  // there but empty must still fail the messages for want of a section.
  Ini headers(headersPath.empty() ? "" : readFile(headersPath));
  Ini voting(votingPath.empty() ? "" : readFile(votingPath));
  std::vector<std::string> usedVoting;

  std::size_t blocks = 1;
  // The step uses the count set in the body, so blocks lives outside the loop and must be right at
  // each continue. A message at 128 with a count of 3 puts the next header at 128 + 3 * 128 = 512.
  for (std::size_t l = 128; l < rep.size(); l += blocks * 128) {
    std::string block = rep.substr(l, 128);
    blocks = static_cast<std::size_t>(std::atoi(block.substr(116, 6).c_str()));
    long long confnum = std::atol(block.c_str() + 1);
    char offset[32];
    // Lowercase hex without leading zeros, the form of the section names: 128 becomes 80, 512
    // becomes 200.
    std::snprintf(offset, sizeof offset, "%zx", l);
    // The count includes the header itself, so a message with text needs at least 2. A vote has no
    // text block; its content lies in VOTING.DAT.
    if (blocks < 2) {
      if (block[0] == 'V' && blocks == 1 && !votingPath.empty()) {
        // qwk_voting(): the section right after the empty [offset] section.
        std::vector<std::string> sections = voting.sections();
        // The size stands for not found, so one test below catches both a missing offset section
        // and one with nothing after it. With sections 80 and vote:x, found is 0 and the vote is
        // section 1.
        std::size_t found = sections.size();
        for (std::size_t i = 0; i < sections.size(); ++i)
          if (strcasecmp(sections[i].c_str(), offset) == 0) {
            found = i;
            break;
          }
        if (found + 1 >= sections.size()) {
          result.errors.push_back(std::string("vote section not found: ") + offset);
          continue;
        }
        const std::string& section = sections[found + 1];
        // Both names are noted before the checks, so a vote rejected below is reported once as an
        // error and not again as left over.
        usedVoting.push_back(offset);
        usedVoting.push_back(section);
        std::string v;
        long long n = voting.get(section, "Conference", v) ? std::atol(v.c_str()) : 0;
        if (confnum != 0 && n != confnum) {
          result.errors.push_back("vote conference number differs: " + section);
          continue;
        }
        if (strncasecmp(section.c_str(), "vote:", 5) != 0) {
          result.errors.push_back("not a vote: " + section);
          continue;
        }
        ImportedVote vote;
        vote.conference = confnum ? confnum : n;
        vote.messageId = section.substr(5);
        if (voting.get(section, "In-Reply-To", v)) vote.inReplyTo = v;
        if (voting.get(section, "Sender", v)) vote.sender = v;
        if (iniBool(voting, section, "upvote")) {
          vote.kind = "up";
        } else if (iniBool(voting, section, "downvote")) {
          vote.kind = "down";
        } else {
          vote.kind = "votes";
          if (voting.get(section, "votes", v))
            vote.votes = static_cast<unsigned>(std::strtol(v.c_str(), nullptr, 0)) & 0xFFFF;
        }
        if (vote.sender.empty()) {
          result.errors.push_back("senderless vote ignored: " + section);
          continue;
        }
        if (vote.inReplyTo.empty()) {  // votemsg(): thread_back zero
          result.errors.push_back("vote answers nothing: " + section);
          continue;
        }
        result.votes.push_back(vote);
        continue;
      }
      if (l > 128) result.errors.push_back(std::string("msg blocks less than 2 at ") + offset);
      // A count of 0 would keep the walk at this block for ever, so it moves on by one until a
      // header with a usable count turns up.
      blocks = 1;
      continue;
    }
    // qwk_new_msg(): a HEADERS.DAT that exists must have the message's section.
    ImportedMessage m;
    m.conference = confnum;
    m.to = field(block, 21, 25);
    m.from = field(block, 46, 25);
    m.subject = field(block, 71, 25);
    // The block's fields hold 25 characters at most, so a longer To or Subject comes whole only
    // from the section. This must precede the text, whose line end depends on utf8, and the SBBS
    // test, which uses the final To.
    if (!headersPath.empty()) {
      if (!headers.has(offset)) {
        result.errors.push_back(std::string("missing header section ") + offset);
        continue;
      }
      std::string v;
      if (headers.get(offset, "Conference", v) && confnum > 0 &&
          std::strtoul(v.c_str(), nullptr, 0) != static_cast<unsigned long>(confnum)) {
        result.errors.push_back(std::string("header section conference differs at ") + offset);
        continue;
      }
      if (headers.get(offset, "utf8", v)) m.utf8 = strcasecmp(v.c_str(), "true") == 0;
      if (headers.get(offset, "To", v)) m.to = v;
      if (headers.get(offset, "Subject", v)) m.subject = v;
    }
    // qwk_import_msg(): 0xE3 ends a line, LF in a UTF-8 message.
    char newline = m.utf8 ? '\n' : '\xE3';
    // substr() stops at the end of the file, so a count larger than what is left gives the text
    // there is.
    std::string text = rep.substr(l + 128, (blocks - 1) * 128);
    std::string line;
    for (char c : text) {
      if (c == 0) continue;
      if (c == newline) {
        m.lines.push_back(line);
        line.clear();
      } else {
        line += c;
      }
    }
    // What follows the last line end may be only block padding, so it is trimmed and kept if
    // something remains: "Bye" and blanks add Bye, blanks alone add nothing. Lines that were ended
    // keep their trailing blanks.
    line = truncsp(line);
    if (!line.empty()) m.lines.push_back(line);
    m.control = strcasecmp(m.to.c_str(), "SBBS") == 0;
    result.messages.push_back(m);
  }
  for (const std::string& s : voting.sections()) {
    bool used = false;
    for (const std::string& u : usedVoting) used = used || u == s;
    if (!used) result.leftOverVoting.push_back(s);
  }
  // TODOOR.EXT, after the messages: "AREA n" and the flags, 'D' first.
  std::string toDoor = findCase(folder, "TODOOR.EXT");
  if (!toDoor.empty()) {
    std::istringstream in(readFile(toDoor));
    std::string str;
    while (std::getline(in, str)) {
      if (strncasecmp(str.c_str(), "AREA ", 5) != 0) continue;
      std::string p = skipWhite(str.substr(5));
      // "AREA 12 D" gives p as "12 D", conference 12 and flags "D". The letters are matched by
      // case, and a line whose flags hold none of them is dropped.
      ImportedAreaChange change;
      change.conference = std::atoi(p.c_str());
      std::size_t blank = p.find_first_of(" \t");
      std::string flags = blank == std::string::npos ? "" : skipWhite(p.substr(blank));
      if (flags.find('D') != std::string::npos)
        change.change = "drop";
      else if (flags.find('a') != std::string::npos || flags.find('g') != std::string::npos)
        change.change = "add";
      else if (flags.find('p') != std::string::npos)
        change.change = "personal";
      else
        continue;
      result.areaChanges.push_back(change);
    }
  }
  return result;
}

// An answer is one bit: Votes = 0x5 with three answers adds to the first and third. answers must
// not exceed the bits of an unsigned, as 1u is shifted by up to answers - 1.
std::vector<long long> countedPicks(const std::string& voting, const std::string& pollId,
                                    std::size_t answers) {
  std::vector<long long> counts(answers, 0);
  std::istringstream in(voting);
  std::string line, replyTo;
  unsigned bits = 0;
  bool inVote = false;
  // A section is counted only at its end, because Votes and In-Reply-To may come in either order.
  // The reset keeps one section's bits out of the next.
  auto finish = [&] {
    if (inVote && replyTo == pollId)
      for (std::size_t i = 0; i < answers; ++i)
        if (bits & (1u << i)) ++counts[i];
    inVote = false;
    bits = 0;
    replyTo.clear();
  };
  while (std::getline(in, line)) {
    line = truncsp(line);
    if (!line.empty() && line[0] == '[') {
      finish();
      inVote = line.rfind("[vote:", 0) == 0;
    } else if (line.rfind("Votes = ", 0) == 0) {
      bits = static_cast<unsigned>(std::strtoul(line.c_str() + 8, nullptr, 0));
    } else if (line.rfind("In-Reply-To: ", 0) == 0) {
      replyTo = line.substr(13);
    }
  }
  // No header follows the last section, so it is closed here.
  finish();
  return counts;
}

// Matches do not overlap: aa stands once in aaa. needle must not be empty, or the search would
// never move on.
long long occurrences(const std::string& text, const std::string& needle) {
  long long n = 0;
  for (std::size_t at = text.find(needle); at != std::string::npos;
       at = text.find(needle, at + needle.size()))
    ++n;
  return n;
}

// Searching backwards from just before the poll finds the nearest section line. For a line [80]
// followed by [poll:p1], the poll is at 5, open is 0, close is 3, and 80 read as hex gives 128.
long long pollOffset(const std::string& voting, const std::string& pollId) {
  std::size_t at = voting.find("[poll:" + pollId + "]");
  if (at == std::string::npos || at < 2) return -1;
  std::size_t open = voting.rfind('[', at - 1);
  std::size_t close = voting.find(']', open);
  if (open == std::string::npos || close == std::string::npos) return -1;
  return static_cast<long long>(
      std::strtoull(voting.substr(open + 1, close - open - 1).c_str(), nullptr, 16));
}

}  // namespace testing_support
