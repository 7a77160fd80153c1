// The page's update requests, relayed to the updater; its answers come back
// unchanged.
#include "logic/api.h"
#include "logic/operations.h"
#include "updater/updater.h"

namespace sf9::logic {
namespace {

// Each update operation takes no arguments and uses nothing from the Api: it calls the updater's
// function, and that answer is the page's result.
const RegisterOperation get_update_state_op("get_update_state", 0, 0,
                                            [](Api&, const Args&) { return updater::get_update_state(); });
const RegisterOperation start_download_op("start_download", 0, 0,
                                          [](Api&, const Args&) { return updater::start_download(); });
// The page names no version here: skip_version is called with no arguments.
const RegisterOperation skip_version_op("skip_version", 0, 0,
                                        [](Api&, const Args&) { return updater::skip_version(); });
const RegisterOperation open_installer_op("open_installer", 0, 0,
                                          [](Api&, const Args&) { return updater::open_installer(); });
const RegisterOperation dismiss_update_op("dismiss_update", 0, 0,
                                          [](Api&, const Args&) { return updater::dismiss_update(); });

}  // namespace
}  // namespace sf9::logic
