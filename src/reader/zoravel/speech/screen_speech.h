// What a screen says of itself, spelled for the speech engine: the words of a question,
// a result or a highlighted entry without the marks that only show the keys.
#pragma once

#include <string>
#include <string_view>

namespace reader {

// Small letters; key marks ("<Y>es", "(E)nter", "■") drop away so the words remain;
// "#" is said "number", "/" "or", "&" "and"; our own names as the welcome says them.
std::string spokenScreenText(std::string_view text);

}  // namespace reader
