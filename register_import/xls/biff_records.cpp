/*
 * Reads the record layer of a BIFF8 workbook stream. RecordCursor walks headers from an offset and
 * joins each record with the CONTINUE records right behind it into one Record of segments.
 * RecordReader then reads little-endian fields and strings from those segments as if they were one
 * run, tracking the bytes left and throwing XlsError that names the record when a read overruns.
 * Strings are decoded to UTF-16 units first and turned into UTF-8 at the end.
 */
#include "register_import/xls/biff_records.h"

#include <cstring>

#include "base/text/utf8.h"
#include "register_import/xls/xls_error.h"

namespace sf9::xls {

// Always four hex digits, taken from the low 16 bits, so 0x3C prints as "0x003C".
std::string hex16(unsigned value) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out = "0x";
  for (int shift = 12; shift >= 0; shift -= 4) out += digits[(value >> shift) & 0xF];
  return out;
}

RecordCursor::RecordCursor(std::span<const std::uint8_t> stream, std::size_t offset)
    : stream_(stream), pos_(offset) {}

bool RecordCursor::next(Record& record) {
  // Trailing bytes too short for a header are padding some writers leave.
  if (pos_ > stream_.size() || stream_.size() - pos_ < 4) return false;
  record.segments.clear();
  record.offset = pos_;
  // The type comes from the first header only; CONTINUE headers that follow add segments but never
  // change it.
  record.type = static_cast<std::uint16_t>(stream_[pos_] | (stream_[pos_ + 1] << 8));
  while (true) {
    const std::size_t length = stream_[pos_ + 2] | (stream_[pos_ + 3] << 8);
    // On a continuation this reports the header being read, which is then the CONTINUE record's.
    if (stream_.size() - pos_ - 4 < length) {
      const unsigned type = stream_[pos_] | (stream_[pos_ + 1] << 8);
      throw XlsError("record " + hex16(type) + " at offset " + std::to_string(pos_) + " claims " +
                     std::to_string(length) + " bytes, but only " + std::to_string(stream_.size() - pos_ - 4) +
                     " remain; the workbook is truncated");
    }
    record.segments.push_back(stream_.subspan(pos_ + 4, length));
    // For example, a 10-byte record at offset 0 followed by a 5-byte CONTINUE gives segments of 10
    // and 5 bytes and leaves pos_ at 23.
    pos_ += 4 + length;
    // Fewer than 4 bytes left cannot hold another header, so the record ends here and the next
    // call returns false.
    if (stream_.size() - pos_ < 4) break;
    const unsigned next_type = stream_[pos_] | (stream_[pos_ + 1] << 8);
    if (next_type != rec::kContinue) break;
  }
  return true;
}

RecordReader::RecordReader(const Record& record) : record_(record) {
  for (const auto& segment : record.segments) left_ += segment.size();
}

void RecordReader::fail(const std::string& what) const {
  throw XlsError("record " + hex16(record_.type) + " at offset " + std::to_string(record_.offset) + ": " + what);
}

std::uint8_t RecordReader::u8() {
  // Empty segments are stepped over too, so a read lands on the first byte that is really there.
  while (segment_ < record_.segments.size() && pos_ >= record_.segments[segment_].size()) {
    ++segment_;
    pos_ = 0;
  }
  if (segment_ >= record_.segments.size()) fail("the record is shorter than its fields");
  --left_;
  return record_.segments[segment_][pos_++];
}

std::uint16_t RecordReader::u16() {
  // The low byte is stored before the high byte is read because the order in which the two
  // operands of | are evaluated is unspecified.
  const std::uint16_t lo = u8();
  return static_cast<std::uint16_t>(lo | (u8() << 8));
}

std::uint32_t RecordReader::u32() {
  const std::uint32_t lo = u16();
  return lo | (static_cast<std::uint32_t>(u16()) << 16);
}

