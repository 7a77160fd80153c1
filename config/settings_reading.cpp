#include "config/settings_reading.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "base/json/outside_json.h"
#include "base/text/utf8.h"

namespace sf9::config {
namespace {

constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";

// A character that the text holds neither as bytes nor as an escape, to
// stand where bytes that are not UTF-8 stood: the noncharacters U+FDD0 to
// U+FDEF, which no text of the teacher's is likely to hold.
std::optional<std::string> free_mark(const std::string& text) {
  std::string lower = text;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  static const char* const HEX = "0123456789abcdef";
  for (char32_t c = 0xFDD0; c <= 0xFDEF; ++c) {
    std::string mark;
    base::append_utf8(mark, c);
    const std::string escape = std::string("\\ufd") + HEX[(c >> 4) & 0xF] + HEX[c & 0xF];
    if (text.find(mark) == std::string::npos && lower.find(escape) == std::string::npos) return mark;
  }
  return std::nullopt;
}

// The text with each byte that is not part of a UTF-8 character replaced by `mark`.
std::string marked(const std::string& text, const std::string& mark) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = base::utf8_sequence_length(text, i);
    if (length == 0) {
      out += mark;
      ++i;
      continue;
    }
    out.append(text, i, length);
    i += length;
  }
  return out;
}

bool holds(const std::string& text, const std::string& mark) { return text.find(mark) != std::string::npos; }

// Takes out of the lists and maps inside `value` every entry that holds the
// mark; answers whether `value` itself is a text that holds it.
bool drop_marked(UserConfig& value, const std::string& mark) {
  if (value.is_string()) return holds(value.get_ref<const std::string&>(), mark);
  if (value.is_array()) {
    auto& items = value.get_ref<UserConfig::array_t&>();
    std::erase_if(items, [&](UserConfig& item) { return drop_marked(item, mark); });
    return false;
  }
  if (!value.is_object()) return false;
  // A new list of members, not erase(): the map's erase looks for its key.
  UserConfig::object_t kept;
  for (auto& [key, item] : value.get_ref<UserConfig::object_t&>()) {
    if (holds(key, mark) || drop_marked(item, mark)) continue;
    kept.emplace_back(key, std::move(item));
  }
  value.get_ref<UserConfig::object_t&>() = std::move(kept);
  return false;
}

// A value of the wrong kind under a key this system reads gives way, in its
// place, to what the key reads as when absent; a recent list keeps its texts.
void mend_kinds(UserConfig& file) {
  for (auto& [key, value] : file.get_ref<UserConfig::object_t&>()) {
    if (key == "recent_files") {
      if (!value.is_array()) value = UserConfig::array();
      std::erase_if(value.get_ref<UserConfig::array_t&>(), [](const UserConfig& item) { return !item.is_string(); });
    } else if (key == "last_opened" || key == "skipped_version") {
      if (!value.is_string()) value = nullptr;
    } else if (key == "settings") {
      if (!value.is_object()) value = UserConfig::object();
    }
  }
}

}  // namespace

UserConfig read_settings_text(std::string text) {
  // Windows Notepad writes a byte-order mark in front of text it saves.
  if (text.starts_with(BYTE_ORDER_MARK)) text.erase(0, BYTE_ORDER_MARK.size());
  std::optional<std::string> mark;
  if (!base::is_valid_utf8(text)) {
    mark = free_mark(text);
    if (!mark) throw SettingsUnreadable("it is not a settings file: it is not UTF-8 text");
    text = marked(text, *mark);
  }
  UserConfig value;
  try {
    value = base::parse_outside_json(text, base::kMaxSettingsFileDepth);
  } catch (const std::exception& e) {
    throw SettingsUnreadable(std::string("it is not a settings file: ") + e.what());
  }
  if (!value.is_object()) throw SettingsUnreadable("it holds " + kind_name(value) + ", not a map");
  if (mark) drop_marked(value, *mark);
  mend_kinds(value);
  return value;
}

}  // namespace sf9::config
