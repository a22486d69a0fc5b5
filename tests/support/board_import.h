// What a board's import takes from an unpacked reply packet, read the way the board's
// own code reads it, written independently of the reader's code so a test can hold the
// reader's reply packets against it. It follows Synchronet's open source:
//   src/sbbs3/un_rep.cpp   sbbs_t::unpack_rep()   the walk of ID.MSG, vote blocks, SBBS
//                                                 control messages, TODOOR.EXT
//   src/sbbs3/qwk.cpp      sbbs_t::qwk_voting(), sbbs_t::qwk_vote()   VOTING.DAT records
//   src/sbbs3/qwktomsg.cpp sbbs_t::qwk_new_msg(), qwk_parse_header_list(),
//                          sbbs_t::qwk_import_msg()   HEADERS.DAT sections, text lines
//   src/xpdev/ini_file.c   key_name()   "key = value" / "key: value" lines
#pragma once

#include <string>
#include <vector>

namespace testing_support {

struct ImportedMessage {
  long long conference = 0;
  std::string to, from, subject;   // as the board stores them (HEADERS.DAT first)
  bool utf8 = false;               // the section's "Utf8 = true"
  std::vector<std::string> lines;  // the body's lines, split at the board's line end
  bool control = false;            // To "SBBS": a control command, its subject the command
};

struct ImportedVote {
  long long conference = 0;
  std::string messageId;  // the section name after "vote:"
  std::string inReplyTo;
  std::string kind;  // "up", "down", "votes"
  unsigned votes = 0;
  std::string sender;
};

struct ImportedAreaChange {
  long long conference = 0;
  std::string change;  // "drop", "add", "personal"
};

struct BoardImport {
  std::vector<ImportedMessage> messages;
  std::vector<ImportedVote> votes;
  std::vector<ImportedAreaChange> areaChanges;  // TODOOR.EXT
  std::vector<std::string> errors;              // what the board would log as a failure
  std::vector<std::string> leftOverVoting;      // VOTING.DAT sections no vote block used
};

// Reads `folder` (the unpacked reply packet) for the board whose ID is `boardId`.
BoardImport importReplyPacket(const std::string& folder, const std::string& boardId);

// Counts made straight from a VOTING.DAT's text, line by line, for tests to hold the
// reader's own reading against: how many "[vote:" sections answering `pollId` pick each
// of its first `answers` answers ("Votes" bits), and how often `needle` stands in `text`.
std::vector<long long> countedPicks(const std::string& voting, const std::string& pollId,
                                    std::size_t answers);
long long occurrences(const std::string& text, const std::string& needle);
// The byte offset named by the "[hex]" line right before "[poll:<pollId>]"; -1 if none.
long long pollOffset(const std::string& voting, const std::string& pollId);

}  // namespace testing_support
