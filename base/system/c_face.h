#pragma once
// The C face of a library that the application core loads on first use.
// Every entry is plain C: no C++ exception crosses the library's edge. An
// entry answers a status; the result (status SF9_FACE_OK) or the failure's
// text (any other status) is written to a buffer that the library allocates
// and its own "..._free" entry releases. Each such library also exports
// "<prefix>_face_version", answering SF9_FACE_VERSION as it was built; the
// core refuses a library whose face is of another version.
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string_view>
#include <type_traits>

#define SF9_FACE_VERSION 2  // 2: the register import answers read_noted

enum : int {
  SF9_FACE_OK = 0,
  SF9_FACE_FAILED = 1,   // any failure; the text is the failure's own
  SF9_FACE_REFUSED = 2,  // the library's error kind for the teacher; the text is its sentence
};

namespace sf9::base {

// Copies `text` into a fresh buffer (NUL-terminated, length in *out_len) and
// answers `status`; SF9_FACE_FAILED with no buffer when memory runs out.
inline int face_answer(int status, std::string_view text, char** out, std::size_t* out_len) {
  *out = static_cast<char*>(std::malloc(text.size() + 1));
  if (*out == nullptr) {
    *out_len = 0;
    return SF9_FACE_FAILED;
  }
  if (!text.empty()) std::memcpy(*out, text.data(), text.size());
  (*out)[text.size()] = '\0';
  *out_len = text.size();
  return status;
}

// Runs `work` (answering the result text) and turns every failure into
// SF9_FACE_FAILED with its text; `refused` names the library's own error kind
// that answers SF9_FACE_REFUSED instead (pass std::nullptr_t for none).
template <typename Refused, typename Work>
int face_call(char** out, std::size_t* out_len, Work&& work) {
  if (out == nullptr || out_len == nullptr) return SF9_FACE_FAILED;
  *out = nullptr;
  *out_len = 0;
  try {
    return face_answer(SF9_FACE_OK, work(), out, out_len);
  } catch (const std::exception& e) {
    if constexpr (!std::is_same_v<Refused, std::nullptr_t>) {
      if (dynamic_cast<const Refused*>(&e) != nullptr) return face_answer(SF9_FACE_REFUSED, e.what(), out, out_len);
    }
    return face_answer(SF9_FACE_FAILED, e.what(), out, out_len);
  } catch (...) {
    return face_answer(SF9_FACE_FAILED, "unknown failure", out, out_len);
  }
}

}  // namespace sf9::base
