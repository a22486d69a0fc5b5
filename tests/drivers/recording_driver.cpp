// A text-to-speech driver for tests of the speaking tool: it records each operation it
// is called with, one line each, in the file named by ZORAVEL_TEST_DRIVER_RECORD, and
// answers as told:
//   ZORAVEL_TEST_DRIVER_VERSION  the version to report (default 256, version 1.00)
//   ZORAVEL_TEST_DRIVER_FAIL     operation numbers that answer 1, e.g. "1" or "2"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const char* setting(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Bytes that would break the record's lines are written as \xHH.
std::string visible(const char* text) {
  std::string out;
  for (const char* p = text; *p; ++p) {
    auto c = static_cast<unsigned char>(*p);
    if (c < 0x20 || c == '\\' || c >= 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      out += escaped;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

void record(const std::string& line) {
  FILE* file = std::fopen(setting("ZORAVEL_TEST_DRIVER_RECORD"), "ab");
  if (file == nullptr) return;
  std::fputs((line + "\n").c_str(), file);
  std::fclose(file);
}

int answer(int operation) {
  std::string fail = setting("ZORAVEL_TEST_DRIVER_FAIL");
  return fail.find(std::to_string(operation)) != std::string::npos ? 1 : 0;
}

const char* kNames[] = {"version",    "environment", "initialise", "terminate",
                        "parameters", "say",         "stop",       "language"};

}  // namespace

extern "C" __attribute__((visibility("default"))) int ctts_entry(int operation,
                                                                 const void* argument) {
  if (operation < 0 || operation > 7) {
    record("unknown " + std::to_string(operation));
    return -1;
  }
  std::string line = kNames[operation];
  // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on " " + std::string.
  if (operation == 1 || operation == 5) {
    line += ' ';
    line += visible(static_cast<const char*>(argument));
  }
  if (operation == 7 && *static_cast<const char*>(argument) != '\0') {
    line += ' ';
    line += visible(static_cast<const char*>(argument));
  }
  if (operation == 4) {
    const auto* bytes = static_cast<const unsigned char*>(argument);
    for (int i = 0; i < 5; ++i) {
      line += ' ';
      line += std::to_string(bytes[i]);
    }
  }
  record(line);
  if (operation == 0) {
    const char* version = setting("ZORAVEL_TEST_DRIVER_VERSION");
    return *version ? std::atoi(version) : 256;
  }
  return answer(operation);
}
