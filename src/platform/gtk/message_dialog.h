// SPDX-License-Identifier: MIT
// A modal error message in a GTK 3 message dialog, shown inside this process.
#pragma once

#include <string>
#include <string_view>

#include "platform/gtk/gtk_modal.h"

namespace blockedit::platform {

// Shows `text` under `title` with one OK button, stacked above `parent` and holding the keyboard, and returns an empty text once it is closed (Return,
// Escape, its button or the close box) and gone from the screen. Returns why when no message
// could be shown: GTK missing or unable to reach the display. `text` must be valid UTF-8.
std::string showGtkMessage(std::string_view title, std::string_view text, const DialogParent& parent,
                           const WhileDialogOpen& whileOpen);

}  // namespace blockedit::platform
