// What every program of the system says about itself, and the names they share.
#pragma once

#include <string_view>

namespace pc::product {

inline constexpr std::string_view kVersion = "4.0";

// The programs, by the names they are started by.
inline constexpr const char* kReader = "zoravel";
inline constexpr const char* kSetup = "instaro";
inline constexpr const char* kMailRun = "zoravel-mailrun";
inline constexpr const char* kSpeakingTool = "lektaro";
inline constexpr const char* kSpeechEngine = "vokaris";
inline constexpr const char* kSpeechEngineRemover = "hushkav";

// The settings file of the mail folder; its name is the same for every program.
inline constexpr const char* kConfigFile = "zoravel.cfg";
// The reader's work folder inside the mail folder, and the file in it that the reader
// writes and the speaking tool speaks.
inline constexpr const char* kWorkFolder = "ZORAVEL$";
inline constexpr const char* kTalkFileName = "TALK.TXT";
inline constexpr const char* kTalkFile = "ZORAVEL$/TALK.TXT";
// The locks that keep one reader and one mail run to a mail folder; the two may run side
// by side.
inline constexpr const char* kReaderLockFile = ".zoravel-reader.lock";
inline constexpr const char* kMailRunLockFile = ".zoravel-mailrun.lock";
// The folder below the user's configuration and data folders.
inline constexpr std::string_view kUserFolderName = "zoravel";

}  // namespace pc::product
