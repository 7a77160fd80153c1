#pragma once
// Names for temporary files that are their writer's own.
#include <string>

#include "base/export.h"

namespace sf9::base {

// A file name for a temporary file of this writer's, made in the folder of
// the file it will replace or become: ".sf9-<process id>-<count>.tmp". It is
// short whatever that file's name, which may already be as long as a folder
// takes; each call, from any thread, answers a new one, and another process
// has another id. The writer still creates the file exclusively and asks for
// the next name when this one is taken: a file left by an earlier process of
// the same id, or a writer on another computer sharing the folder.
SF9_EXPORT std::string own_temp_file_name();

// The same name in the folder of `file` (text as the system's paths are
// written; a name without a folder gives the bare name).
SF9_EXPORT std::string own_temp_path_beside(const std::string& file);

}  // namespace sf9::base
