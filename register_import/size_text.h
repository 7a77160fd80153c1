#pragma once
#include <cstdint>
#include <string>

namespace sf9::register_import {

// A byte count for a message: "64 MiB", "256 KiB" or "100 bytes".
inline std::string size_text(std::uint64_t bytes) {
  if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
  if (bytes >= (1u << 10) && bytes % (1u << 10) == 0) return std::to_string(bytes >> 10) + " KiB";
  return std::to_string(bytes) + " bytes";
}

}  // namespace sf9::register_import
