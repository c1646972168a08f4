// SPDX-License-Identifier: MIT
#include "editor/window_title.h"

#include "levelfile/display_path.h"

namespace blockedit::editor {

namespace {

// The file's name follows the last separator; a backslash is one only on Windows.
#if defined(_WIN32)
constexpr std::string_view pathSeparators = "\\/";
#else
constexpr std::string_view pathSeparators = "/";
#endif

}  // namespace

std::string windowTitle(std::string_view levelPath, bool unsaved) {
    std::string title = unsaved ? "*" : "";
    if (!levelPath.empty()) {
        const std::size_t slash = levelPath.find_last_of(pathSeparators);
        const std::string_view name = slash == std::string_view::npos ? levelPath : levelPath.substr(slash + 1);
        title += levelfile::displayablePath(name) + std::string(nameSeparator);
    }
    return title + std::string(programName);
}

}  // namespace blockedit::editor
