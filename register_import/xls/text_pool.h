#pragma once
// Texts kept end to end in one buffer, each followed by a NUL so the C face
// can hand out plain pointers; one small index entry per text instead of one
// std::string, so a table of many tiny strings stays close to its file size.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sf9::xls {

class TextPool {
 public:
  std::uint32_t add(std::string_view text) {
    spans_.push_back(Span{bytes_.size(), text.size()});
    bytes_.append(text);
    bytes_ += '\0';
    return static_cast<std::uint32_t>(spans_.size() - 1);
  }
  std::size_t count() const { return spans_.size(); }
  // Valid until the next add.
  const char* data(std::uint32_t index) const { return bytes_.data() + spans_[index].offset; }
  std::size_t size(std::uint32_t index) const { return spans_[index].size; }
  void shrink() {
    bytes_.shrink_to_fit();
    spans_.shrink_to_fit();
  }

 private:
  struct Span {
    std::size_t offset;
    std::size_t size;
  };
  std::string bytes_;
  std::vector<Span> spans_;
};

}  // namespace sf9::xls
