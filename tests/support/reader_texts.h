// Texts of the reader's screens the tests wait for, written once.
#pragma once

#include <string>

namespace testing_support {

// The message screen's command bar: a message is shown and its pause waits for a key.
inline const std::string kCommandBar = "(<┘)Next ■ (R)eply ■ (C)nf ■ (N)ame";

}  // namespace testing_support
