// Starting one outside program and waiting for it: found by name, started with its
// argument vector (no shell), its result ignored.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace pc::process {

// The directory our own executable lives in.
std::string ownDirectory();

// The program to start for `name`: a name with a "/" is taken as it stands; otherwise
// the first executable file of that name in `firstDirectory`, then along PATH. A DOS
// name ("HUSHKAV.exe") is also looked for in lower case without its extension.
std::optional<std::string> find(const std::string& name, const std::string& firstDirectory);

struct Streams {
  bool discardOutput = false;  // stdout and stderr to /dev/null
  int input = -1;              // a descriptor for stdin; -1 keeps ours
  int output = -1;             // a descriptor for stdout and stderr; -1 keeps ours
};

// Starts `path` with `argv` and waits until it ends. Interrupt and quit keys reach only
// the program while it runs. Nothing is reported: a program that cannot start is as one
// that failed.
void runAndWait(const std::string& path, const std::vector<std::string>& argv,
                const Streams& streams);

}  // namespace pc::process
