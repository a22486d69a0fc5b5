// Big packets for benchmarks: the same options and seed always give the same bytes.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

namespace mkqwk {

struct GenerateOptions {
  long long messages = 1000;
  int conferences = 5;
  int lines = 10;  // text lines per message
  std::uint32_t seed = 1;
};

// CONTROL.DAT for the generated packet.
std::string generatedControlFile(const GenerateOptions& options);
// Writes MESSAGES.DAT block by block, holding one message at a time.
void writeGeneratedMessages(const GenerateOptions& options, std::ostream& out);

// The packet as a ZIP archive; the message file goes through a work folder beside it.
void generateArchive(const GenerateOptions& options, const std::string& archivePath);

}  // namespace mkqwk
