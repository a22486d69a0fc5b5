// The user's own folders for this system, as the desktop's base-directory rules name
// them, and the current folder.
#pragma once

#include <string>

namespace pc::user_folders {

// $XDG_CONFIG_HOME/zoravel, else ~/.config/zoravel; "" when neither says where (a
// relative XDG_CONFIG_HOME counts as unset).
std::string configFolder();
// $XDG_DATA_HOME/zoravel, else ~/.local/share/zoravel; "" when neither says where.
std::string dataFolder();
// $XDG_STATE_HOME/zoravel, else ~/.local/state/zoravel; "" when neither says where. A
// reader whose settings are in the configuration folder works here: its work folder and
// captured messages are no configuration.
std::string stateFolder();

// Where the programs' settings are (zoravel.cfg and the files beside it): the current
// folder when it holds zoravel.cfg, else the configuration folder when that does, else
// the current folder ("."). `settingsPath` is `name` there.
std::string settingsFolder();
std::string settingsPath(const std::string& name);

std::string currentFolder();
// A pc::FileError when the folder cannot be entered.
void changeFolder(const std::string& path);
// `path` with the current folder in front when it is relative.
std::string absolute(const std::string& path);
// Both name the same folder (links followed); false when either is missing.
bool sameFolder(const std::string& a, const std::string& b);
// The folder and any missing parents; new ones only the user may enter. A
// pc::FileError when one cannot be made.
void makeFolders(const std::string& path);

}  // namespace pc::user_folders
