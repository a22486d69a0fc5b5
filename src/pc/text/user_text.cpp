#include "pc/text/user_text.h"

#include <cstdlib>

#include "pc/text/ascii_text.h"
#include "pc/text/composed_text.h"
#include "pc/text/cp437.h"
#include "pc/text/cp437_ascii.h"

namespace pc {

namespace {

constexpr unsigned char kLineSeparator = 0xE3;

// Base letters of U+00C0 to U+017F, for the accented letters CP437 lacks.
constexpr std::string_view kLatin1Letters =
    "AAAAAAACEEEEIIIIDNOOOOOxOUUUUYTs"
    "aaaaaaaceeeeiiiidnooooo/ouuuuyty";
constexpr std::string_view kLatinExtendedA =
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIiIiJjKkkLlLlLlLlLlNnNnNnnNn"
    "OoOoOoOoRrRrRrSsSsSsSsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs";
static_assert(kLatin1Letters.size() == 64 && kLatinExtendedA.size() == 128);

struct LookAlike {
  char32_t cp;
  std::string_view text;
};

// Punctuation and signs of typed text; CP437 forms come first where it has one.
constexpr LookAlike kLookAlikes[] = {
    {0x2018, "'"},   {0x2019, "'"},    {0x201A, "'"},    {0x201B, "'"},  {0x2032, "'"},
    {0x00B4, "'"},   {0x201C, "\""},   {0x201D, "\""},   {0x201E, "\""}, {0x201F, "\""},
    {0x2033, "\""},  {0x00A8, "\""},   {0x2010, "-"},    {0x2011, "-"},  {0x2012, "-"},
    {0x2013, "-"},   {0x2014, "-"},    {0x2015, "-"},    {0x2212, "-"},  {0x00AD, ""},
    {0x2026, "..."}, {0x2022, "\xF9"}, {0x00B7, "\xFA"}, {0x2039, "<"},  {0x203A, ">"},
    {0x2190, "<"},   {0x2192, ">"},    {0x2191, "^"},    {0x2193, "v"},  {0x20AC, "EUR"},
    {0x2122, "TM"},  {0x00A9, "(C)"},  {0x00AE, "(R)"},  {0x00D7, "x"},  {0x02C6, "^"},
    {0x02DC, "~"},   {0x03B2, "\xE1"}, {0x03BC, "\xE6"}, {0x03C0, "pi"}, {0x03A0, "PI"},
    {0x2002, " "},   {0x2003, " "},    {0x2009, " "},    {0x200A, " "},  {0x202F, " "},
    {0x200B, ""},    {0x200C, ""},     {0x200D, ""},     {0xFEFF, ""},   {0x00B8, ","},
    {0x00B3, "3"},   {0x00B9, "1"},    {0x00BE, "3/4"},  {0x00A4, "$"},  {0x00A6, "|"},
    {0x00AF, "-"},
};

int cp437ByteOf(char32_t cp) {
  if (cp < 0x80) return static_cast<int>(cp);
  for (int i = 0; i < 128; ++i)
    if (detail::kHighHalf[i] == cp) return 128 + i;
  return -1;
}

std::string lookAlike(char32_t cp) {
  for (const LookAlike& l : kLookAlikes)
    if (l.cp == cp) return std::string(l.text);
  if (cp >= 0xC0 && cp < 0x100) return std::string(1, kLatin1Letters[cp - 0xC0]);
  if (cp >= 0x100 && cp < 0x180) return std::string(1, kLatinExtendedA[cp - 0x100]);
  if (cp >= 0x300 && cp < 0x370) return {};  // combining accents: the letter stays
  return "?";
}

// The codeset part of a locale name: "de_DE.UTF-8@euro" gives "UTF-8".
std::string_view codesetOf(std::string_view locale) {
  std::size_t dot = locale.find('.');
  if (dot == std::string_view::npos) return {};
  std::string_view codeset = locale.substr(dot + 1);
  return codeset.substr(0, codeset.find('@'));
}

std::string_view envOrEmpty(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string_view(value) : std::string_view();
}

void appendCodePoint(std::string& out, char32_t cp, Charset charset) {
  if (charset == Charset::kUtf8) {
    appendUtf8(out, cp);
  } else if (charset == Charset::kLatin1 && cp < 0x100) {
    out += static_cast<char>(cp);
  } else {
    int byte = cp437ByteOf(cp);
    out += byte >= 0 ? kCp437ToAscii[static_cast<unsigned char>(byte)] : '?';
  }
}

}  // namespace

Charset charsetOfLocale(std::string_view lcAll, std::string_view lcCtype, std::string_view lang) {
  std::string_view locale = !lcAll.empty() ? lcAll : !lcCtype.empty() ? lcCtype : lang;
  if (locale.empty() || locale == "C" || locale == "POSIX") return Charset::kAscii;
  std::string codeset = upperAscii(codesetOf(locale));
  if (codeset == "UTF-8" || codeset == "UTF8") return Charset::kUtf8;
  if (codeset.empty() || codeset.starts_with("ISO-8859-1") || codeset.starts_with("ISO8859-1") ||
      codeset == "LATIN1")
    return Charset::kLatin1;
  return Charset::kAscii;
}

Charset charsetOfEnvironment() {
  return charsetOfLocale(envOrEmpty("LC_ALL"), envOrEmpty("LC_CTYPE"), envOrEmpty("LANG"));
}

std::optional<std::uint8_t> cp437Byte(char32_t cp) {
  int byte = cp437ByteOf(cp);
  if (byte < 0) return std::nullopt;
  return static_cast<std::uint8_t>(byte);
}

std::string cp437Of(char32_t cp) {
  int byte = cp437ByteOf(cp);
  if (byte == kLineSeparator) return lookAlike(cp);
  if (byte >= 0) return std::string(1, static_cast<char>(byte));
  return lookAlike(cp);
}

std::optional<char32_t> nextUtf8(std::string_view text, std::size_t& at) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(at);
  int extra = lead < 0x80                   ? 0
              : lead >= 0xC2 && lead < 0xE0 ? 1
              : lead >= 0xE0 && lead < 0xF0 ? 2
              : lead >= 0xF0 && lead < 0xF5 ? 3
                                            : -1;
  char32_t cp = extra <= 0 ? lead : lead & (0x3F >> extra);
  bool valid = extra >= 0 && at + extra < text.size();
  for (int k = 1; valid && k <= extra; ++k) {
    valid = (byte(at + k) & 0xC0) == 0x80;
    cp = (cp << 6) | (byte(at + k) & 0x3F);
  }
  // Over-long forms, surrogates and values past Unicode are no characters either.
  static constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
  valid = valid && cp >= kSmallest[extra] && !(cp >= 0xD800 && cp < 0xE000) && cp <= 0x10FFFF;
  if (!valid) {
    ++at;
    return std::nullopt;
  }
  at += static_cast<std::size_t>(extra) + 1;
  return cp;
}

