// The archive job program: started afresh by the program for each archive call, so the
// job maps only itself, the C library and libzip's stack, not a copy of the program.
#include <charconv>
#include <cstring>

#include "pc/archive_job.h"

int main(int argc, char** argv) {
  int fd = -1;
  if (argc != 2) return 1;
  const char* end = argv[1] + std::strlen(argv[1]);
  auto [at, error] = std::from_chars(argv[1], end, fd);
  if (error != std::errc{} || at != end || fd < 0) return 1;
  pc::archive::detail::serveRequest(fd);
}
