// Documents on disk: read whole and decoded; written through a temporary
// file of the writer's own, synced and renamed over the target, so the target is always either the old
// document or the whole new one.
#include "doc_store/document_file.h"

#include <cstdint>
#include <cstdio>
#include <stdexcept>

#include "base/system/atomic_file.h"
#include "base/system/native_path.h"
#include "doc_store/codec.h"
#include "doc_store/doc_store.h"

namespace sf9::doc_store {
namespace {

// A size in the units a file window shows (1 MB = 1024 KB), one decimal.
std::string megabytes(std::uint64_t bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / (1 << 20));
  std::string out = text;
  if (out.size() > 5 && out.compare(out.size() - 5, 5, ".0 MB") == 0) out.erase(out.size() - 5, 2);
  return out;
}

// Nothing but pictures makes a section this large: its text is a few hundred
// KB with the logos in it.
std::string too_large_sentence(std::uint64_t file_bytes) {
  return "This section is too large to save: its file would be " + megabytes(file_bytes) +
         ", and a report card file holds at most " + megabytes(MAX_DOCUMENT_BYTES) +
         ". A picture in it is too large, most likely a school logo. Use a smaller picture (a logo needs no more "
         "than a few hundred KB), then save again. Nothing was written.";
}

// The file's bytes. A pipe or a device (which would block or never end) and a
// file over the bound are not documents: refused with the store's sentence.
std::string document_bytes(const std::string& path) {
  try {
    return base::read_file(base::native_path(path), MAX_DOCUMENT_BYTES);
  } catch (const base::FileRefused&) {
    throw DocumentError(_FOREIGN_FILE);
  }
}

// A NUL byte would end the path early at the system call and name another file.
const std::string& checked(const std::string& path) {
  if (path.find('\0') != std::string::npos) throw std::invalid_argument("embedded null byte in the path");
  return path;
}

}  // namespace

std::pair<std::string, std::string> read_any(const std::string& path) {
  // read_file refuses a folder with the system's error, so a folder is never
  // taken for an empty file.
  const std::string bytes = document_bytes(checked(path));
  std::string kind = document_kind(bytes);
  return {std::move(kind), decrypt_document(bytes)};
}

std::string read_document(const std::string& path) { return decrypt_document(document_bytes(checked(path))); }

void write_document_with(const std::string& path, const std::string& text, base::AtomicWriteOptions options) {
  // A file that reading would refuse is never written: the teacher would
  // lose the section at the next open.
  const std::uint64_t file_bytes = native_file_size(text.size());
  if (file_bytes > MAX_DOCUMENT_BYTES) throw DocumentTooLarge(too_large_sentence(file_bytes));
  // Encoded first: a text that cannot be encoded leaves the disk untouched.
  const std::string bytes = encrypt_document(text);
  base::write_file_atomically(base::native_path(checked(path)), bytes, options);
}

void write_document(const std::string& path, const std::string& text) { write_document_with(path, text, {}); }

}  // namespace sf9::doc_store
