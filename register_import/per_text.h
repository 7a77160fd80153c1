#pragma once
// Work done once for each distinct text of a grid. A text that many cells
// show is one string in the grid (the cells share it), so its address names
// it: however many cells show it, and however often it is looked at, the
// work runs once.
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>

namespace sf9::register_import {

template <typename Work>
class PerText {
 public:
  using Value = std::invoke_result_t<Work&, const std::string&>;

  explicit PerText(Work work) : work_(std::move(work)) {}

  // `text` must be the grid's own string (or one that outlives this), not a copy.
  const Value& operator()(const std::string& text) {
    const auto [it, fresh] = done_.try_emplace(&text);
    if (fresh) it->second = work_(text);
    return it->second;
  }

 private:
  Work work_;
  std::unordered_map<const std::string*, Value> done_;
};

}  // namespace sf9::register_import
