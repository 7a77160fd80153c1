// Importing a School Form 1 or 2 register through the register import loaded
// on first use. Its refusals carry the teacher's sentence and no reason.
#include <exception>
#include <stdexcept>
#include <string>

#include "base/system/files.h"
#include "base/system/log.h"
#include "logic/api.h"
#include "logic/ok_result.h"
#include "logic/failure_text.h"
#include "logic/file_filters.h"
#include "logic/file_names.h"
#include "logic/operations.h"
#include "logic/optional_libraries.h"

namespace sf9::logic {
namespace {

Json not_read(const std::string& message) {
  Json out = Json::object();
  out["ok"] = false;
  out["message"] = message;
  return out;
}

}  // namespace

Json Api::read_sf1_dialog() {
  FileDialogRequest request;
  request.kind = DialogKind::Open;
  request.filters = _file_filters(register_filter_texts());
  const std::vector<std::string> chosen = app_window()->file_dialog(request);
  if (chosen.empty() || chosen.front().empty()) return not_ok("cancelled");
  return read_sf1(chosen.front());
}

Json Api::read_sf1(const Json& filepath) {
  static const base::log::Logger logger("sf9");
  try {
    load_register_import();
  } catch (const LibraryMissing& missing) {
    return not_read(missing.what());
  }
  try {
    if (!filepath.is_string())
      throw std::invalid_argument(std::string("the register's path must be a text, not ") + filepath.type_name());
    const std::string& path = filepath.get_ref<const std::string&>();
    Json reading = Json::parse(register_import_read_noted(path));
    Json out = std::move(reading.at("answer"));
    out["filepath"] = path;
    out["filename"] = std::string(base::last_path_component(path));
    // What the answer cannot show (an LRN cut to 12 digits, a sex the
    // register never wrote), for the page's review of the import.
    out["notes"] = std::move(reading.at("notes"));
    return out;
  } catch (const FaceFailure& failure) {
    if (failure.refused()) return not_read(failure.what());
    logger.exception("read_sf1(" + value_repr(filepath) + ") failed", failure_trace(failure));
    return not_read(std::string("That register could not be read: ") + failure.what());
  } catch (const std::exception& e) {
    logger.exception("read_sf1(" + value_repr(filepath) + ") failed", failure_trace(e));
    return not_read(std::string("That register could not be read: ") + e.what());
  }
}

namespace {

const RegisterOperation read_sf1_dialog_op("read_sf1_dialog", 0, 0,
                                           [](Api& api, const Args&) { return api.read_sf1_dialog(); });
const RegisterOperation read_sf1_op("read_sf1", 1, 1, [](Api& api, const Args& a) { return api.read_sf1(a[0]); });

}  // namespace
}  // namespace sf9::logic
