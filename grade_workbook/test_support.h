/*
 * Gives tests JSON payload literals and a reader for the archives the export writes. unzip walks
 * the central directory found through the end record and reads each member's local header to find
 * its data. It inflates deflated members with inflate_raw, and member picks one by name. A
 * too-short archive, a failed inflate and an absent member become test failures, and each still
 * returns a value.
 */
#pragma once
// Small helpers shared by the export's tests.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/json/json_value.h"

namespace sf9::grade_workbook::testing {

// A JSON literal as a payload value; a broken literal fails the test.
inline base::JsonValue J(std::string_view json) {
  auto parsed = base::parse_json(json);
  EXPECT_TRUE(parsed) << json;
  return parsed ? parsed.value() : base::JsonValue();
}

// Little-endian read of width bytes at at: bytes 0x34 0x12 with width 2 give 0x1234.
inline std::uint32_t le(std::string_view bytes, std::size_t at, int width) {
  std::uint32_t v = 0;
  for (int i = width - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
  return v;
}

inline std::string inflate_raw(std::string_view data, std::size_t expected_size) {
  std::string out(expected_size, '\0');
  z_stream z{};
  // Negative window bits make zlib read raw deflate data with no header, as ZIP members store it.
  inflateInit2(&z, -MAX_WBITS);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  // A single Z_FINISH call into a buffer sized from the central directory; any result but stream
  // end fails the test.
  const int rc = inflate(&z, Z_FINISH);
  inflateEnd(&z);
  EXPECT_EQ(rc, Z_STREAM_END);
  return out;
}

// The members of a ZIP archive as (name, content), in central-directory order.
inline std::vector<std::pair<std::string, std::string>> unzip(std::string_view zip) {
  std::vector<std::pair<std::string, std::string>> members;
  if (zip.size() < 22) {
    ADD_FAILURE() << "not a ZIP archive";
    return members;
  }
  // The end record is read from the last 22 bytes, so the archive must end with no trailing
  // comment.
  const std::size_t eocd = zip.size() - 22;
  const std::uint32_t count = le(zip, eocd + 10, 2);
  std::size_t at = le(zip, eocd + 16, 4);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint32_t method = le(zip, at + 10, 2);
    const std::uint32_t csize = le(zip, at + 20, 4), usize = le(zip, at + 24, 4);
    const std::uint32_t nlen = le(zip, at + 28, 2), elen = le(zip, at + 30, 2), clen = le(zip, at + 32, 2);
    const std::uint32_t local = le(zip, at + 42, 4);
    std::string name(zip.substr(at + 46, nlen));
    // Data starts after the 30-byte local header and that header's own name and extra fields.
    const std::size_t data = local + 30 + le(zip, local + 26, 2) + le(zip, local + 28, 2);
    const std::string_view raw = zip.substr(data, csize);
    members.emplace_back(std::move(name), method == 8 ? inflate_raw(raw, usize) : std::string(raw));
    at += 46 + nlen + elen + clen;
  }
  return members;
}

// The content of one member, or "" (with a failure) when it is absent.
inline std::string member(std::string_view zip, std::string_view name) {
  for (auto& [n, content] : unzip(zip))
    if (n == name) return content;
  ADD_FAILURE() << "no member " << name;
  return {};
}

}  // namespace sf9::grade_workbook::testing
