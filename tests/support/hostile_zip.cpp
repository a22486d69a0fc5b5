#include "support/hostile_zip.h"

#include <zlib.h>

#include <fstream>
#include <stdexcept>

namespace testing_support {

namespace {

constexpr std::uint32_t kMegabyte = 1 << 20;

void put16(std::string& out, std::uint32_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}

void put32(std::string& out, std::uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

std::uint32_t crcOf(const std::string& data) {
  return static_cast<std::uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

// One megabyte of zeros deflated raw; `last` ends the stream, otherwise a full flush leaves
// the compressor as it began, so copies of this piece follow each other validly.
std::string deflatedZeroMegabyte(bool last) {
  z_stream z{};
  if (deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflateInit2");
  std::string in(kMegabyte, '\0');
  std::string out(deflateBound(&z, kMegabyte) + 64, '\0');
  z.next_in = reinterpret_cast<Bytef*>(in.data());
  z.avail_in = kMegabyte;
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, last ? Z_FINISH : Z_FULL_FLUSH);
  out.resize(out.size() - z.avail_out);
  deflateEnd(&z);
  return out;
}

// Version 3.0 made on Unix, so the mode in the external attributes counts.
constexpr std::uint16_t kMadeByUnix = (3 << 8) | 30;

std::string localHeader(const ZipEntry& e) {
  std::string h;
  put32(h, 0x04034b50);
  put16(h, 20);
  put16(h, 0);
  put16(h, e.method);
  put16(h, 0);
  put16(h, 0x21);  // 1980-01-01
  put32(h, e.crc);
  put32(h, static_cast<std::uint32_t>(e.data.size()));
  put32(h, static_cast<std::uint32_t>(e.size));
  put16(h, static_cast<std::uint32_t>(e.name.size()));
  put16(h, 0);
  return h + e.name;
}

std::string centralHeader(const ZipEntry& e, std::uint32_t offset) {
  std::string h;
  put32(h, 0x02014b50);
  put16(h, kMadeByUnix);
  put16(h, 20);
  put16(h, 0);
  put16(h, e.method);
  put16(h, 0);
  put16(h, 0x21);
  put32(h, e.crc);
  put32(h, static_cast<std::uint32_t>(e.data.size()));
  put32(h, static_cast<std::uint32_t>(e.size));
  put16(h, static_cast<std::uint32_t>(e.name.size()));
  put16(h, 0);
  put16(h, 0);
  put16(h, 0);
  put16(h, 0);
  put32(h, e.unixMode << 16);
  put32(h, offset);
  return h + e.name;
}

}  // namespace

ZipEntry storedEntry(const std::string& name, const std::string& data) {
  return {name, data, 0, crcOf(data), data.size()};
}

ZipEntry linkEntry(const std::string& name, const std::string& target) {
  ZipEntry e = storedEntry(name, target);
  e.unixMode = 0120777;
  return e;
}

ZipEntry zerosEntry(const std::string& name, std::uint32_t megabytes, bool lying) {
  ZipEntry e{name, "", 8, 0, std::uint64_t{megabytes} * kMegabyte};
  const std::string piece = deflatedZeroMegabyte(false);
  for (std::uint32_t i = 0; i + 1 < megabytes; ++i) e.data += piece;
  e.data += deflatedZeroMegabyte(true);
  const std::string zeros(kMegabyte, '\0');
  uLong crc = crc32(0, Z_NULL, 0);
  const uLong one = crc32(0, reinterpret_cast<const Bytef*>(zeros.data()), kMegabyte);
  for (std::uint32_t i = 0; i < megabytes; ++i) crc = crc32_combine(crc, one, kMegabyte);
  e.crc = static_cast<std::uint32_t>(crc);
  if (lying) e.size = kMegabyte;
  return e;
}

void writeZip(const std::string& path, const std::vector<ZipEntry>& entries) {
  std::string archive, directory;
  for (const ZipEntry& e : entries) {
    directory += centralHeader(e, static_cast<std::uint32_t>(archive.size()));
    archive += localHeader(e) + e.data;
  }
  std::string end;
  put32(end, 0x06054b50);
  put32(end, 0);
  put16(end, static_cast<std::uint32_t>(entries.size()));
  put16(end, static_cast<std::uint32_t>(entries.size()));
  put32(end, static_cast<std::uint32_t>(directory.size()));
  put32(end, static_cast<std::uint32_t>(archive.size()));
  put16(end, 0);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << archive << directory << end;
  if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace testing_support
