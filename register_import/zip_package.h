#pragma once
// A ZIP package opened for reading, from a file or from bytes in memory.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/text/keyed_hash.h"

namespace sf9::register_import {

class ZipPackage {
 public:
  // Both throw Sf1Error "That file could not be opened as a spreadsheet: %s"
  // when the archive cannot be opened (a missing file included).
  static ZipPackage open_file(const std::string& path);
  static ZipPackage open_bytes(std::string_view bytes);

  ZipPackage(ZipPackage&&) noexcept;
  ZipPackage& operator=(ZipPackage&&) noexcept;
  ~ZipPackage();

  // Member names in archive order; a name that occurs twice is listed twice.
  const std::vector<std::string>& names() const { return names_; }
  bool contains(const std::string& name) const { return index_.count(name) != 0; }

  // Inflates the member `name` piece by piece into `sink`, so that it never
  // has to be held whole. When a name occurs twice the later member is read.
  // Throws std::runtime_error naming the member when it is missing, damaged,
  // encrypted or inflates to more than `max_bytes`.
  void stream(const std::string& name, std::uint64_t max_bytes,
              const std::function<void(std::string_view)>& sink) const;

 private:
  ZipPackage() = default;
  void list_members();

  struct Archive;
  std::unique_ptr<Archive> archive_;
  std::vector<std::string> names_;
  std::unordered_map<std::string, std::uint64_t, base::KeyedHash> index_;  // names come from the workbook
};

}  // namespace sf9::register_import
