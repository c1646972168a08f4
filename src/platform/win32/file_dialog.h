// SPDX-License-Identifier: MIT
// The common open and save dialogs for level files.
#pragma once

#include <string_view>

#include "platform/file_results.h"

struct HWND__;

namespace blockedit::platform {

// Shows the open (save = false) or save dialog over `owner` with `title`, listing every file.
// Open accepts only an existing file; save asks before replacing one. Neither changes the
// process's current folder. The chosen path comes back as UTF-8; a cancel gives an empty path,
// and a dialog that failed gives the reason.
FileChoice showLevelFileDialog(HWND__* owner, std::string_view title, bool save);

}  // namespace blockedit::platform
