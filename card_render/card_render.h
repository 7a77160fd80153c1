#pragma once
// The report card renderer: a print payload in, the printable HTML of the
// report cards out. Values of the wrong kind print blank or fall back to
// their defaults; only a payload beyond what a section holds is refused.
#include <cstddef>
#include <stdexcept>
#include <string>

#include "base/export.h"
#include "base/json/json_value.h"
#include "card_render/art.h"  // art(name): built-in images as data URIs

namespace sf9::card_render {

// The card stylesheet, one fixed text set when the library loads. It carries
// its own blackletter face, so a card never needs a font file beside it.
SF9_EXPORT extern const std::string PRINT_CSS;

// A payload with more learners, grading periods or learning areas than a
// section holds (base/section_bounds.h). what() is the sentence the page shows.
class SF9_EXPORT BeyondSection : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  ~BeyondSection() override;
};

// "<style>", PRINT_CSS, "</style>", then the cards of every learner map of
// the payload, in order. The stylesheet is included once per call. Throws
// BeyondSection before any card is made.
SF9_EXPORT std::string build(const base::JsonValue& payload);

// The cards alone, with nothing between them; empty when there are none.
// Throws BeyondSection as build does.
SF9_EXPORT std::string cards(const base::JsonValue& payload);

// A suggested name for the printed output, without extension: "SF9", the
// grade, section and school year, with only letters, digits, spaces, "-" and
// "_" kept. Never shorter than "SF9".
SF9_EXPORT std::string file_name_for(const base::JsonValue& payload);

}  // namespace sf9::card_render

// The face the application core reaches after loading this library at run
// time (the convention of base/system/c_face.h). The payload is the page's JSON
// text; build and file_name_for answer the HTML or the name, art answers the
// data URI or "" (never a failure for an unknown name).
extern "C" {
SF9_EXPORT int sf9_card_render_face_version(void);
SF9_EXPORT int sf9_card_render_build(const char* payload_json, std::size_t payload_len, char** out,
                                     std::size_t* out_len);
SF9_EXPORT int sf9_card_render_file_name_for(const char* payload_json, std::size_t payload_len, char** out,
                                             std::size_t* out_len);
SF9_EXPORT int sf9_card_render_art(const char* name, std::size_t name_len, char** out, std::size_t* out_len);
SF9_EXPORT void sf9_card_render_free(char* p);
}
