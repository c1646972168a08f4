// SPDX-License-Identifier: MIT
// The system's modal file chooser (GTK 3), shown inside this process.
#pragma once

#include <string>
#include <string_view>

#include "platform/file_results.h"
#include "platform/gtk/gtk_modal.h"

namespace blockedit::platform {

enum class FileChooserMode {
    open,  // only an existing file is accepted
    save,  // replacing an existing file is confirmed first
};

// Shows the chooser with `title`, no file-type filter, an empty name and the folder GTK picks,
// and returns when it is closed and gone from the screen, above `parent`; returning the keyboard
// focus to it is the caller's task. When GTK cannot
// be loaded or initialised, this and every later call return the reason.
// Leaves the locale and the current directory as they were.
FileChoice showFileChooser(std::string_view title, FileChooserMode mode, const DialogParent& parent,
                           const WhileDialogOpen& whileOpen);

}  // namespace blockedit::platform
