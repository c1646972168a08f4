#include "levelfile/level_commands.h"

#include <string>

#include "editor/block.h"
#include "editor/block_descriptor.h"
#include "levelfile/display_path.h"
#include "levelfile/level_format.h"

namespace blockedit::levelfile {

namespace {

constexpr std::string_view loadFailedTitle = "Level not loaded";
constexpr std::string_view saveFailedTitle = "Level not saved";

// The path, or "" when the user cancelled. A dialog that could not be shown is reported.
std::string askForPath(platform::Platform& platform, bool save) {
    const platform::FileChoice choice = platform.showFileDialog(dialogTitle, "", save, "");
    if (!choice.failure.empty()) {
        platform.showMessage(save ? saveFailedTitle : loadFailedTitle,
                             "The file dialog could not be shown: " + choice.failure + ".");
        platform.resetKeyState();
    }
    return choice.path;
}

// Calls visit(column, row, index of the cell's record) in file order: row by row, left to right.
template <typename Visit>
void forEachCellInFileOrder(Visit visit) {
    for (std::size_t row = 0; row < gridRows; ++row) {
        for (std::size_t column = 0; column < gridColumns; ++column) {
            visit(static_cast<std::uint8_t>(column), static_cast<std::uint8_t>(row), row * gridColumns + column);
        }
    }
}

void reportFailure(platform::Platform& platform, std::string_view title, std::string_view verb,
                   const std::string& path, const std::string& reason) {
    platform.showMessage(title, std::string("Could not ") + std::string(verb) + " \"" + displayablePath(path) +
                                    "\": " + reason + ".");
}

}  // namespace

void loadLevel(platform::Platform& platform) {
    const std::string path = askForPath(platform, false);
    if (path.empty()) return;

    std::array<std::uint8_t, levelFileSize> bytes{};
    const platform::ReadResult read = platform.readFileStart(path, bytes);
    if (!read.ok()) {
        reportFailure(platform, loadFailedTitle, "load", path, read.failure);
        platform.resetKeyState();
        return;
    }

    // Blocks go down in file order; a later one evicts any earlier one it overlaps.
    const CellCodes codes = decodeLevel(bytes);
    editor::TBlock::blockList.clear();
    forEachCellInFileOrder([&](std::uint8_t column, std::uint8_t row, std::size_t cell) {
        editor::TBlockDescriptor::loadBlock(codes[cell], column, row);
    });
    platform.resetKeyState();
}

void saveLevel(platform::Platform& platform) {
    const std::string path = askForPath(platform, true);
    if (path.empty()) return;

    CellCodes codes{};
    forEachCellInFileOrder([&](std::uint8_t column, std::uint8_t row, std::size_t cell) {
        codes[cell] = static_cast<std::uint8_t>(editor::TBlock::getSaveIdAt(column, row));
    });
    const platform::ReplaceResult written = platform.replaceFile(path, encodeLevel(codes));
    if (!written.ok()) reportFailure(platform, saveFailedTitle, "save", path, written.failure);
    platform.resetKeyState();
}

}  // namespace blockedit::levelfile
