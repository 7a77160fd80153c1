#pragma once
// The three libraries the core loads on first use: the report card renderer,
// the grade workbook export and the register import. Each is loaded at most
// once per process, by absolute path from the core's own folder, and kept
// until exit. A library that cannot be found, cannot be loaded or does not
// offer the face this core was built for counts as missing; a failed load
// leaves nothing behind, so the next call tries again.
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace sf9::logic {

extern const char* const RENDERER_MISSING;  // "Printing is not finished yet in this build."
extern const char* const WORKBOOK_MISSING;  // "Excel export is not finished yet in this build."
extern const char* const REGISTER_MISSING;  // "The register reader is missing from this build."

// A library that cannot be used: what() is the operation's fixed sentence,
// detail() the loader's own account of why.
class LibraryMissing : public std::runtime_error {
 public:
  LibraryMissing(const char* sentence, std::string detail)
      : std::runtime_error(sentence), detail_(std::move(detail)) {}
  ~LibraryMissing() override;
  const std::string& detail() const { return detail_; }

 private:
  std::string detail_;
};

// A failure that a library's face answered: what() is its text; refused()
// is true for the library's own error kind that carries a sentence for the
// teacher (the register import's Sf1Error).
class FaceFailure : public std::runtime_error {
 public:
  FaceFailure(const std::string& text, bool refused) : std::runtime_error(text), refused_(refused) {}
  ~FaceFailure() override;
  bool refused() const { return refused_; }

 private:
  bool refused_;
};

// The operations of the loaded libraries. Each loads its library first (and
// throws LibraryMissing when it cannot) and throws FaceFailure when the
// library answers a failure. JSON goes in as text.
void load_renderer();
std::string renderer_build(std::string_view payload_json);
std::string renderer_file_name_for(std::string_view payload_json);

void load_grade_workbook();
std::string grade_workbook_build(const std::string& kind, std::string_view payload_json);
std::string grade_workbook_export_name(const std::string& kind, std::string_view payload_json);

void load_register_import();
// The register's answer as JSON text.
std::string register_import_read(std::string_view path);
// {"answer": the register's answer, "notes": what it cannot show} as JSON text.
std::string register_import_read_noted(std::string_view path);

// The renderer's built-in image `name` as a data URI; "" for a name it does
// not know, and "" when the renderer is missing or fails. Never throws: this
// is what the page's art lookup answers.
std::string renderer_art_data_uri(std::string_view name);

// Tests: look for the libraries in `dir` instead of the core's own folder
// (none: the core's folder again), and forget what was loaded so the next
// call loads afresh. Libraries loaded before stay in the process.
void _use_library_dir(std::optional<std::filesystem::path> dir);

}  // namespace sf9::logic
