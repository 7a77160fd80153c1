#pragma once
// The rich-text fields of a card (masthead lines, fill-ins, comments): any
// payload value prints as the sanitised HTML of its String(v).
#include <string>

#include "base/html/rich_text.h"
#include "card_render/values.h"

namespace sf9::card_render {

using base::html::append_rich;
using base::html::rich;

std::string rich(const JsonValue& value);
void append_rich(std::string& out, const JsonValue& value);

}  // namespace sf9::card_render
