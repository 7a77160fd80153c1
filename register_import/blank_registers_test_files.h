#pragma once
// Tests and benchmarks: registers whose cells all point at one long string of
// spaces. Small files that ask the reader to look at gigabytes of blank text;
// each stays within every bound on the file itself (file size, part size,
// cells, one string's length). Made without holding a part whole.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "register_import/test_zip.h"
#include "register_import/xls_test_files.h"

namespace sf9::register_import::testing {

// A deflated archive member given piece by piece: only the packed bytes are
// kept, so a part of many megabytes never has to be held whole.
class DeflatedMember {
 public:
  explicit DeflatedMember(std::string name) : name_(std::move(name)) {
    if (deflateInit2(&zs_, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) throw std::runtime_error("deflateInit2");
  }
  ~DeflatedMember() { deflateEnd(&zs_); }
  DeflatedMember(const DeflatedMember&) = delete;
  DeflatedMember& operator=(const DeflatedMember&) = delete;

  void add(std::string_view data) {
    if (size_ + data.size() > 0xFFFFFFFFull) throw std::runtime_error("member too large for a plain ZIP record");
    crc_ = crc32(crc_, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size()));
    size_ += data.size();
    run(data, Z_NO_FLUSH);
  }

  RawMember finish() {
    run({}, Z_FINISH);
    return {name_, 8, static_cast<std::uint32_t>(crc_), std::move(packed_), static_cast<std::uint32_t>(size_)};
  }

 private:
  void run(std::string_view data, int flush) {
    zs_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs_.avail_in = static_cast<uInt>(data.size());
    char buf[1 << 16];
    int rc;
    do {
      zs_.next_out = reinterpret_cast<Bytef*>(buf);
      zs_.avail_out = sizeof buf;
      rc = deflate(&zs_, flush);
      packed_.append(buf, sizeof buf - zs_.avail_out);
    } while (zs_.avail_out == 0 || (flush == Z_FINISH && rc != Z_STREAM_END));
  }

  std::string name_;
  z_stream zs_{};
  uLong crc_ = crc32(0, nullptr, 0);
  std::uint64_t size_ = 0;
  std::string packed_;
};

inline constexpr std::string_view kMainNamespace = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

// An .xlsx package: one shared string of `spaces` spaces, and `cells` cells
// that all show it, over and over the first 40 rows of columns A to Y (a
// later cell replaces an earlier one of the same place). Answers the
// worksheet part's unpacked size.
inline std::uint64_t write_spaces_xlsx(const std::filesystem::path& path, std::size_t cells, std::size_t spaces) {
  const std::string ns(kMainNamespace);
  DeflatedMember strings("xl/sharedStrings.xml");
  strings.add("<sst xmlns=\"" + ns + "\"><si><t xml:space=\"preserve\">");
  const std::string block(64u << 10, ' ');
  for (std::size_t left = spaces; left > 0;) {
    const std::size_t n = std::min(left, block.size());
    strings.add(std::string_view(block).substr(0, n));
    left -= n;
  }
  strings.add("</t></si></sst>");
  DeflatedMember sheet("xl/worksheets/sheet1.xml");
  std::uint64_t part = 0;
  std::string piece = "<worksheet xmlns=\"" + ns + "\"><sheetData>";
  for (std::size_t i = 0; i < cells; ++i) {
    piece += "<c r=\"";
    piece += static_cast<char>('A' + i % 25);
    piece += std::to_string(i / 25 % 40 + 1) + "\" t=\"s\"><v>0</v></c>";
    if (piece.size() >= (1u << 20)) {
      sheet.add(piece);
      part += piece.size();
      piece.clear();
    }
  }
  piece += "</sheetData></worksheet>";
  sheet.add(piece);
  part += piece.size();
  const std::string zip = raw_zip({strings.finish(), sheet.finish()});
  std::ofstream(path, std::ios::binary).write(zip.data(), static_cast<std::streamsize>(zip.size()));
  return part;
}

// An .xls workbook: one shared string of `spaces` spaces (at most 65535, the
// longest BIFF8 string), in `cells` cells of one sheet, 256 to a row.
inline void write_spaces_xls(const std::filesystem::path& path, std::size_t cells, std::size_t spaces) {
  namespace x = sf9::xls_test;
  // The SST record and its CONTINUE records, at most 8224 bytes each; the
  // string's characters go on after a fresh option byte in each CONTINUE.
  x::Bytes body;
  x::put32(body, static_cast<std::uint32_t>(cells));
  x::put32(body, 1);
  x::put16(body, static_cast<unsigned>(spaces));
  body.push_back(0);
  std::size_t left = spaces;
  const std::size_t first = std::min<std::size_t>(left, 8224 - body.size());
  body.insert(body.end(), first, ' ');
  left -= first;
  x::Bytes globals = x::record(0x00FC, body);
  while (left > 0) {
    const std::size_t n = std::min<std::size_t>(left, 8223);
    x::Bytes segment{0};
    segment.insert(segment.end(), n, ' ');
    x::append(globals, x::record(0x003C, segment));
    left -= n;
  }
  x::Bytes labels;
  labels.reserve(cells * 14);
  for (std::size_t i = 0; i < cells; ++i) x::append(labels, x::label_sst(static_cast<unsigned>(i / 256), static_cast<unsigned>(i % 256), 0));
  const x::Bytes file = x::compound(x::workbook({{"Sheet1", labels}}, globals));
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
}

}  // namespace sf9::register_import::testing
