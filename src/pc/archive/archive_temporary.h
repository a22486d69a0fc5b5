// The name an archive update writes its new archive under, beside the old one until it is
// complete: the archive's name, ".zv", the writer's process number, "-" and a count. No
// other program makes such names, so what a killed update left can be told by its name.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pc::archive::detail {

inline constexpr std::string_view kTemporaryTag = ".zv";

// The process that wrote a file of that name (no folder part); nothing for any other name.
std::optional<int> temporaryWriter(std::string_view fileName);

}  // namespace pc::archive::detail