std::string cp437ToUser(std::string_view cp437, Charset charset) {
  std::string out;
  out.reserve(cp437.size() + cp437.size() / 4);
  for (char c : cp437) {
    auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80)
      out += c;
    else
      appendCodePoint(out, detail::kHighHalf[byte - 128], charset);  // 255 is the no-break space
  }
  return out;
}

std::string userToCp437(std::string_view text, Charset charset) {
  // A letter sent as its letter and an accent of its own takes its CP437 form.
  std::string composed;
  if (charset == Charset::kUtf8) {
    composed = composedUtf8(text);
    text = composed;
  }
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x80) {
      out += text[at++];
    } else if (charset == Charset::kUtf8) {
      std::optional<char32_t> cp = nextUtf8(text, at);
      out += cp ? cp437Of(*cp) : "?";
    } else {
      ++at;
      out += charset == Charset::kLatin1 ? cp437Of(byte) : "?";
    }
  }
  return out;
}

std::string utf8ToUser(std::string_view utf8, Charset charset) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t at = 0; at < utf8.size();) {
    if (static_cast<unsigned char>(utf8[at]) < 0x80) {
      out += utf8[at++];
      continue;
    }
    std::optional<char32_t> cp = nextUtf8(utf8, at);
    if (!cp)
      out += '?';
    else if (charset == Charset::kUtf8 || (charset == Charset::kLatin1 && *cp < 0x100))
      appendCodePoint(out, *cp, charset);
    else
      out += cp437ToUser(cp437Of(*cp), charset);
  }
  return out;
}

std::string userToUtf8(std::string_view text, Charset charset) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x80) {
      out += text[at++];
    } else if (charset == Charset::kUtf8) {
      std::size_t start = at;
      if (nextUtf8(text, at))
        out.append(text.substr(start, at - start));
      else
        out += '?';
    } else {
      ++at;
      if (charset == Charset::kLatin1)
        appendUtf8(out, byte);
      else
        out += '?';
    }
  }
  return out;
}

}  // namespace pc
