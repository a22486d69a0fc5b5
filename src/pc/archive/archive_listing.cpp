// The archiver's verbose listing: one fixed-column line per entry, name last.
#include <zip.h>

#include <cstdio>
#include <ctime>

#include "pc/archive/archive_direct.h"
#include "pc/archive/zip_handle.h"

namespace pc::archive::direct {
namespace {

// The widths are minimums: a longer value is not cut but pushes the later columns to the right.
constexpr const char* kRowFormat = "%8s  %-7s %8s  %5s  %-8s  %-5s  %-8s  %s";

// The format's last column gets an empty string and the name is appended afterwards, so a long
// name is never cut by the buffer. At their set widths the other columns take 62 characters, which
// leaves room for sizes of up to 20 digits.
std::string row(const std::string& length, const std::string& method, const std::string& size,
                const std::string& ratio, const std::string& date, const std::string& time,
                const std::string& crc, const std::string& name) {
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, kRowFormat, length.c_str(), method.c_str(), size.c_str(),
                ratio.c_str(), date.c_str(), time.c_str(), crc.c_str(), "");
  return buffer + name;
}

// Each name has at most seven characters, the width of the method column.
std::string methodName(zip_uint16_t method) {
  switch (method) {
    case ZIP_CM_STORE:
      return "Stored";
    case ZIP_CM_SHRINK:
      return "Shrunk";
    case ZIP_CM_REDUCE_1:
    case ZIP_CM_REDUCE_2:
    case ZIP_CM_REDUCE_3:
    case ZIP_CM_REDUCE_4:
      return "Reduced";
    case ZIP_CM_IMPLODE:
      return "Implode";
    case ZIP_CM_DEFLATE:
      return "Deflate";
    case ZIP_CM_DEFLATE64:
      return "Defl64";
    case ZIP_CM_BZIP2:
      return "BZip2";
    case ZIP_CM_LZMA:
      return "LZMA";
    case ZIP_CM_XZ:
      return "XZ";
    default:
      return "Unknown";
  }
}

// Space saved, in whole percent, as archivers show it.
std::string ratioText(std::uint64_t size, std::uint64_t compressed) {
  // Stays 0 for an empty entry, which would divide by zero, and for one that did not shrink, where
  // the unsigned subtraction would wrap. Adding size / 2 rounds to the nearest percent: 300 bytes
  // packed into 100 give (20000 + 150) / 300 = 67.
  unsigned percent = 0;
  if (size > 0 && compressed < size)
    percent = static_cast<unsigned>((100 * (size - compressed) + size / 2) / size);
  return std::to_string(percent) + "%";
}

// Uses the machine's local time zone. The buffer must hold the whole result and its final null;
// the formats used here need nine bytes at most.
std::string formatted(const char* format, std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  char buffer[16];
  std::strftime(buffer, sizeof buffer, format, &local);
  return buffer;
}

// Eight digits with leading zeros, so 0x1a2b becomes "00001a2b"; the ninth byte is for the null.
std::string crcText(std::uint32_t crc) {
  char buffer[9];
  std::snprintf(buffer, sizeof buffer, "%08x", crc);
  return buffer;
}

// Control characters in a name would break the listing's lines.
std::string printable(const char* raw) {
  std::string name = raw != nullptr ? raw : "";
  // Where char is signed, bytes from 0x80 up are negative. Without the cast they would count as
  // below 0x20, and every UTF-8 letter outside ASCII would turn into question marks.
  for (char& c : name)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return name;
}

std::string entryLine(const zip_stat_t& info) {
  return row(std::to_string(info.size), methodName(info.comp_method),
             std::to_string(info.comp_size), ratioText(info.size, info.comp_size),
             formatted("%m-%d-%y", info.mtime), formatted("%H:%M", info.mtime), crcText(info.crc),
             printable(info.name));
}

}  // namespace

// An archive that cannot be opened gives a one-line listing with the reason, not an exception. The
// messages and the heading show the path as the caller gave it, not the one existingCaseVariant
// returned.
std::vector<std::string> listing(const std::string& archivePath) {
  auto opened = detail::openArchive(detail::existingCaseVariant(archivePath), ZIP_RDONLY);
  if (!opened.zip) {
    if (opened.errorCode == ZIP_ER_NOENT) return {archivePath + " was not found."};
    return {archivePath + " is not an archive."};
  }
  std::vector<std::string> lines{"Contents of archive " + archivePath, ""};
  lines.push_back(row("Length", "Method", "Size", "Ratio", "Date", "Time", "CRC-32", "Name"));
  lines.push_back(
      row("--------", "-------", "--------", "-----", "--------", "-----", "--------", "----"));
  std::uint64_t totalSize = 0, totalCompressed = 0;
  zip_int64_t count = zip_get_num_entries(opened.zip.get(), 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t info;
    // The raw flag asks for the name's bytes as stored, without conversion. An entry libzip cannot
    // describe is left out of the rows and the sums.
    if (zip_stat_index(opened.zip.get(), static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW, &info) != 0)
      continue;
    lines.push_back(entryLine(info));
    totalSize += info.size;
    totalCompressed += info.comp_size;
  }
  lines.push_back(row("--------", "", "--------", "-----", "", "", "", "-------"));
  // The ratio comes from the sums, not from an average of the rows: 100 bytes packed to 50 and 900
  // to 90 give 86%, where the rows show 50% and 90%.
  lines.push_back(row(std::to_string(totalSize), "", std::to_string(totalCompressed),
                      ratioText(totalSize, totalCompressed), "", "", "",
                      std::to_string(count) + (count == 1 ? " file" : " files")));
  return lines;
}

// ZIP_CHECKCONS makes libzip check the archive more strictly on opening, so one that listing
// accepts may give nothing here.
std::optional<std::vector<std::string>> entryNames(const std::string& archivePath) {
  auto opened = detail::openArchive(archivePath, ZIP_RDONLY | ZIP_CHECKCONS);
  if (!opened.zip) return std::nullopt;
  std::vector<std::string> names;
  zip_int64_t count = zip_get_num_entries(opened.zip.get(), 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* name = zip_get_name(opened.zip.get(), static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
    // The name belongs to the open archive, which closes on return, so it is copied.
    if (name != nullptr) names.emplace_back(name);
  }
  return names;
}

}  // namespace pc::archive::direct
