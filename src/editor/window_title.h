// SPDX-License-Identifier: MIT
// The window's title: the level's file name and whether the grid has unsaved changes.
#pragma once

#include <string>
#include <string_view>

namespace blockedit::editor {

inline constexpr std::string_view programName = "blockedit";
inline constexpr std::string_view nameSeparator = " \u2014 ";

// "blockedit" while `levelPath` is empty, else the path's last component shown as text (invalid
// UTF-8 and control characters as U+FFFD), then " — blockedit"; with a leading "*" when `unsaved`.
std::string windowTitle(std::string_view levelPath, bool unsaved);

// Whether `title` is `name` itself or a title that windowTitle would give a program of that
// name, "[*][FILE — ]NAME": how tools that look at the screen find the editor's window.
constexpr bool titleNamesProgram(std::string_view title, std::string_view name) {
    if (title == name) return true;
    if (title.starts_with('*')) title.remove_prefix(1);
    if (title == name) return true;
    if (!title.ends_with(name)) return false;
    title.remove_suffix(name.size());
    return title.size() > nameSeparator.size() && title.ends_with(nameSeparator);
}

}  // namespace blockedit::editor
