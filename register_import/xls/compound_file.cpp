#include "register_import/xls/compound_file.h"

#include <algorithm>
#include <cstring>

#include "register_import/xls/xls_error.h"

namespace sf9::xls {
namespace {

constexpr std::uint32_t kMaxRegular = 0xFFFFFFFA;  // higher sector numbers are markers
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kNoStream = 0xFFFFFFFF;
constexpr std::uint32_t kMiniSectorSize = 64;
constexpr std::size_t kEntrySize = 128;
constexpr std::uint8_t kTypeStream = 2;
constexpr std::uint8_t kTypeRoot = 5;
constexpr std::uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

std::uint16_t u16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t u32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint64_t u64(const std::uint8_t* p) { return u32(p) | (static_cast<std::uint64_t>(u32(p + 4)) << 32); }

std::string num(std::uint64_t v) { return std::to_string(v); }

char16_t ascii_upper(char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c; }

bool same_name(const std::u16string& a, const std::u16string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (ascii_upper(a[i]) != ascii_upper(b[i])) return false;
  return true;
}

std::string printable(const std::u16string& name) {
  std::string out;
  for (char16_t c : name) out += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '?';
  return out;
}

// Follows a chain through an allocation table. Stops once `wanted` links are
// collected (when wanted is not zero) or at the end-of-chain marker; a link
// outside the table or a link seen before fails, so no chain can loop.
std::vector<std::uint32_t> follow(const std::vector<std::uint32_t>& table, std::uint32_t start, std::uint64_t wanted,
                                  const std::string& what) {
  std::vector<std::uint32_t> out;
  std::vector<bool> seen(table.size(), false);
  std::uint32_t cur = start;
  while (wanted == 0 || out.size() < wanted) {
    if (cur == kEndOfChain) {
      if (wanted != 0)
        throw XlsError("the sector chain of " + what + " ends after " + num(out.size()) + " sectors, " +
                       num(wanted) + " are needed");
      break;
    }
    if (cur >= table.size())
      throw XlsError("the sector chain of " + what + " points at sector " + num(cur) +
                     ", outside the allocation table (" + num(table.size()) + " entries)");
    if (seen[cur]) throw XlsError("the sector chain of " + what + " loops back to sector " + num(cur));
    seen[cur] = true;
    out.push_back(cur);
    cur = table[cur];
  }
  return out;
}

}  // namespace

CompoundFile::CompoundFile(std::span<const std::uint8_t> file) : file_(file) {
  if (file.size() >= 4 && file[0] == 'P' && file[1] == 'K' && file[2] == 3 && file[3] == 4)
    throw XlsError("it is a ZIP package (an .xlsx workbook?), not a legacy .xls workbook");
  if (file.size() < 512 || std::memcmp(file.data(), kSignature, sizeof kSignature) != 0)
    throw XlsError("it is not a legacy .xls workbook (no compound file signature)");
  const std::uint8_t* h = file.data();
  if (u16(h + 28) != 0xFFFE) throw XlsError("the compound file header has an unknown byte order mark");
  sector_shift_ = u16(h + 30);
  if (sector_shift_ != 9 && sector_shift_ != 12)
    throw XlsError("the compound file header gives a sector size of 2^" + num(sector_shift_) +
                   " bytes; only 512 and 4096 exist");
  if (u16(h + 32) != 6) throw XlsError("the compound file header gives a mini sector size other than 64 bytes");
  sector_size_ = 1u << sector_shift_;
  version4_ = sector_shift_ == 12;
  // Sector n starts at (n + 1) * sector size; a short last sector still counts.
  const std::uint64_t data = file.size() > sector_size_ ? file.size() - sector_size_ : 0;
  const std::uint64_t count = (data + sector_size_ - 1) / sector_size_;
  if (count >= kMaxRegular) throw XlsError("the file is too large to be a compound file");
  sector_count_ = static_cast<std::uint32_t>(count);
  fat_count_ = u32(h + 44);
  first_dir_ = u32(h + 48);
  mini_cutoff_ = u32(h + 56);
  first_mini_fat_ = u32(h + 60);
  mini_fat_count_ = u32(h + 64);
  first_difat_ = u32(h + 68);
  difat_count_ = u32(h + 72);
  read_fat();
  read_directory();
}

std::span<const std::uint8_t> CompoundFile::sector(std::uint32_t id) const {
  if (id >= sector_count_)
    throw XlsError("sector " + num(id) + " lies beyond the end of the file (it holds " + num(sector_count_) +
                   " sectors); the file is truncated or damaged");
  const std::size_t offset = (static_cast<std::size_t>(id) + 1) << sector_shift_;
  return file_.subspan(offset, std::min<std::size_t>(sector_size_, file_.size() - offset));
}

void CompoundFile::read_fat() {
  // The first 109 table sectors are listed in the header, the rest in a chain
  // of DIFAT sectors whose last entry links to the next.
  std::vector<std::uint32_t> ids;
  // A table larger than one entry per sector of the file describes nothing
  // more; capping it there keeps a header or DIFAT sector that lists the same
  // table sector over and over from growing memory beyond the file's size.
  const std::uint32_t useful = std::max<std::uint32_t>(1, (sector_count_ + sector_size_ / 4 - 1) / (sector_size_ / 4));
  const std::uint32_t wanted = std::min(fat_count_, useful);
  for (int i = 0; i < 109 && ids.size() < wanted; ++i) ids.push_back(u32(file_.data() + 76 + 4 * i));
  std::vector<bool> seen(sector_count_, false);
  std::uint32_t cur = first_difat_;
  const std::uint32_t per_sector = sector_size_ / 4 - 1;
  for (std::uint32_t k = 0; k < difat_count_ && ids.size() < wanted && cur < kMaxRegular; ++k) {
    const auto s = sector(cur);
    if (seen[cur]) throw XlsError("the DIFAT chain loops back to sector " + num(cur));
    seen[cur] = true;
    if (s.size() < sector_size_) throw XlsError("DIFAT sector " + num(cur) + " is cut short by the end of the file");
    for (std::uint32_t i = 0; i < per_sector && ids.size() < wanted; ++i) ids.push_back(u32(s.data() + 4 * i));
    cur = u32(s.data() + 4 * per_sector);
  }
  const std::uint32_t per_fat = sector_size_ / 4;
  fat_.reserve(static_cast<std::size_t>(ids.size()) * per_fat);
  for (std::uint32_t id : ids) {
    if (id >= kMaxRegular) break;  // fewer table sectors than the header claims
    const auto s = sector(id);
    for (std::uint32_t i = 0; i < per_fat; ++i)
      fat_.push_back(4 * i + 4 <= s.size() ? u32(s.data() + 4 * i) : kNoStream);
  }
  if (fat_.empty()) throw XlsError("the compound file has no sector allocation table");
}

void CompoundFile::read_directory() {
  const auto ids = follow(fat_, first_dir_, 0, "the directory");
  for (std::uint32_t id : ids) {
    const auto s = sector(id);
    for (std::size_t off = 0; off + kEntrySize <= s.size(); off += kEntrySize) {
      const std::uint8_t* e = s.data() + off;
      Entry entry;
      const std::size_t name_bytes = std::min<std::size_t>(u16(e + 64), 64);
      const std::size_t chars = name_bytes >= 2 ? name_bytes / 2 - 1 : 0;
      for (std::size_t i = 0; i < chars; ++i) entry.name += static_cast<char16_t>(u16(e + 2 * i));
      entry.type = e[66];
      entry.left = u32(e + 68);
      entry.right = u32(e + 72);
      entry.child = u32(e + 76);
      entry.start = u32(e + 116);
      entry.size = u64(e + 120);
      // Version 3 files keep only 32 bits of size; some writers leave junk above.
      if (!version4_) entry.size &= 0xFFFFFFFFu;
      entries_.push_back(std::move(entry));
    }
  }
  if (entries_.empty() || entries_[0].type != kTypeRoot)
    throw XlsError("the compound file's directory has no root entry");
}

std::vector<std::uint8_t> CompoundFile::read_regular(const Entry& entry, const char* what) const {
  if (entry.size > static_cast<std::uint64_t>(sector_count_) * sector_size_)
    throw XlsError(std::string("stream ") + what + " claims " + num(entry.size) +
                   " bytes, more than the file holds; the file is truncated or damaged");
  const std::uint64_t needed = (entry.size + sector_size_ - 1) / sector_size_;
  std::vector<std::uint8_t> out;
  if (needed == 0) return out;
  // The size was checked against the file above, so this stays within it.
  out.reserve(entry.size);
  for (std::uint32_t id : follow(fat_, entry.start, needed, std::string("stream ") + what)) {
    const auto s = sector(id);
    const std::size_t take = std::min<std::uint64_t>(sector_size_, entry.size - out.size());
    if (s.size() < take) throw XlsError(std::string("the file ends inside stream ") + what + "; it is truncated");
    out.insert(out.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(take));
  }
  return out;
}

std::vector<std::uint8_t> CompoundFile::read_mini(const Entry& entry, const char* what) const {
  const std::vector<std::uint8_t> mini_stream = read_regular(entries_[0], "of small streams");
  std::vector<std::uint32_t> mini_fat;
  if (mini_fat_count_ > 0) {
    for (std::uint32_t id : follow(fat_, first_mini_fat_, 0, "the mini allocation table")) {
      const auto s = sector(id);
      for (std::size_t i = 0; i + 4 <= s.size(); i += 4) mini_fat.push_back(u32(s.data() + i));
    }
  }
  // The header sets the cut-off between small and regular streams, so a small
  // stream's size is whatever the header lets it claim (up to 4 GiB in a file
  // of a few KB): it must fit the small-stream store before anything is kept.
  if (entry.size > mini_stream.size())
    throw XlsError(std::string("small stream ") + what + " claims " + num(entry.size) +
                   " bytes, more than the small-stream store holds; the file is truncated or damaged");
  const std::uint64_t needed = (entry.size + kMiniSectorSize - 1) / kMiniSectorSize;
  std::vector<std::uint8_t> out;
  if (needed == 0) return out;
  out.reserve(entry.size);
  for (std::uint32_t id : follow(mini_fat, entry.start, needed, std::string("small stream ") + what)) {
    const std::uint64_t offset = static_cast<std::uint64_t>(id) * kMiniSectorSize;
    const std::size_t take = std::min<std::uint64_t>(kMiniSectorSize, entry.size - out.size());
    if (offset + take > mini_stream.size())
      throw XlsError(std::string("small stream ") + what + " points at mini sector " + num(id) +
                     ", beyond the end of the small-stream store");
    out.insert(out.end(), mini_stream.begin() + static_cast<std::ptrdiff_t>(offset),
               mini_stream.begin() + static_cast<std::ptrdiff_t>(offset + take));
  }
  return out;
}

std::optional<std::vector<std::uint8_t>> CompoundFile::stream(const std::u16string& name) const {
  // The root's children form a binary tree through left and right links; a
  // damaged tree may link an entry twice, so each is visited once at most.
  std::vector<bool> seen(entries_.size(), false);
  std::vector<std::uint32_t> todo{entries_[0].child};
  while (!todo.empty()) {
    const std::uint32_t id = todo.back();
    todo.pop_back();
    if (id >= entries_.size() || seen[id]) continue;
    seen[id] = true;
    const Entry& e = entries_[id];
    if (e.type == kTypeStream && same_name(e.name, name)) {
      const std::string what = "'" + printable(name) + "'";
      return e.size < mini_cutoff_ ? read_mini(e, what.c_str()) : read_regular(e, what.c_str());
    }
    todo.push_back(e.left);
    todo.push_back(e.right);
  }
  return std::nullopt;
}

}  // namespace sf9::xls
