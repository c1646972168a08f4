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

}  // namespace blockedit::editor
