// SPDX-License-Identifier: MIT
// How tools that look at the screen find the editor's window among the others by its name.
#pragma once

#include <string_view>

#include "editor/window_title.h"

namespace blockedit::test_support {

// Whether `title` is `name` itself or a title that editor::windowTitle would give a program of
// that name, "[*][FILE — ]NAME".
constexpr bool titleNamesProgram(std::string_view title, std::string_view name) {
    if (title == name) return true;
    if (title.starts_with('*')) title.remove_prefix(1);
    if (title == name) return true;
    if (!title.ends_with(name)) return false;
    title.remove_suffix(name.size());
    return title.size() > editor::nameSeparator.size() && title.ends_with(editor::nameSeparator);
}

}  // namespace blockedit::test_support
