#pragma once
// What the save dialogs of documents and of the grade workbook share: the
// extension appended to a chosen name, and the question asked before that
// name replaces a file the dialog never warned about.
#include <string>
#include <string_view>

#include "logic/toolkit.h"

namespace sf9::logic {

// The path a save dialog chose, with `ext` (".psf9", ".xlsx") appended when
// it does not end in it in any letter case. When the appended name belongs
// to an existing file, the teacher is asked "Replace File" first. Answers ""
// when the teacher keeps the existing file.
std::string path_with_extension(Window& window, std::string path, std::string_view ext);

}  // namespace sf9::logic
