#pragma once
// The small writers of editable and placed elements that every page builder
// uses. Each element the page edits carries the class "sf9-edit",
// contenteditable and its bind key (data-bind); rich-text ones carry
// data-rich="1". Bind keys given here are fixed texts of the builders and
// are written as they are; Card::at, Card::tr and Card::cell (card.h) are
// the writers that read the card's styles. Internal to the renderer.
#include <string>
#include <string_view>

#include "card_render/values.h"

namespace sf9::card_render {

// An editable rich-text masthead line; `fallback` stands in for a value that
// is missing or exactly the empty text (a blank, 0 or false stays).
void rich_line(std::string& out, std::string_view bind, const JsonValue& value,
               std::string_view fallback);

// An editable rich-text fill-in: an underlined blank with a width class.
void field(std::string& out, std::string_view bind, const JsonValue& value,
           std::string_view cls = {});

// A masthead line of the school, or nothing when the trimmed value is empty
// (prefix included). The prefix stays outside the editable span.
void org_line(std::string& out, const JsonValue& value, std::string_view prefix = {},
              std::string_view extra = {}, std::string_view bind = {});

// A seal image placed in the masthead, side "l" or "r", or nothing when the
// source is no inline image. A seal is never a file path or a web address.
void seal(std::string& out, const JsonValue& src, std::string_view side, const JsonValue& pos);

}  // namespace sf9::card_render
