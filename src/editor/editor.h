// SPDX-License-Identifier: MIT
// Start-up and the frame function: everything the editor does between the platform's calls.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "editor/block_descriptor.h"
#include "editor/edit_history.h"
#include "levelfile/level_commands.h"
#include "platform/platform.h"

namespace blockedit::editor {

struct EditorState {
    std::shared_ptr<TBlockDescriptor> currentDescriptor;  // the selected kind, never null after start-up
    std::int32_t pulseCounter = 0;                        // degrees, +3 per frame
    EditHistory history;                                  // the grid after each edit
    // The grid as the current stroke of a held button found it; nothing while no button is held.
    std::optional<levelfile::CellCodes> strokeStart;
    std::string levelPath;               // the file last loaded or saved; "" before
    levelfile::CellCodes levelOnDisk{};  // the grid as that file holds it
    std::string shownTitle;              // the window's title as last set
};

// Builds the catalogue, opens the 672 x 480 window and selects the wall block.
// False when the window cannot be opened.
bool startUp(platform::Platform& platform, EditorState& state);

// Runs one frame. False when the user asked to end the program; nothing has been drawn then.
bool runFrame(platform::Platform& platform, EditorState& state);

// Releases the blocks, the catalogue and their images, before the platform that made them goes.
void shutDown(EditorState& state);

// The preview's global alpha for a pulse counter: 0.5 +- 0.15, period 120 frames.
float pulseAlpha(std::int32_t pulseCounter);

}  // namespace blockedit::editor
