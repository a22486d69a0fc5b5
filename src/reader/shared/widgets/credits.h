// The maker's own lines on the title banner and the top line.
#pragma once

namespace reader {

// The author's credit line, row 5 of the title banner.
inline constexpr const char* kAuthorCredit = "WRITTEN BY THE ORLANDA PROJECT TEAM";
// The maker's bulletin-board telephone number: ten characters, so the top line centred
// by the centring rule starts in column 15, where the reading screen's banner row puts it.
inline constexpr const char* kMakerBbsPhone = "1-555-0134";
// The same number with its area code in parentheses (14 characters), as the message
// editor's field screen and the taglines give it.
inline constexpr const char* kMakerBbsPhoneWithAreaCode = "(555) 555-0134";

}  // namespace reader
