// Text at the border to the user's world: the editor's work file, files the user names,
// the print queue. Inside the program text is CP437; outside it is the user's locale
// character set. A character CP437 lacks becomes its closest look-alike or "?", never
// raw bytes, and never the QWK line separator 0xE3.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pc {

enum class Charset {
  kUtf8,
  kLatin1,  // ISO-8859-1 and -15, and a glibc locale named without a codeset
  kAscii,   // the C locale, and any other codeset: 7-bit text with look-alikes
};

// The locale's character set the way the C library picks the locale: LC_ALL, else
// LC_CTYPE, else LANG, the first one set and not empty.
Charset charsetOfLocale(std::string_view lcAll, std::string_view lcCtype, std::string_view lang);
// The same from this process's environment.
Charset charsetOfEnvironment();

// The CP437 byte of a character that has one (the line separator's glyph included).
std::optional<std::uint8_t> cp437Byte(char32_t cp);

// The CP437 text of one Unicode character: its byte, or a look-alike of one or more
// characters ("“" gives "\"", "…" gives "...", "ã" gives "a"), or "?". Control
// characters stand for themselves.
std::string cp437Of(char32_t cp);

// One UTF-8 character from `text` at `at`, moving `at` past it; an invalid or cut
// sequence gives nothing and moves on by one byte.
std::optional<char32_t> nextUtf8(std::string_view text, std::size_t& at);

// Text as the user's programs read and write it. Control characters (line ends, tabs,
// the escape of colour codes) pass unchanged, so a CP437 text comes back byte for byte.
std::string cp437ToUser(std::string_view cp437, Charset charset);
std::string userToCp437(std::string_view text, Charset charset);

// The same for a UTF-8 text, which an answer to a UTF-8 board keeps as typed: handed to
// the user's programs in their character set (what it lacks a look-alike or "?") and
// taken back into UTF-8; a broken UTF-8 sequence becomes "?".
std::string utf8ToUser(std::string_view utf8, Charset charset);
std::string userToUtf8(std::string_view text, Charset charset);

}  // namespace pc
