#pragma once
// Where a map's members lie, by key. The members stay in a list, in the order
// they came in, and the list is searched from the front while it is short;
// past that a table of positions into the list answers in constant time, so
// a map read or looked up key by key costs time in proportion to its size
// whatever it holds. Keys are placed by the keyed hash, whose secret is new
// in each process: no one can make keys that crowd into one run of the
// table, as they can against std::hash's fixed seed. The index knows
// positions only: the list may move, and whoever keeps the list keeps its
// index beside it.
//
// Why no library's map: the members must stay in the list nlohmann's ordered
// map keeps, with its rule for repeated keys, so what is wanted is an index
// beside that list, not a second map (tsl::ordered_map, the insertion-ordered
// map Debian packages, would hold every key again and hash with std::hash
// unless given ours). Abseil's tables, seeded in each process, keep no order
// and would be one more library for the Windows build to make.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "base/text/keyed_hash.h"

namespace sf9::base {

class MemberIndex {
 public:
  // Lists of up to this many members are searched from the front.
  static constexpr std::size_t kIndexedAbove = 8;

  // The position of the first member of `members` keyed `key`, or
  // members.size() when there is none. `members` is a vector of pairs whose
  // first is the key (JsonValue's members, nlohmann's ordered map, whose own
  // operator[] takes a key: positions go through data()).
  template <typename Members>
  std::size_t find(const Members& members, std::string_view key) const {
    if (slots_.empty()) {
      for (std::size_t i = 0; i < members.size(); ++i)
        if (std::string_view(members.data()[i].first) == key) return i;
      return members.size();
    }
    const std::uint64_t h = hash(key);
    for (std::size_t s = slot_of(h);; s = (s + 1) & (slots_.size() - 1)) {
      const Slot slot = slots_[s];
      if (slot.place == 0) return members.size();
      if (slot.tag == tag_of(h) && std::string_view(members.data()[slot.place - 1].first) == key) return slot.place - 1;
    }
  }

  // To be told each time a member has been appended whose key the list did
  // not hold before.
  template <typename Members>
  void appended(const Members& members) {
    if (members.size() <= kIndexedAbove) return;
    if (slots_.empty()) {
      rebuild(members);
      return;
    }
    if (2 * (count_ + 1) > slots_.size()) grow(members);
    put(std::string_view(members.back().first), members.size() - 1);
  }

  // Indexes a list made whole elsewhere; of a repeated key the first place
  // is the one found, as a search from the front finds it.
  template <typename Members>
  void rebuild(const Members& members) {
    slots_.clear();
    count_ = 0;
    if (members.size() <= kIndexedAbove) return;
    if (members.size() >= UINT32_MAX) throw std::length_error("a map of more than 4294967294 members");
    std::size_t capacity = 16;
    while (capacity < 2 * members.size()) capacity *= 2;
    slots_.assign(capacity, Slot{});
    for (std::size_t i = 0; i < members.size(); ++i) {
      const std::string_view key(members.data()[i].first);
      if (find(members, key) == members.size()) put(key, i);
    }
  }

 private:
  struct Slot {
    std::uint32_t tag = 0;    // the hash's upper half, to pass over most other keys unread
    std::uint32_t place = 0;  // the member's position plus one; 0 for an empty slot
  };

  static std::uint64_t hash(std::string_view key) { return keyed_hash(key); }
  static std::uint32_t tag_of(std::uint64_t h) { return static_cast<std::uint32_t>(h >> 32); }
  std::size_t slot_of(std::uint64_t h) const { return static_cast<std::size_t>(h) & (slots_.size() - 1); }

  void put(std::string_view key, std::size_t position) {
    if (position >= UINT32_MAX - 1) throw std::length_error("a map of more than 4294967294 members");
    const std::uint64_t h = hash(key);
    std::size_t s = slot_of(h);
    while (slots_[s].place != 0) s = (s + 1) & (slots_.size() - 1);
    slots_[s] = Slot{tag_of(h), static_cast<std::uint32_t>(position + 1)};
    ++count_;
  }

  template <typename Members>
  void grow(const Members& members) {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    count_ = 0;
    for (const Slot& slot : old)
      if (slot.place != 0) put(std::string_view(members.data()[slot.place - 1].first), slot.place - 1);
  }

  std::vector<Slot> slots_;
  std::size_t count_ = 0;
};

}  // namespace sf9::base
