// Opening the chosen packet: the header and automatic cycle modes, unpacking it (and an
// earlier reply packet) into the work directory, the reply message file's first block,
// conf.lst and the flags for the optional files the packet holds.
#pragma once

#include <string>
#include <vector>

#include "reader/shared/state/packet.h"
#include "reader/shared/state/reader.h"

namespace reader {

inline constexpr const char* kPacketListing = "qwkfiles.txt";
inline constexpr const char* kUnpackedListing = "ALLFILES.TXT";

// "DEMO.QWK" -> "DEMO": the file name up to its first ".".
std::string packetBaseName(const std::string& fileName);

// The file name a line of a directory listing gives: name columns 1-8 and extension
// columns 10-12, once leading blanks are removed.
std::string listedFileName(const std::string& line);

// The optional files among the listed names: exact comparisons, except "HEAD.LST" and
// "TOREADER.EXT", which are compared in capitals.
Availability scanAvailability(const std::vector<std::string>& listing,
                              const std::string& welcomeFile, const std::string& newsFile);

// Opens packet directory + `fileName`. A packet that is not a readable archive, or lacks
// CONTROL.DAT, ends in "File not found" (pc::FileError) for the missing file.
Packet openPacket(Reader& reader, const std::string& fileName);

}  // namespace reader
