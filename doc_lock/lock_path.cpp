#include "doc_lock/lock_path.h"

namespace sf9::doc_lock {

std::string _lock_path(const std::string& filepath) { return filepath + ".lock"; }

}  // namespace sf9::doc_lock
