#include "register_import/zip_package.h"

#include <zip.h>

#include <stdexcept>
#include <utility>

#include "register_import/register_import.h"
#include "register_import/size_text.h"

namespace sf9::register_import {
namespace {

[[noreturn]] void cannot_open(const std::string& reason) {
  throw Sf1Error("That file could not be opened as a spreadsheet: " + reason);
}

std::string error_text(zip_error_t* err) { return zip_error_strerror(err); }

std::string error_text(int code) {
  zip_error_t err;
  zip_error_init_with_code(&err, code);
  std::string text = zip_error_strerror(&err);
  zip_error_fini(&err);
  return text;
}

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
  ZipPackage pkg;
  pkg.archive_ = std::make_unique<Archive>();
  int code = 0;
  zip_t* zip = zip_open(path.c_str(), ZIP_RDONLY, &code);
  if (zip == nullptr) cannot_open(error_text(code));
  pkg.archive_->zip = zip;
  pkg.list_members();
  return pkg;
}

ZipPackage ZipPackage::open_bytes(std::string_view bytes) {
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
