#pragma once
// The register import: School Form 1 and 2 workbooks into learners and
// school details.
#include <cstddef>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "base/export.h"

namespace sf9::register_import {

// A register that cannot be used; what() is the sentence for the teacher.
class SF9_EXPORT Sf1Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  ~Sf1Error() override;
};

// {"ok": true, "sheet", "form" ("sf1", "sf2" or ""), "header" (school_id,
// region, division, district, name, school_year, grade, section), "learners"
// (each row, name, sex, lrn, age, birth), "columns" (learner key to column
// letters, for the keys that have a column)}, keys in this order.
using RegisterReadResult = nlohmann::ordered_json;

// Reads the register workbook (.xls, .xlsx or .xlsm) at `path`. Throws
// Sf1Error with a sentence for the teacher for a file it cannot use; any other
// failure (a damaged package, malformed XML, a package past the reader's
// bounds) passes as std::exception with a text naming the fault.
SF9_EXPORT RegisterReadResult read(const std::string& path);

// What the register's answer cannot show about its learners, from the same
// reading: a list with one entry for each learner whose LRN cell held other
// than 12 digits (the answer keeps at most the first 12), whose sex was taken
// from the block it stands in because its sex cell said none (a sex cell says
// "M" or "F", or "MALE" or "FEMALE" in any letter case), or whose sex cell
// said the other sex than that block (in a register whose male total marks
// the blocks): {"row" (the learner's row, as in the
// answer), "lrn_digits" (the number of digits in the LRN cell),
// "sex_from_block" (true or false), and, when the sex was taken from the
// block or went against it and the sex cell was not empty, "sex_cell" (the
// cell's text; its first 40 characters and "…" when longer)}, in the answer's
// order. A register without a sex column found by its caption puts every
// learner in a block; that is told by the answer's columns, not here.
using RegisterNotes = nlohmann::ordered_json;

struct RegisterReading {
  RegisterReadResult answer;
  RegisterNotes notes;
};

// read(path) and the notes of the same reading; fails as read does.
SF9_EXPORT RegisterReading read_noted(const std::string& path);

}  // namespace sf9::register_import

// The face the application core reaches after loading this library at run
// time (the convention of base/system/c_face.h). read answers SF9_FACE_OK with the
// RegisterReadResult as JSON text, SF9_FACE_REFUSED with an Sf1Error's
// sentence, or SF9_FACE_FAILED with any other failure's text. read_noted
// answers the same way, with {"answer": RegisterReadResult, "notes":
// RegisterNotes} as JSON text on success.
extern "C" {
SF9_EXPORT int sf9_register_import_face_version(void);
SF9_EXPORT int sf9_register_import_read(const char* path, std::size_t path_len, char** out, std::size_t* out_len);
SF9_EXPORT int sf9_register_import_read_noted(const char* path, std::size_t path_len, char** out, std::size_t* out_len);
SF9_EXPORT void sf9_register_import_free(char* p);
}
