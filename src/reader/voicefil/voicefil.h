// The pronunciation filter: rewrites one line of message text into the form in which the
// speech engine says it. Sentences end in carriage return and line feed pairs, so each
// becomes an utterance of its own in the talk file. Plain CP437 bytes in and out.
#pragma once

#include <string>
#include <string_view>

namespace reader::voicefil {

// Appends the spoken form of inputLine to filteredText and works over the whole of it
// (the reader passes it empty). quoteFlag belongs to the message being read: true once a
// block of quoted lines has been announced; the caller clears it at the start of the body
// and at every empty line. Without `englishWords` (a message in another language) the
// table's rows that replace words are passed over; those for marks and blanks still apply.
void filterLine(std::string_view inputLine, std::string& filteredText, bool& quoteFlag,
                bool englishWords = true);

// The same, returning the filtered text of the line alone.
std::string filterLine(std::string_view inputLine, bool& quoteFlag, bool englishWords = true);

}  // namespace reader::voicefil
