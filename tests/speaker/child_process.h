// Running the speaking programs as a person's shell would: their own environment,
// current directory and standard input, their output collected.
#pragma once

#include <string>
#include <vector>

namespace speaker_testing {

struct ChildRun {
  std::vector<std::string> argv;
  std::vector<std::string> environment;  // NAME=value, the whole environment
  std::string directory;                 // current directory; "" keeps ours
  int standardInput = -1;                // a file descriptor; -1 is /dev/null
};

struct ChildResult {
  int exitStatus = -1;  // -1 when it did not end by itself in time
  std::string output;   // standard output and error together
};

// Waits for the program to end; one that runs past `seconds` is killed and reported.
ChildResult runChild(const ChildRun& run, double seconds = 60);

// The built programs.
std::string programPath(const std::string& name);

}  // namespace speaker_testing
