// The register import's C face: a path in, the register's answer as JSON
// text out, with the teacher's refusals told apart from other failures.
#include <string>

#include "base/system/c_face.h"
#include "register_import/register_import.h"

extern "C" {

// The caller compares this number with the SF9_FACE_VERSION it was built against before it trusts
// the shape of the other entries.
int sf9_register_import_face_version(void) { return SF9_FACE_VERSION; }

int sf9_register_import_read(const char* path, std::size_t path_len, char** out, std::size_t* out_len) {
  return sf9::base::face_call<sf9::register_import::Sf1Error>(out, out_len, [&] {
    // A null path reads as the empty path; otherwise exactly path_len bytes are taken, so a NUL
    // inside the path stays part of it and does not end it.
    const std::string p(path != nullptr ? path : "", path != nullptr ? path_len : 0);
    // With error_handler_t::replace, invalid UTF-8 in cell text is replaced in the output instead
    // of making dump throw.
    return sf9::register_import::read(p).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  });
}

int sf9_register_import_read_noted(const char* path, std::size_t path_len, char** out, std::size_t* out_len) {
  return sf9::base::face_call<sf9::register_import::Sf1Error>(out, out_len, [&] {
    const std::string p(path != nullptr ? path : "", path != nullptr ? path_len : 0);
    // The notes travel next to the answer: "answer" first, then "notes", in the order ordered_json
    // keeps.
    sf9::register_import::RegisterReading reading = sf9::register_import::read_noted(p);
    nlohmann::ordered_json both;
    both["answer"] = std::move(reading.answer);
    both["notes"] = std::move(reading.notes);
    return both.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  });
}

// Releases with std::free the text these entries hand back through out.
void sf9_register_import_free(char* p) { std::free(p); }

}
