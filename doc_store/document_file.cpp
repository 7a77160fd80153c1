// Documents on disk: read whole and decoded; written through "<path>.part",
// synced and renamed over the target, so the target is always either the old
// document or the whole new one.
#include "doc_store/document_file.h"

#include <cstdint>
#include <stdexcept>

#include "base/system/atomic_file.h"
#include "doc_store/codec.h"
#include "doc_store/doc_store.h"

namespace sf9::doc_store {
namespace {

// A section's text is a few hundred KB even with pictures in it; a file far
// beyond that is no document, and reading and decoding it whole would hold
// several copies in memory.
constexpr std::uint64_t kMaxDocumentBytes = std::uint64_t{64} << 20;

// The file's bytes. A pipe or a device (which would block or never end) and a
// file over the bound are not documents: refused with the store's sentence.
std::string document_bytes(const std::string& path) {
  try {
    return base::read_file(path, kMaxDocumentBytes);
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
  // Encoded first: a text that cannot be encoded leaves the disk untouched.
  const std::string bytes = encrypt_document(text);
  // The ".part" file is opened with O_NOFOLLOW: a planted link cannot send the
  // write elsewhere.
  options.temp_suffix = ".part";
  base::write_file_atomically(checked(path), bytes, options);
}

void write_document(const std::string& path, const std::string& text) { write_document_with(path, text, {}); }

}  // namespace sf9::doc_store
