// Packets as a hostile or broken board might send them, shared by the in-process and the
// terminal runs of the reader: each is written into a packet folder, with what a run of
// the reader must say of it and one text it must show on the way.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace testing_support {

// A file beside the work directory that no packet may reach or show.
inline constexpr const char* kOutsideFile = "passwd";
inline constexpr const char* kOutsideSecret = "SECRET";

struct HostilePacket {
  std::string what;
  // Writes the packet to `packet`; `folder` is the reader's current folder.
  std::function<void(const std::string& packet, const std::filesystem::path& folder)> write;
  // The file error's name shown when the packet cannot be read, and the packet list comes
  // back; empty when it reads.
  std::string error;
  std::string shown;  // a text some screen of the run shows
};

std::vector<HostilePacket> hostilePackets();

// An absolute path that one of the packets names; no run may create it.
std::string outsidePath();

}  // namespace testing_support
