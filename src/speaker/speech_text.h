// The talk file's 8-bit text (code page 437) as the UTF-8 text the synthesiser reads.
#pragma once

#include <string>
#include <string_view>

namespace speaker {

std::string speechText(std::string_view cp437);

}  // namespace speaker
