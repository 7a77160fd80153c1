// The renderer's C face: the page's JSON text in, texts out, every failure
// caught at the edge.
#include <stdexcept>
#include <string>
#include <string_view>

#include "base/system/c_face.h"
#include "base/json/json_value.h"
#include "card_render/card_render.h"

namespace {

// A null pointer reads as empty text whatever the length, so it fails to parse like any other bad
// text. The parse error becomes the exception's message, which the test sees as the failure's
// text.
sf9::base::JsonValue payload_of(const char* json, std::size_t len) {
  auto payload = sf9::base::parse_json(std::string_view(json != nullptr ? json : "", json != nullptr ? len : 0));
  if (!payload) throw std::invalid_argument(payload.error());
  return std::move(payload.value());
}

}  // namespace

extern "C" {

int sf9_card_render_face_version(void) { return SF9_FACE_VERSION; }

// The payload is parsed inside the lambda, so a parse failure and a BeyondSection from build both
// surface through face_call.
int sf9_card_render_build(const char* payload_json, std::size_t payload_len, char** out, std::size_t* out_len) {
  return sf9::base::face_call<std::nullptr_t>(
      out, out_len, [&] { return sf9::card_render::build(payload_of(payload_json, payload_len)); });
}

int sf9_card_render_file_name_for(const char* payload_json, std::size_t payload_len, char** out,
                                  std::size_t* out_len) {
  return sf9::base::face_call<std::nullptr_t>(
      out, out_len, [&] { return sf9::card_render::file_name_for(payload_of(payload_json, payload_len)); });
}

// An unknown name is no failure: art_view answers empty text, which comes back with SF9_FACE_OK.
int sf9_card_render_art(const char* name, std::size_t name_len, char** out, std::size_t* out_len) {
  return sf9::base::face_call<std::nullptr_t>(out, out_len, [&] {
    return std::string(sf9::card_render::art_view(std::string_view(name != nullptr ? name : "", name != nullptr ? name_len : 0)));
  });
}

// Texts handed out through `out` are released with this function.
void sf9_card_render_free(char* p) { std::free(p); }

}
