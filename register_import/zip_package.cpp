#include "register_import/zip_package.h"

#include <zip.h>

#include <stdexcept>
#include <system_error>
#include <utility>

#include "base/system/atomic_file.h"
#include "base/system/native_path.h"

#include "register_import/register_import.h"
#include "register_import/size_text.h"

namespace sf9::register_import {
namespace {

// A real register is a few hundred KB, pictures included; the package is held
// in memory while its parts are read, so a larger file is refused unread.
constexpr std::uint64_t kMaxPackageBytes = std::uint64_t{16} << 20;

// libzip files every member's name in a table of its own as it opens an
// archive, by a fixed function of the name, so names made to share one place
// would cost time in the square of their number (a package of 65,535 such
// names took 22 s to open, and longer names longer still). A register's
// workbook has a few dozen members; these bounds keep the worst of that table
// to a small fraction of a second.
constexpr std::size_t kMaxMembers = 2000;
constexpr std::size_t kMaxNameBytes = 256u << 10;

// What the package's central directory could list at most, counted before
// libzip reads it: each entry libzip reads begins with the entry signature,
// so counting every signature in the bytes, with the name length written
// after each, bounds the members and their names whichever directory libzip
// takes.
struct Claimed {
  std::size_t members = 0;
  std::size_t name_bytes = 0;
};
Claimed claimed_members(std::string_view bytes) {
  constexpr std::string_view kSignature("PK\x01\x02", 4);
  constexpr std::size_t kNameLengthAt = 28;
  Claimed claimed;
  for (std::size_t at = bytes.find(kSignature); at != std::string_view::npos; at = bytes.find(kSignature, at + 1)) {
    ++claimed.members;
    if (at + kNameLengthAt + 2 <= bytes.size())
      claimed.name_bytes += static_cast<unsigned char>(bytes[at + kNameLengthAt]) |
                            static_cast<std::size_t>(static_cast<unsigned char>(bytes[at + kNameLengthAt + 1])) << 8;
  }
  return claimed;
}

[[noreturn]] void cannot_open(const std::string& reason) {
  throw Sf1Error("That file could not be opened as a spreadsheet: " + reason);
}

std::string error_text(zip_error_t* err) { return zip_error_strerror(err); }

struct FileCloser {
  void operator()(zip_file_t* f) const { zip_fclose(f); }
};

}  // namespace

struct ZipPackage::Archive {
  zip_t* zip = nullptr;
  std::string bytes;  // the buffer a package from memory reads from; it must outlive `zip`
  ~Archive() {
    if (zip) zip_discard(zip);
  }
};

ZipPackage::ZipPackage(ZipPackage&&) noexcept = default;
ZipPackage& ZipPackage::operator=(ZipPackage&&) noexcept = default;
ZipPackage::~ZipPackage() = default;

ZipPackage ZipPackage::open_file(const std::string& path) {
  // Read whole through base, which refuses a pipe (that would block the
  // opening forever) or a device (that never ends) at once, on the opened
  // descriptor, and a file over the bound before it is read.
  std::string bytes;
  try {
    bytes = base::read_file(base::native_path(path), kMaxPackageBytes);
  } catch (const base::FileRefused& e) {
    cannot_open(e.what());
  } catch (const std::system_error& e) {
    // The words libzip gives a missing file, which the teacher's sentence carries.
    cannot_open(e.code() == std::errc::no_such_file_or_directory ? std::string("No such file") : e.code().message());
  }
  // libzip takes empty bytes for an empty archive; an empty file is none.
  if (bytes.empty()) cannot_open("Not a zip archive");
  return open_bytes(bytes);
}

ZipPackage ZipPackage::open_bytes(std::string_view bytes) {
  const Claimed claimed = claimed_members(bytes);
  if (claimed.members > kMaxMembers || claimed.name_bytes > kMaxNameBytes)
    cannot_open("it lists more than " + std::to_string(kMaxMembers) + " items or " + size_text(kMaxNameBytes) +
                " of item names, far more than a register's workbook holds");
  ZipPackage pkg;
  pkg.archive_ = std::make_unique<Archive>();
  pkg.archive_->bytes.assign(bytes);
  zip_error_t err;
  zip_error_init(&err);
  zip_source_t* src = zip_source_buffer_create(pkg.archive_->bytes.data(), pkg.archive_->bytes.size(), 0, &err);
  if (src == nullptr) {
    const std::string reason = error_text(&err);
    zip_error_fini(&err);
    cannot_open(reason);
  }
  zip_t* zip = zip_open_from_source(src, ZIP_RDONLY, &err);
  if (zip == nullptr) {
    zip_source_free(src);
    const std::string reason = error_text(&err);
    zip_error_fini(&err);
    cannot_open(reason);
  }
  zip_error_fini(&err);
  pkg.archive_->zip = zip;
  pkg.list_members();
  return pkg;
}

void ZipPackage::list_members() {
  const zip_int64_t count = zip_get_num_entries(archive_->zip, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    // Names are CP437 unless the entry says UTF-8, as the ZIP format has it.
    const char* name = zip_get_name(archive_->zip, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_STRICT);
    if (name == nullptr) continue;
    names_.emplace_back(name);
    index_[names_.back()] = static_cast<std::uint64_t>(i);
  }
}

void ZipPackage::stream(const std::string& name, std::uint64_t max_bytes,
                        const std::function<void(std::string_view)>& sink) const {
  const auto it = index_.find(name);
  if (it == index_.end()) throw std::runtime_error("There is no item named '" + name + "' in the archive");
  std::unique_ptr<zip_file_t, FileCloser> file(zip_fopen_index(archive_->zip, it->second, 0));
  if (!file) throw std::runtime_error(name + ": " + error_text(zip_get_error(archive_->zip)));
  std::string buf(64 << 10, '\0');
  std::uint64_t total = 0;
  for (;;) {
    const zip_int64_t n = zip_fread(file.get(), buf.data(), buf.size());
    if (n < 0) throw std::runtime_error(name + ": " + error_text(zip_file_get_error(file.get())));
    if (n == 0) return;
    total += static_cast<std::uint64_t>(n);
    if (total > max_bytes) {
      throw std::runtime_error(name + " unpacks to more than " + size_text(max_bytes) +
                               ", far more than a register holds");
    }
    sink(std::string_view(buf.data(), static_cast<std::size_t>(n)));
  }
}

}  // namespace sf9::register_import
