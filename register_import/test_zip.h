#pragma once
// Packages made in memory for the tests and fuzzers: small ones through libzip,
// and a ZIP bomb written by hand.
#include <zip.h>
#include <zlib.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace sf9::register_import::testing {

using Members = std::vector<std::pair<std::string, std::string>>;

enum class Method { Deflate, Store };

// A ZIP archive of `members`, in their order.
inline std::string make_zip(const Members& members, Method method = Method::Deflate) {
  zip_error_t err;
  zip_error_init(&err);
  zip_source_t* out = zip_source_buffer_create(nullptr, 0, 0, &err);
  if (!out) throw std::runtime_error("zip_source_buffer_create failed");
  zip_source_keep(out);
  zip_t* za = zip_open_from_source(out, ZIP_TRUNCATE, &err);
  if (!za) throw std::runtime_error("zip_open_from_source failed");
  for (const auto& [name, data] : members) {
    zip_source_t* src = zip_source_buffer(za, data.data(), data.size(), 0);
    const zip_int64_t idx = zip_file_add(za, name.c_str(), src, ZIP_FL_ENC_UTF_8);
    if (idx < 0) throw std::runtime_error("zip_file_add failed for " + name);
    zip_set_file_compression(za, static_cast<zip_uint64_t>(idx), method == Method::Deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
    zip_file_set_dostime(za, static_cast<zip_uint64_t>(idx), 0, 0x5821, 0);
  }
  if (zip_close(za) != 0) throw std::runtime_error("zip_close failed");
  std::string bytes;
  zip_source_open(out);
  char buf[65536];
  for (zip_int64_t n; (n = zip_source_read(out, buf, sizeof buf)) > 0;) bytes.append(buf, static_cast<std::size_t>(n));
  zip_source_close(out);
  zip_source_free(out);
  return bytes;
}

inline void put16(std::string& s, std::uint32_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>((v >> 8) & 0xFF);
}
inline void put32(std::string& s, std::uint32_t v) {
  put16(s, v & 0xFFFF);
  put16(s, v >> 16);
}

// Raw deflate of `data` ending in a full flush, so that the output for one
// piece does not depend on what came before it: repeating the output repeats
// the input.
inline std::string deflate_piece(const std::string& data, int flush) {
  z_stream zs{};
  if (deflateInit2(&zs, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK) throw std::runtime_error("deflateInit2");
  std::string out(deflateBound(&zs, data.size()) + 64, '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  zs.avail_in = static_cast<uInt>(data.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = static_cast<uInt>(out.size());
  deflate(&zs, flush);
  out.resize(out.size() - zs.avail_out);
  deflateEnd(&zs);
  return out;
}

// One member of an archive written by hand.
struct RawMember {
  std::string name;
  std::uint16_t method;  // 0 stored, 8 deflated
  std::uint32_t crc;
  std::string data;      // as stored in the archive
  std::uint32_t size;    // unpacked
};

inline RawMember stored_member(const std::string& name, const std::string& content) {
  const auto crc = crc32(0, reinterpret_cast<const Bytef*>(content.data()), static_cast<uInt>(content.size()));
  return {name, 0, static_cast<std::uint32_t>(crc), content, static_cast<std::uint32_t>(content.size())};
}

// A member that is `head`, then `piece` repeated `count` times, then `tail`,
// deflated: a few kilobytes per gigabyte unpacked when the piece is regular.
// It must stay under 4 GiB unpacked, so that no ZIP64 records are needed.
inline RawMember bomb_member(const std::string& name, const std::string& head, const std::string& piece,
                             std::uint32_t count, const std::string& tail) {
  const std::uint32_t mib = count;
  const std::string head_z = deflate_piece(head, Z_FULL_FLUSH);
  const std::string piece_z = deflate_piece(piece, Z_FULL_FLUSH);
  const std::string tail_z = deflate_piece(tail, Z_FINISH);
  const std::uint64_t size = head.size() + static_cast<std::uint64_t>(mib) * piece.size() + tail.size();
  if (size > 0xFFFFFFFFull) throw std::runtime_error("bomb too large for a plain ZIP record");
  uLong crc = crc32(0, reinterpret_cast<const Bytef*>(head.data()), static_cast<uInt>(head.size()));
  const uLong piece_crc = crc32(0, reinterpret_cast<const Bytef*>(piece.data()), static_cast<uInt>(piece.size()));
  for (std::uint32_t i = 0; i < mib; ++i) crc = crc32_combine(crc, piece_crc, static_cast<z_off_t>(piece.size()));
  crc = crc32_combine(crc, crc32(0, reinterpret_cast<const Bytef*>(tail.data()), static_cast<uInt>(tail.size())),
                      static_cast<z_off_t>(tail.size()));
  std::string data = head_z;
  data.reserve(head_z.size() + piece_z.size() * mib + tail_z.size());
  for (std::uint32_t i = 0; i < mib; ++i) data += piece_z;
  data += tail_z;
  return {name, 8, static_cast<std::uint32_t>(crc), std::move(data), static_cast<std::uint32_t>(size)};
}

// The archive of `members`: local headers with their data, the central
// directory, and its end record.
inline std::string raw_zip(const std::vector<RawMember>& members) {
  const auto fields = [](std::string& s, const RawMember& m) {
    put16(s, 20);      // version needed
    put16(s, 0);       // flags
    put16(s, m.method);
    put16(s, 0);       // time
    put16(s, 0x5821);  // date
    put32(s, m.crc);
    put32(s, static_cast<std::uint32_t>(m.data.size()));
    put32(s, m.size);
    put16(s, static_cast<std::uint32_t>(m.name.size()));
    put16(s, 0);  // extra length
  };
  std::string zip;
  std::vector<std::uint32_t> offsets;
  for (const auto& m : members) {
    offsets.push_back(static_cast<std::uint32_t>(zip.size()));
    put32(zip, 0x04034b50);
    fields(zip, m);
    zip += m.name;
    zip += m.data;
  }
  const std::size_t cd_at = zip.size();
  for (std::size_t i = 0; i < members.size(); ++i) {
    put32(zip, 0x02014b50);
    put16(zip, 20);  // version made by
    fields(zip, members[i]);
    put16(zip, 0);  // comment length
    put16(zip, 0);  // disk
    put16(zip, 0);  // internal attributes
    put32(zip, 0);  // external attributes
    put32(zip, offsets[i]);
    zip += members[i].name;
  }
  const std::size_t cd_size = zip.size() - cd_at;
  put32(zip, 0x06054b50);
  put16(zip, 0);
  put16(zip, 0);
  put16(zip, static_cast<std::uint32_t>(members.size()));
  put16(zip, static_cast<std::uint32_t>(members.size()));
  put32(zip, static_cast<std::uint32_t>(cd_size));
  put32(zip, static_cast<std::uint32_t>(cd_at));
  put16(zip, 0);
  return zip;
}

}  // namespace sf9::register_import::testing
