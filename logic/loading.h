#pragma once
// Loading the core: the process log, the resource root, the splash and the page.
#include <string>
#include <string_view>

#include "logic/resources.h"

namespace sf9::logic {

// A file that only the installed tree holds beside the core's library: its
// presence makes a packaged run.
extern const char* const PACKAGED_MARKER;  // "packaged-run"

// The folder of the core's own library file.
std::string core_library_dir();

// The splash from its template: "__MARK__", "__APPNAME__" and "__APPSUB__"
// replaced wherever they occur, in this order.
std::string build_skeleton_html(std::string_view html_template, std::string_view mark_base64,
                                           std::string_view app_name);

// The page as one Fernet token under `key`: "ui2.enc" as it is in a packaged
// run; "ui2.production.html" (UTF-8, line ends made line feeds) encrypted
// afresh otherwise. Throws when the file cannot be read or is not UTF-8.
std::string read_page_token(const std::string& base_dir, bool is_frozen, const std::string& key);

// The resources of load(); throws when the core has not been loaded.
const CoreResources& loaded_resources();

}  // namespace sf9::logic
