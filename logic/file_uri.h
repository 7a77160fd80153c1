#pragma once
#include <string>
#include <string_view>

namespace sf9::logic {

// The file URI of an absolute path: forward slashes, every byte outside the
// unreserved characters percent-encoded. Throws std::invalid_argument for a
// path that is not absolute.
std::string file_uri(const std::string& path);

// `path` with every byte outside the unreserved characters and '/'
// percent-encoded: what both platforms' file_uri put after the scheme.
std::string percent_encoded_path(std::string_view path);

}  // namespace sf9::logic
