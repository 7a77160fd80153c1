#include "base/json/json_outline.h"

#include <cstdint>
#include <memory>
#include <utility>

#include "base/json/json_plain_reader.h"

namespace sf9::base {
namespace {

struct Node {
  bool object = false;
  bool keyed = false;  // a member of a map
  std::size_t depth = 0;
};

// A tree that keeps no values, only where the array's items and their
// members lie.
class OutlineTree {
 public:
  using Value = Node;
  using Text = SkippedText;
  static constexpr bool kKeepsNumbers = false;

  static void object(Node& v) { v.object = true; }
  static void array(Node& v) { v.object = false; }
  static bool is_object(const Node& v) { return v.object; }
  Node* item(Node& container) { return below(container, false); }
  Node* member(Node& container, std::string key) {
    if (container.depth == 1) key_ = std::move(key);
    return below(container, true);
  }
  static void string(Node&, SkippedText) {}
  static void boolean(Node&, bool) {}
  static void null(Node&) {}
  static void integer(Node&, bool, std::uint64_t) {}
  static void number(Node&, double) {}

  void value_text(const Node& v, std::string_view text) {
    if (v.depth == 0) {
      array_ = text.front() == '[';
    } else if (v.depth == 1) {
      outline_.items.push_back({text, v.object, v.object ? std::move(members_) : std::vector<JsonOutline::Member>{}});
      members_.clear();
    } else if (v.depth == 2 && v.keyed) {
      members_.push_back({std::move(key_), text});
    }
  }

  std::optional<JsonOutline> outline() && {
    if (!array_) return std::nullopt;
    return std::move(outline_);
  }

 private:
  // Only one value of each depth is open at a time, so one node per depth
  // serves them all, and none moves while the reader holds it.
  Node* below(const Node& container, bool keyed) {
    const std::size_t depth = container.depth + 1;
    if (nodes_.size() < depth) nodes_.push_back(std::make_unique<Node>());
    Node& node = *nodes_[depth - 1];
    node = Node{false, keyed, depth};
    return &node;
  }

  std::vector<std::unique_ptr<Node>> nodes_;
  std::string key_;
  std::vector<JsonOutline::Member> members_;
  JsonOutline outline_;
  bool array_ = false;
};

}  // namespace

std::optional<JsonOutline> outline_json_array(std::string_view text, std::size_t max_depth) {
  PlainJsonReader<OutlineTree> reader(text, max_depth);
  if (!reader.read()) return std::nullopt;
  return std::move(reader.tree()).outline();
}

}  // namespace sf9::base
