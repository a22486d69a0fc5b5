// The login ~/.netrc holds for a board, read here rather than by libcurl, so it goes only
// to the host its entry names: never to the host of a "default" entry (any host at all),
// and never after a redirect to another host or port (explicit logins are not carried
// there). The file counts only when the user controls it, and one holding a password only
// when nobody else can read it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "pc/net/transfer.h"

namespace pc::net {

// The entry of `text` (a netrc file's words: machine, login, password, account, macdef,
// default; double quotes around a word with blanks) for `host`, its name compared without
// regard to case; with `user` given, only an entry of that login. Nothing when none.
std::optional<Login> netrcEntry(std::string_view text, std::string_view host,
                                std::string_view user);

// Why the netrc file at `path` does not count ("Not used (others may read the password in
// it): PATH"); nothing when it does, or is not there.
std::optional<std::string> netrcRefusal(const std::string& path);
// The entry for `host` (and `user`) of the netrc file at `path`, when the file counts.
std::optional<Login> netrcLogin(const std::string& path, std::string_view host,
                                std::string_view user);

// ~/.netrc, or "" without a home.
std::string netrcPath();

}  // namespace pc::net
