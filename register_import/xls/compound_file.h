#pragma once
// Reader of the compound file container (OLE2 / CFB) that holds an .xls
// workbook's streams. Every sector number, chain and size is checked against
// the file, so a hostile file fails with XlsError instead of reading out of
// bounds, looping or allocating more than the file could hold.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace sf9::xls {

class CompoundFile {
 public:
  // Parses the header, the sector allocation table (with its extra DIFAT
  // sectors) and the directory. Keeps a view of file: the bytes must outlive
  // this object.
  explicit CompoundFile(std::span<const std::uint8_t> file);

  // The bytes of the stream with this name directly under the root storage
  // (names compared without regard to ASCII letter case), or nothing.
  std::optional<std::vector<std::uint8_t>> stream(const std::u16string& name) const;

 private:
  struct Entry {
    std::u16string name;
    std::uint8_t type = 0;
    std::uint32_t left = 0, right = 0, child = 0;
    std::uint32_t start = 0;
    std::uint64_t size = 0;
  };

  std::span<const std::uint8_t> sector(std::uint32_t id) const;
  std::vector<std::uint32_t> chain(std::uint32_t start, std::uint64_t bytes_needed, const char* what) const;
  std::vector<std::uint8_t> read_regular(const Entry& entry, const char* what) const;
  std::vector<std::uint8_t> read_mini(const Entry& entry, const char* what) const;
  void read_fat();
  void read_directory();

  std::span<const std::uint8_t> file_;
  std::uint32_t sector_shift_ = 9;
  std::uint32_t sector_size_ = 512;
  std::uint32_t sector_count_ = 0;  // sectors the file holds, a partial last one included
  std::uint32_t mini_cutoff_ = 4096;
  std::uint32_t first_dir_ = 0;
  std::uint32_t first_mini_fat_ = 0;
  std::uint32_t mini_fat_count_ = 0;
  std::uint32_t first_difat_ = 0;
  std::uint32_t difat_count_ = 0;
  std::uint32_t fat_count_ = 0;
  bool version4_ = false;
  std::vector<std::uint32_t> fat_;
  std::vector<Entry> entries_;
};

}  // namespace sf9::xls
