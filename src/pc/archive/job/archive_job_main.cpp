// The archive job program: started afresh by the program for each archive call, so the
// job maps only itself, the C library and libzip's stack, not a copy of the program.
#include <optional>

#include "pc/archive/archive_job.h"
#include "pc/text/numbers.h"

int main(int argc, char** argv) {
  if (argc != 2) return 1;
  std::optional<int> fd = pc::wholeNumber<int>(argv[1]);
  if (!fd || *fd < 0) return 1;
  pc::archive::detail::serveRequest(*fd);
}