double RecordReader::f64() {
  // The low 32 bits come first; the assembled IEEE 754 bit pattern is copied into the double
  // rather than converted.
  std::uint64_t bits = u32();
  bits |= static_cast<std::uint64_t>(u32()) << 32;
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// A skip of zero does nothing, even at the end of the record.
void RecordReader::skip(std::uint64_t bytes) {
  while (bytes > 0) {
    if (segment_ >= record_.segments.size()) fail("the record is shorter than its fields");
    const std::size_t avail = record_.segments[segment_].size() - pos_;
    if (avail == 0) {
      ++segment_;
      pos_ = 0;
      continue;
    }
    const std::size_t step = bytes < avail ? static_cast<std::size_t>(bytes) : avail;
    pos_ += step;
    left_ -= step;
    bytes -= step;
  }
}

void RecordReader::next_segment() {
  ++segment_;
  pos_ = 0;
  if (segment_ >= record_.segments.size()) fail("a string runs past the end of the record");
}

std::string RecordReader::chars(std::uint32_t cch, bool wide) {
  std::u16string units;
  units.reserve(cch);
  std::uint32_t remaining = cch;
  while (remaining > 0) {
    if (segment_ >= record_.segments.size()) fail("a string runs past the end of the record");
    const auto segment = record_.segments[segment_];
    const std::size_t avail = segment.size() - pos_;
    if (avail == 0) {
      // The characters go on in the next CONTINUE, which opens with its own option byte.
      next_segment();
      if (record_.segments[segment_].empty()) fail("an empty CONTINUE record interrupts a string");
      // Only bit 0 of the new option byte counts, and it can change the width partway through a
      // string.
      wide = (record_.segments[segment_][0] & 1) != 0;
      pos_ = 1;
      // The option byte belongs to the record's bytes, so it is counted off left_ as well.
      --left_;
      continue;
    }
    const std::size_t width = wide ? 2 : 1;
    // A one-byte remainder in a segment holds no whole wide character, which makes n zero.
    const std::size_t n = std::min<std::size_t>(remaining, avail / width);
    if (n == 0) fail("a two-byte character is split between CONTINUE records");
    const std::uint8_t* p = segment.data() + pos_;
    for (std::size_t i = 0; i < n; ++i)
      units += wide ? static_cast<char16_t>(p[2 * i] | (p[2 * i + 1] << 8)) : static_cast<char16_t>(p[i]);
    pos_ += n * width;
    left_ -= n * width;
    remaining -= static_cast<std::uint32_t>(n);
  }
  return utf16_to_utf8(units);
}

std::string RecordReader::unicode_string(bool rich) {
  const std::uint16_t cch = u16();
  const std::uint8_t options = u8();
  std::uint32_t runs = 0, ext = 0;
  // The run count and the size of the phonetic block come before the characters, while the data
  // they describe comes after, so it is skipped only once the text has been read.
  if (rich && (options & 0x08)) runs = u16();
  if (rich && (options & 0x04)) ext = u32();
  std::string text = chars(cch, (options & 0x01) != 0);
  // Each formatting run takes 4 bytes.
  skip(static_cast<std::uint64_t>(runs) * 4);
  skip(ext);
  return text;
}

std::string RecordReader::short_string() {
  // An 8-bit count limits these strings to 255 characters.
  const std::uint8_t cch = u8();
  const std::uint8_t options = u8();
  return chars(cch, (options & 0x01) != 0);
}

std::string utf16_to_utf8(const std::u16string& units) {
  std::string out;
  out.reserve(units.size());
  const auto put = [&out](char32_t cp) { base::append_utf8(out, cp); };
  for (std::size_t i = 0; i < units.size(); ++i) {
    const char16_t u = units[i];
    // A high surrogate followed by a low one makes one code point; for example, D83D DE00 gives
    // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
      put(0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (units[i + 1] - 0xDC00));
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      put(0xFFFD);
    } else {
      put(u);
    }
  }
  return out;
}

}  // namespace sf9::xls
