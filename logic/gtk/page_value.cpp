/*
 * Builds the page's JavaScript value of an answer straight from the Json tree. Scalars become JSC
 * numbers, booleans, null or strings, and each list or map becomes a JSC array with a 0 or 1 tag
 * in front, built bottom-up as page_value recurses and hands each level to tagged_list. Strings
 * that are not UTF-8 go through the answer's JSON text first, so they carry the same U+FFFD
 * replacements the page would read.
 */
#include "logic/gtk/page_value.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "base/json_text.h"
#include "base/utf8.h"

namespace sf9::logic::gtk {
namespace {

// A text as the page would read it from the answer's JSON text, where what
// is not UTF-8 becomes U+FFFD.
JSCValue* page_string(JSCContext* context, const std::string& text) {
  // Bad text goes once through json_text with replacement and back through the parser, so the
  // second call meets U+FFFD where the bad bytes were.
  if (!base::is_valid_utf8(text))
    return page_string(context, Json::parse(base::json_text(Json(text), base::BadUtf8::Replace)).get<std::string>());
  // g_bytes_new_static wraps text's buffer without copying, and the length is passed, so an
  // embedded NUL as in "a\0b" stays part of the string.
  GBytes* bytes = g_bytes_new_static(text.data(), text.size());
  JSCValue* value = jsc_value_new_string_from_bytes(context, bytes);
  g_bytes_unref(bytes);
  return value;
}

JSCValue* tagged_list(JSCContext* context, int tag, GPtrArray* items) {
  JSCValue* first = jsc_value_new_number(context, tag);
  // The tag at index 0 is the v[0] that kReviveAnswer tests; from here items and the tag belong to
  // items' g_object_unref free function.
  g_ptr_array_insert(items, 0, first);
  JSCValue* list = jsc_value_new_array_from_garray(context, items);
  g_ptr_array_unref(items);
  return list;
}

}  // namespace

JSCValue* page_value(JSCContext* context, const Json& answer) {
  switch (answer.type()) {
    case Json::value_t::null: return jsc_value_new_null(context);
    case Json::value_t::boolean: return jsc_value_new_boolean(context, answer.get<bool>());
    case Json::value_t::number_integer:
      return jsc_value_new_number(context, static_cast<double>(answer.get<std::int64_t>()));
    case Json::value_t::number_unsigned:
      return jsc_value_new_number(context, static_cast<double>(answer.get<std::uint64_t>()));
    case Json::value_t::number_float: {
      // JSON text has no infinities or NaN: they are written as null.
      const double d = answer.get<double>();
      return std::isfinite(d) ? jsc_value_new_number(context, d) : jsc_value_new_null(context);
    }
    case Json::value_t::string: return page_string(context, answer.get_ref<const std::string&>());
    case Json::value_t::array: {
      // One slot more than the items for the tag put in front: [true, 2] crosses as [0, true, 2].
      GPtrArray* items = g_ptr_array_new_full(static_cast<guint>(answer.size() + 1), g_object_unref);
      for (const Json& item : answer) g_ptr_array_add(items, page_value(context, item));
      return tagged_list(context, 0, items);
    }
    case Json::value_t::object: {
      // Two slots per member plus the tag: {"a": 1} crosses as [1, "a", 1], with keys in the
      // ordered_json's insertion order.
      GPtrArray* items = g_ptr_array_new_full(static_cast<guint>(2 * answer.size() + 1), g_object_unref);
      for (const auto& [key, member] : answer.items()) {
        g_ptr_array_add(items, page_string(context, key));
        g_ptr_array_add(items, page_value(context, member));
      }
      return tagged_list(context, 1, items);
    }
    default:  // no answer holds other kinds: as their JSON text reads
      return page_value(context, Json::parse(base::json_text(answer, base::BadUtf8::Replace)));
  }
}

}  // namespace sf9::logic::gtk
