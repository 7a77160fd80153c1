/*
 * Writes .xls test inputs from the bottom up: the put helpers lay out little-endian integers and
 * doubles, record() wraps a body in its header, and the cell and global builders make BIFF8
 * bodies. workbook() joins the globals and the sheet substreams and patches each sheet's offset
 * into its BOUNDSHEET record. compound() then wraps the finished stream in a compound file. Every
 * builder returns a new byte vector, so a test can splice or overwrite bytes between the steps.
 */
#pragma once
// Builds small .xls files for the tests: BIFF8 records, a workbook stream with
// its sheets, and the compound file around it. Each segment is written by hand
// from the file format so that a test can also spoil one field on purpose.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace sf9::xls_test {

using Bytes = std::vector<std::uint8_t>;

// Writes the low 16 bits of v, low byte first, and drops any higher bits; e.g. 0x0809 becomes 09
// 08.
inline void put16(Bytes& b, unsigned v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
// Little-endian, so 0x00000206 becomes 06 02 00 00.
inline void put32(Bytes& b, std::uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}
inline void put64(Bytes& b, std::uint64_t v) {
  put32(b, static_cast<std::uint32_t>(v));
  put32(b, static_cast<std::uint32_t>(v >> 32));
}
// Copies the double's bit pattern and writes it as a little-endian 64-bit integer.
inline void putf64(Bytes& b, double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  put64(b, bits);
}
// Overwrites four bytes in place, low byte first; at + 4 must not exceed b.size(), since
// operator[] checks no bounds.
inline void set32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
inline void append(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }

// Latin-1 characters, one byte each (option byte 0).
inline Bytes narrow(const std::string& latin1) { return Bytes(latin1.begin(), latin1.end()); }
// UTF-16LE characters, two bytes each (option byte 1).
inline Bytes wide(const std::u16string& text) {
  Bytes b;
  for (char16_t c : text) put16(b, c);
  return b;
}

// The header is the 16-bit type, then the 16-bit body length; e.g. eof() gives 0A 00 00 00.
inline Bytes record(unsigned type, const Bytes& body) {
  Bytes b;
  put16(b, type);
  put16(b, static_cast<unsigned>(body.size()));
  append(b, body);
  return b;
}

// XLUnicodeString in one segment.
inline Bytes ustr(const std::string& latin1) {
  // A 16-bit character count, option byte 0, then one byte per character: "ab" gives 02 00 00 61
  // 62.
  Bytes b;
  put16(b, static_cast<unsigned>(latin1.size()));
  b.push_back(0);
  append(b, narrow(latin1));
  return b;
}
inline Bytes ustr16(const std::u16string& text) {
  Bytes b;
  // The count is in characters, not bytes: u"ab" gives 02 00 01 61 00 62 00.
  put16(b, static_cast<unsigned>(text.size()));
  b.push_back(1);
  append(b, wide(text));
  return b;
}

// The body is 16 bytes; kind picks the substream, and workbook() passes 0x0005 for the globals and
// 0x0010 or 0x0020 for sheets.
inline Bytes bof(unsigned kind, unsigned version = 0x0600) {
  Bytes b;
  put16(b, version);
  put16(b, kind);
  put16(b, 0x0DBB);
  put16(b, 0x07CC);
  put32(b, 0);
  put32(b, 0x0206);
  return record(0x0809, b);
}
inline Bytes eof() { return record(0x000A, {}); }

// Every cell record body starts with these 6 bytes: row, column and XF index, each 16 bits.
inline Bytes cell_head(unsigned row, unsigned col, unsigned xf) {
  Bytes b;
  put16(b, row);
  put16(b, col);
  put16(b, xf);
  return b;
}
inline Bytes number(unsigned row, unsigned col, double v, unsigned xf = 0) {
  Bytes b = cell_head(row, col, xf);
  putf64(b, v);
  return record(0x0203, b);
}
inline Bytes rk(unsigned row, unsigned col, std::uint32_t value, unsigned xf = 0) {
  Bytes b = cell_head(row, col, xf);
  // The 32-bit value goes in as given, so a test chooses the RK bits itself.
  put32(b, value);
  return record(0x027E, b);
}
inline Bytes label_sst(unsigned row, unsigned col, std::uint32_t index, unsigned xf = 0) {
  Bytes b = cell_head(row, col, xf);
  // The index points into a shared-string table that the test must put in the globals; nothing
  // here checks its range.
  put32(b, index);
  return record(0x00FD, b);
}
inline Bytes label(unsigned row, unsigned col, const Bytes& string, unsigned xf = 0) {
  Bytes b = cell_head(row, col, xf);
  append(b, string);
  return record(0x0204, b);
}
inline Bytes bool_err(unsigned row, unsigned col, unsigned value, bool error) {
  Bytes b = cell_head(row, col, 0);
  b.push_back(static_cast<std::uint8_t>(value));
  // The second byte is 1 when value is an error code and 0 when it is a boolean.
  b.push_back(error ? 1 : 0);
  return record(0x0205, b);
}
// A formula cell with its stored result: the 8 result bytes as given.
inline Bytes formula(unsigned row, unsigned col, const Bytes& result, unsigned xf = 0) {
  Bytes b = cell_head(row, col, xf);
  // The result must be exactly 8 bytes, or every field after it moves.
  append(b, result);
  put16(b, 0);     // options
  put32(b, 0);     // chn
  // 3 counts the token bytes that follow: the 0x1E byte and its 16-bit operand.
  put16(b, 3);     // cce
  b.push_back(0x1E);  // ptgInt 1: the formula text does not matter here
  put16(b, 1);
  return record(0x0006, b);
}
inline Bytes formula_special(unsigned kind, unsigned value) {
  // Kind goes at byte 0 and value at byte 2; the two closing 0xFF bytes set these 8 bytes apart
  // from a double's.
  return Bytes{static_cast<std::uint8_t>(kind), 0, static_cast<std::uint8_t>(value), 0, 0, 0, 0xFF, 0xFF};
}
inline Bytes formula_number(double v) {
  Bytes b;
  putf64(b, v);
  return b;
}
inline Bytes format_rec(unsigned index, const std::string& text) {
  Bytes b;
  put16(b, index);
  // The format text goes through ustr, so it must be Latin-1.
  append(b, ustr(text));
  return record(0x041E, b);
}
inline Bytes xf_rec(unsigned format_index) {
  Bytes b;
  put16(b, 0);
  put16(b, format_index);
  // Pads the body to 20 bytes: font index 0, then format_index, then zeros.
  b.resize(20, 0);
  return record(0x00E0, b);
}
inline Bytes dimensions(std::uint32_t rows, unsigned cols) {
  Bytes b;
  put32(b, 0);
  // The first row and first column are 0; rows and cols fill the end fields.
  put32(b, rows);
  put16(b, 0);
  put16(b, cols);
  put16(b, 0);
  return record(0x0200, b);
}

// One sheet for workbook(). Its name is written as one length byte and Latin-1 characters, so it
// must be under 256 characters.
struct TestSheet {
  std::string name;
  Bytes records;     // between the sheet's BOF and EOF
  unsigned kind = 0; // BOUNDSHEET sheet type: 0 worksheet, 2 chart
  bool hidden = false;
};

// A workbook stream: globals (BOF, the given records, one BOUNDSHEET per
// sheet, EOF), then each sheet's substream.
inline Bytes workbook(const std::vector<TestSheet>& sheets, const Bytes& globals = {}) {
  Bytes head = bof(0x0005);
  append(head, globals);
  std::vector<std::size_t> offset_at;
  for (const auto& s : sheets) {
    Bytes b;
    put32(b, 0);
    b.push_back(s.hidden ? 1 : 0);
    b.push_back(static_cast<std::uint8_t>(s.kind));
    b.push_back(static_cast<std::uint8_t>(s.name.size()));
    b.push_back(0);
    append(b, narrow(s.name));
    // Remembers where this BOUNDSHEET's 32-bit stream offset lies: just past the 4-byte record
    // header, still 0 here.
    offset_at.push_back(head.size() + 4);
    append(head, record(0x0085, b));
  }
  append(head, eof());
  // The offsets are patched only after the globals' EOF, when each sheet's start is known; e.g.
  // with no globals and one sheet "A", BOF 20 + BOUNDSHEET 13 + EOF 4 puts the sheet at 37,
  // written at byte 24.
  for (std::size_t i = 0; i < sheets.size(); ++i) {
    set32(head, offset_at[i], static_cast<std::uint32_t>(head.size()));
    append(head, bof(sheets[i].kind == 2 ? 0x0020 : 0x0010));
    append(head, sheets[i].records);
    append(head, eof());
  }
  return head;
}

struct CompoundOptions {
  unsigned sector_shift = 9;       // 9: 512-byte sectors (version 3), 12: 4096 (version 4)
  unsigned pad_sectors = 0;        // unused sectors before the stream's; over 13952 (512-byte
                                   // sectors) the table needs extra DIFAT sectors
  std::u16string name = u"Workbook";
  bool decoy_sibling = false;      // a second stream beside it in the directory tree
};

constexpr std::uint32_t kEnd = 0xFFFFFFFE;
constexpr std::uint32_t kFree = 0xFFFFFFFF;

// A compound file holding one stream. Streams under 4096 bytes go to the mini
// stream, as real writers put them.
inline Bytes compound(const Bytes& stream, const CompoundOptions& o = {}) {
  // S is the sector size in bytes, and per_fat is the number of 32-bit FAT entries in one sector:
  // 128 for 512-byte sectors.
  const std::uint32_t S = 1u << o.sector_shift;
  const std::uint32_t per_fat = S / 4;
  const bool mini = stream.size() < 4096;
  auto sectors_for = [S](std::size_t bytes) { return static_cast<std::uint32_t>((bytes + S - 1) / S); };
  // Mini sectors are 64 bytes, to match the header's shift of 6. A 1000-byte stream takes 16 of
  // them, one mini FAT sector and two 512-byte mini stream sectors.
  const std::uint32_t mini_sectors = mini ? static_cast<std::uint32_t>((stream.size() + 63) / 64) : 0;
  const std::uint32_t n_minifat = mini ? sectors_for(mini_sectors * 4) : 0;
  const std::uint32_t n_ministream = mini ? sectors_for(mini_sectors * 64) : 0;
  const std::uint32_t n_stream = mini ? 0 : sectors_for(stream.size());
  const std::uint32_t n_dir = 1;
  std::uint32_t n_fat = 1, n_difat = 0;
  // More FAT or DIFAT sectors are more sectors for the FAT to cover, so the counts are recomputed
  // until they settle. The header lists 109 FAT sectors and each DIFAT sector per_fat - 1 more.
  // The 1000-byte example totals 5 sectors and stops at once.
  while (true) {
    const std::uint32_t total = n_fat + n_difat + n_dir + n_minifat + o.pad_sectors + n_ministream + n_stream;
    const std::uint32_t need = (total + per_fat - 1) / per_fat;
    const std::uint32_t difat = need > 109 ? (need - 109 + per_fat - 2) / (per_fat - 1) : 0;
    if (need == n_fat && difat == n_difat) break;
    n_fat = need;
    n_difat = difat;
  }
  // Sectors go in this order: FAT, DIFAT, directory, mini FAT, padding, mini stream, stream. The
  // padding stays kFree and zero.
  std::uint32_t next = 0;
  const std::uint32_t fat0 = next; next += n_fat;
  const std::uint32_t difat0 = next; next += n_difat;
  const std::uint32_t dir0 = next; next += n_dir;
  const std::uint32_t minifat0 = next; next += n_minifat;
  next += o.pad_sectors;
  const std::uint32_t ministream0 = next; next += n_ministream;
  const std::uint32_t stream0 = next; next += n_stream;
  const std::uint32_t total = next;

  std::vector<std::uint32_t> fat(static_cast<std::size_t>(n_fat) * per_fat, kFree);
  for (std::uint32_t i = 0; i < n_fat; ++i) fat[fat0 + i] = 0xFFFFFFFD;
  for (std::uint32_t i = 0; i < n_difat; ++i) fat[difat0 + i] = 0xFFFFFFFC;
  auto chain = [&fat](std::uint32_t first, std::uint32_t count) {
    for (std::uint32_t i = 0; i < count; ++i) fat[first + i] = i + 1 < count ? first + i + 1 : kEnd;
  };
  chain(dir0, n_dir);
  chain(minifat0, n_minifat);
  chain(ministream0, n_ministream);
  chain(stream0, n_stream);

  // One extra sector-sized slot in front holds the header, so sector n starts at (n + 1) * S; the
  // 1000-byte example makes a 3072-byte file.
  Bytes file(static_cast<std::size_t>(total + 1) * S, 0);
  auto at = [S](std::uint32_t sector) { return static_cast<std::size_t>(sector + 1) * S; };
  // Header.
  const std::uint8_t sig[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  std::memcpy(file.data(), sig, 8);
  file[24] = 0x3E;
  file[26] = o.sector_shift == 12 ? 4 : 3;
  file[28] = 0xFE;
  file[29] = 0xFF;
  file[30] = static_cast<std::uint8_t>(o.sector_shift);
  file[32] = 6;
  // Offset 40 counts directory sectors and stays zero for version 3.
  set32(file, 40, o.sector_shift == 12 ? n_dir : 0);
  set32(file, 44, n_fat);
  set32(file, 48, dir0);
  // The mini stream cutoff, 4096, matches the test for `mini` above.
  set32(file, 56, 4096);
  set32(file, 60, n_minifat ? minifat0 : kEnd);
  set32(file, 64, n_minifat);
  set32(file, 68, n_difat ? difat0 : kEnd);
  set32(file, 72, n_difat);
  for (std::uint32_t i = 0; i < 109; ++i) set32(file, 76 + 4 * i, i < n_fat ? fat0 + i : kFree);
  // Extra DIFAT sectors: the FAT sectors after the first 109, then a link.
  for (std::uint32_t d = 0; d < n_difat; ++d) {
    const std::size_t base = at(difat0 + d);
    for (std::uint32_t i = 0; i < per_fat - 1; ++i) {
      // k is the FAT sector's overall index; DIFAT sector d carries on from 109 + d * (per_fat -
      // 1), e.g. 236 for d = 1 with 512-byte sectors.
      const std::uint32_t k = 109 + d * (per_fat - 1) + i;
      set32(file, base + 4 * i, k < n_fat ? fat0 + k : kFree);
    }
    set32(file, base + 4 * (per_fat - 1), d + 1 < n_difat ? difat0 + d + 1 : kEnd);
  }
  // FAT entry i goes to FAT sector i / per_fat, at slot i % per_fat.
  for (std::size_t i = 0; i < fat.size(); ++i) set32(file, at(fat0 + static_cast<std::uint32_t>(i / per_fat)) + 4 * (i % per_fat), fat[i]);
  // Directory: root, the stream, maybe a sibling.
  auto entry = [&](std::uint32_t index, const std::u16string& name, std::uint8_t type, std::uint32_t left,
                   std::uint32_t right, std::uint32_t child, std::uint32_t start, std::uint64_t size) {
    // Entries are 128 bytes. The name is UTF-16LE, and its stored length counts bytes with the
    // terminator, so "Workbook" gives 18.
    const std::size_t e = at(dir0) + 128 * index;
    for (std::size_t i = 0; i < name.size(); ++i) {
      file[e + 2 * i] = static_cast<std::uint8_t>(name[i]);
      file[e + 2 * i + 1] = static_cast<std::uint8_t>(name[i] >> 8);
    }
    file[e + 64] = static_cast<std::uint8_t>(2 * (name.size() + 1));
    file[e + 66] = type;
    set32(file, e + 68, left);
    set32(file, e + 72, right);
    set32(file, e + 76, child);
    set32(file, e + 116, start);
    set32(file, e + 120, static_cast<std::uint32_t>(size));
    set32(file, e + 124, static_cast<std::uint32_t>(size >> 32));
  };
  // Every slot in the directory sector starts with left, right and child set to kFree, so no
  // unused slot points at entry 0.
  for (std::uint32_t i = 0; i < S / 128; ++i) {
    set32(file, at(dir0) + 128 * i + 68, kFree);
    set32(file, at(dir0) + 128 * i + 72, kFree);
    set32(file, at(dir0) + 128 * i + 76, kFree);
  }
  // The root's start and size describe the mini stream in whole sectors: 1024 bytes in the
  // 1000-byte example.
  entry(0, u"Root Entry", 5, kFree, kFree, 1, mini ? ministream0 : kEnd,
        mini ? static_cast<std::uint64_t>(n_ministream) * S : 0);
  // In the mini case the stream starts at mini sector 0.
  entry(1, o.name, 2, kFree, o.decoy_sibling ? 2 : kFree, kFree, mini ? 0 : stream0, stream.size());
  if (o.decoy_sibling) entry(2, u"\x05SummaryInformation", 2, kFree, kFree, kFree, kEnd, 0);
  if (mini) {
    // Chains the mini sectors in order, e.g. 0 to 1 up to 15 to kEnd for 16 of them, and leaves
    // the rest of the mini FAT kFree.
    for (std::uint32_t i = 0; i < mini_sectors; ++i)
      set32(file, at(minifat0) + 4 * i, i + 1 < mini_sectors ? i + 1 : kEnd);
    for (std::uint32_t i = mini_sectors; i < n_minifat * per_fat; ++i) set32(file, at(minifat0) + 4 * i, kFree);
    std::memcpy(file.data() + at(ministream0), stream.data(), stream.size());
  } else {
    std::memcpy(file.data() + at(stream0), stream.data(), stream.size());
  }
  return file;
}

}  // namespace sf9::xls_test
