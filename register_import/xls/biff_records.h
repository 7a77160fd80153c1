#pragma once
// The BIFF8 record layer of a workbook stream: records with the CONTINUE
// records that follow them, and a reader that walks a record's bytes across
// those segments. Strings split across segments restart with an option byte that
// says whether the rest of the characters are one or two bytes wide.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace sf9::xls {

namespace rec {
constexpr std::uint16_t kFormula = 0x0006;
constexpr std::uint16_t kEof = 0x000A;
constexpr std::uint16_t kDateMode = 0x0022;
constexpr std::uint16_t kFilePass = 0x002F;
constexpr std::uint16_t kContinue = 0x003C;
constexpr std::uint16_t kBoundSheet = 0x0085;
constexpr std::uint16_t kMulRk = 0x00BD;
constexpr std::uint16_t kMulBlank = 0x00BE;
constexpr std::uint16_t kRString = 0x00D6;
constexpr std::uint16_t kXf = 0x00E0;
constexpr std::uint16_t kSst = 0x00FC;
constexpr std::uint16_t kLabelSst = 0x00FD;
constexpr std::uint16_t kDimensions = 0x0200;
constexpr std::uint16_t kBlank = 0x0201;
constexpr std::uint16_t kNumber = 0x0203;
constexpr std::uint16_t kLabel = 0x0204;
constexpr std::uint16_t kBoolErr = 0x0205;
constexpr std::uint16_t kString = 0x0207;
constexpr std::uint16_t kRk = 0x027E;
constexpr std::uint16_t kFormat = 0x041E;
constexpr std::uint16_t kBof = 0x0809;
// Beginnings of files from Excel 2 to 4, which this reader does not read.
constexpr std::uint16_t kBofBiff2 = 0x0009;
constexpr std::uint16_t kBofBiff3 = 0x0209;
constexpr std::uint16_t kBofBiff4 = 0x0409;
}  // namespace rec

struct Record {
  std::uint16_t type = 0;
  std::size_t offset = 0;                              // of the record's header in the stream
  std::vector<std::span<const std::uint8_t>> segments;  // the body, then each CONTINUE body
};

// Walks the records of a stream from a given offset. Every record holds at
// least its 4-byte header, so a walk always ends.
class RecordCursor {
 public:
  RecordCursor(std::span<const std::uint8_t> stream, std::size_t offset);
  // The next record with its CONTINUE segments; false at the end of the stream.
  // A record whose length runs past the end of the stream fails.
  bool next(Record& record);

 private:
  std::span<const std::uint8_t> stream_;
  std::size_t pos_;
};

// Reads the bytes of one record, segment after segment. Each read checks that the
// bytes are there and fails naming the record otherwise.
class RecordReader {
 public:
  explicit RecordReader(const Record& record);

  std::uint8_t u8();
  std::uint16_t u16();
  std::uint32_t u32();
  double f64();
  void skip(std::uint64_t bytes);
  // Bytes left in the record, all segments counted.
  std::uint64_t left() const { return left_; }

  // cch characters stored 1 byte (option bit 0 clear: Latin-1) or 2 bytes
  // (set: UTF-16LE) wide, as UTF-8. A character run cut by the end of a segment
  // goes on in the next segment after a fresh option byte.
  std::string chars(std::uint32_t cch, bool wide);
  // Strings with a 16-bit length and an option byte (XLUnicodeString); when
  // rich is true the option byte may announce formatting runs and phonetic
  // data, which are skipped (XLUnicodeRichExtendedString).
  std::string unicode_string(bool rich = false);
  // A string with an 8-bit length and an option byte (ShortXLUnicodeString).
  std::string short_string();

  [[noreturn]] void fail(const std::string& what) const;

 private:
  const std::uint8_t* take(std::size_t bytes);
  void next_segment();

  const Record& record_;
  std::size_t segment_ = 0;
  std::size_t pos_ = 0;
  std::uint64_t left_ = 0;  // kept as the reads go, so asking is cheap however many segments there are
};

// UTF-16 code units to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string utf16_to_utf8(const std::u16string& units);

}  // namespace sf9::xls
