// Exporting the grade workbook: built by the grade workbook export loaded on
// first use, before any dialog shows, then saved where the teacher chooses.
//
// The workbook replaces its file in one step (a temporary file beside it,
// synced, then renamed), so a failed write never leaves the teacher's earlier
// workbook half overwritten.
#include <exception>
#include <stdexcept>
#include <string>

#include "base/system/atomic_file.h"
#include "base/system/files.h"
#include "base/system/log.h"
#include "base/system/native_path.h"
#include "logic/api.h"
#include "logic/failure_text.h"
#include "logic/file_filters.h"
#include "logic/file_names.h"
#include "logic/ok_result.h"
#include "logic/operations.h"
#include "logic/optional_libraries.h"
#include "logic/save_path.h"

namespace sf9::logic {

Json Api::export_output(const Json& kind, const Json& fmt, const Payload& payload) {
  static const base::log::Logger logger("sf9");
  try {
    if (!payload.is_object()) return not_ok("bad_payload", "There is nothing to export.");
    if (!fmt.is_string() || fmt != "xlsx" || !kind.is_string() || kind != "grades")
      return not_ok("unknown_format",
                     "Cannot export " + value_text(kind) + " as '" + value_text(fmt) + "'.");
    const std::string& kind_text = kind.get_ref<const std::string&>();
    const std::string& format = fmt.get_ref<const std::string&>();
    try {
      load_grade_workbook();
    } catch (const LibraryMissing& missing) {
      return not_ok("error", missing.what());
    }
    const std::string json = payload.text();
    const std::string bytes = grade_workbook_build(kind_text, json);
    const std::string extension = "." + format;

    FileDialogRequest request;
    request.kind = DialogKind::Save;
    request.filters = _file_filters({"Excel Workbook (*.xlsx)", ALL_FILES_FILTER});
    request.suggested_name = grade_workbook_export_name(kind_text, json) + extension;
    const auto window = app_window();
    const std::vector<std::string> chosen = window->file_dialog(request);
    if (chosen.empty() || chosen.front().empty()) return not_ok("cancelled");

    const std::string path = path_with_extension(*window, chosen.front(), extension);
    if (path.empty()) return not_ok("cancelled");  // the teacher kept the existing file
    if (path.find('\0') != std::string::npos) throw std::invalid_argument("the chosen path holds a NUL character");
    base::write_file_atomically(base::native_path(path), bytes);

    Json out = Json::object();
    out["ok"] = true;
    out["path"] = path;
    out["message"] = "Saved " + std::string(base::last_path_component(path));
    return out;
  } catch (const std::exception& e) {
    logger.exception("export_output(" + value_repr(kind) + ", " + value_repr(fmt) + ") failed", failure_trace(e));
    return not_ok("error", teacher_text(e));
  }
}

namespace {

const RegisterOperation export_output_op(
    "export_output", 3, 3, [](Api& api, const Args& a) { return api.export_output(a[0], a[1], a.payload(2)); });

}  // namespace
}  // namespace sf9::logic
