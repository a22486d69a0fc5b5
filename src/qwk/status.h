// The status character of a message header and the status line shown for it.
#pragma once

#include <string>
#include <string_view>

namespace qwk {

inline constexpr std::string_view kStatusLabel = "Message Status: ";

// "Message Status: " and the status's name.
std::string statusLine(char status);
// The name alone ("Unread", "PVT Read", ...).
std::string_view statusText(char status);

}  // namespace qwk
