#pragma once
// The grade workbook export: a section's term grades, final grades and
// attendance as an .xlsx workbook, composed from its own XML parts.
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include "base/export.h"
#include "base/json/json_value.h"

namespace sf9::grade_workbook {

// Any failure of an export: the unknown kind ("Cannot export 'card'."), a
// payload value of a shape the sheets cannot read, or a payload with more
// learners, periods or areas than a section holds (base/section_bounds.h).
// what() is the text the page shows.
class SF9_EXPORT ExportError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  ~ExportError() override;
};

// The workbook's bytes for the print payload. `kind` must be "grades"; a
// payload that is not a map reads as empty. Throws ExportError.
SF9_EXPORT std::string build(std::string_view kind, const base::JsonValue& payload);

// The suggested file name without extension ("SF9 Grade 7 Narra 2024-2025 - Grades").
// `kind` is not used.
SF9_EXPORT std::string export_name(std::string_view kind, const base::JsonValue& payload);

}  // namespace sf9::grade_workbook

// The face the application core reaches after loading this library at run
// time (the convention of base/system/c_face.h). The payload is the page's JSON
// text; build answers the workbook bytes, export_name the file name.
extern "C" {
SF9_EXPORT int sf9_grade_workbook_face_version(void);
SF9_EXPORT int sf9_grade_workbook_build(const char* kind, const char* payload_json, std::size_t payload_len,
                                        char** out, std::size_t* out_len);
SF9_EXPORT int sf9_grade_workbook_export_name(const char* kind, const char* payload_json, std::size_t payload_len,
                                              char** out, std::size_t* out_len);
SF9_EXPORT void sf9_grade_workbook_free(char* p);
}
