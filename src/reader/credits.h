// The maker's own lines on the title banner and the top line.
#pragma once

namespace reader {

// The author's credit line, row 5 of the title banner.
inline constexpr const char* kAuthorCredit = "WRITTEN BY THE ORLANDA PROJECT TEAM";
// The maker's bulletin-board telephone number.
inline constexpr const char* kMakerBbsPhone = "(555) 013-4096";

}  // namespace reader
