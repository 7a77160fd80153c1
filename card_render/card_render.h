#pragma once
// The report card renderer: a print payload in, the printable HTML of the
// report cards out. Nothing in a payload makes these operations fail: values
// of the wrong kind print blank or fall back to their defaults.
#include <string>

#include "base/export.h"
#include "base/json_value.h"
#include "card_render/art.h"  // art(name): built-in images as data URIs

namespace sf9::card_render {

// The card stylesheet, one fixed text set when the library loads. It carries
// its own blackletter face, so a card never needs a font file beside it.
SF9_EXPORT extern const std::string PRINT_CSS;

// "<style>", PRINT_CSS, "</style>", then the cards of every learner map of
// the payload, in order. The stylesheet is included once per call.
SF9_EXPORT std::string build(const base::JsonValue& payload);

// The cards alone, with nothing between them; empty when there are none.
SF9_EXPORT std::string cards(const base::JsonValue& payload);

// A suggested name for the printed output, without extension: "SF9", the
// grade, section and school year, with only letters, digits, spaces, "-" and
// "_" kept. Never shorter than "SF9".
SF9_EXPORT std::string file_name_for(const base::JsonValue& payload);

}  // namespace sf9::card_render
