// SPDX-License-Identifier: MIT
#include "editor/editor.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "editor/block.h"
#include "editor/grid.h"
#include "editor/key_bindings.h"
#include "editor/level_blocks.h"
#include "editor/load_catalogue.h"
#include "editor/window_title.h"

namespace blockedit::editor {

namespace {

// Runs the editor one frame at a time: input first settles the selected kind and any load, save,
// undo or redo, then the blocks are drawn, the held buttons edit the grid, and the preview goes on
// top. The placed blocks live in TBlock::blockList, and the rest of the session in EditorState.
// Edits reach the history as whole strokes, bounded by strokeStart, so anything that replaces the
// grid must end the stroke first. startUp has to succeed before the first runFrame, which relies
// on a selected kind.
constexpr int frameRate = 60;
constexpr int pulseStepDegrees = 3;
constexpr int presentUnsynced = -1;

bool endRequested(platform::Platform& platform) {
    if (platform.closeRequested()) return true;
    const bool ctrlHeld = platform.isKeyHeld(keyLeftCtrl) || platform.isKeyHeld(keyRightCtrl);
    return ctrlHeld && platform.isKeyHeld(keyF4);
}

// Wheel forward or W selects the next kind; failing that, wheel backward or Q the previous one.
// The mouse reset makes one notch one step and stops painting with a held button.
void stepKindByWheelOrKeys(platform::Platform& platform, EditorState& state) {
    if (platform.wheelPosition() > 0 || platform.keyPressCount(keyW) != 0) {
        state.currentDescriptor = TBlockDescriptor::getNext(*state.currentDescriptor);
        platform.resetMouseState();
        // Returning here lets forward win when both directions arrive in one frame.
        return;
    }
    if (platform.wheelPosition() < 0 || platform.keyPressCount(keyQ) != 0) {
        state.currentDescriptor = TBlockDescriptor::getPrev(*state.currentDescriptor);
        platform.resetMouseState();
    }
}

// A stroke that changed the grid is one step of the history.
void endStroke(EditorState& state) {
    if (!state.strokeStart) return;
    const levelfile::CellCodes grid = levelOfPlacedBlocks();
    // A stroke that leaves the codes as they were, such as placing a kind over itself at the same
    // anchor, adds no step and keeps the redo steps.
    if (grid != *state.strokeStart) state.history.record(grid);
    state.strokeStart.reset();
}

// Each command runs its dialog and its file access to completion inside this frame.
void runLevelCommands(platform::Platform& platform, EditorState& state) {
    if (platform.keyPressCount(keyL) != 0) {
        const levelfile::LoadOutcome loaded = levelfile::loadLevel(platform, platform);
        if (loaded.result == levelfile::CommandResult::done) {
            // The stroke must be recorded while its blocks are still placed; after placeLevel the
            // comparison would be against the loaded level.
            endStroke(state);
            placeLevel(loaded.codes);
            // The grid is read back instead of recording loaded.codes, since placing can map, drop
            // or evict codes. The history thus holds what is really on the grid.
            state.history.record(levelOfPlacedBlocks());
            state.levelPath = loaded.path;
            // The codes are kept as the file has them, so a level that placing altered shows as
            // unsaved at once.
            state.levelOnDisk = loaded.codes;
        }
    }
    if (platform.keyPressCount(keyS) != 0) {
        // One snapshot is both written and remembered, so the title compares later edits with
        // exactly what was saved.
        const levelfile::CellCodes grid = levelOfPlacedBlocks();
        const levelfile::SaveOutcome saved = levelfile::saveLevel(platform, platform, grid);
        if (saved.result == levelfile::CommandResult::done) {
            state.levelPath = saved.path;
            state.levelOnDisk = grid;
        }
    }
}

// Ctrl+Z undoes, Ctrl+Y and Ctrl+Shift+Z redo, a step per press. Like a kind change, each ends
// the stroke and resets the mouse, so that a held button paints nothing until pressed again.
void undoOrRedoByKeys(platform::Platform& platform, EditorState& state) {
    const int zPresses = platform.keyPressCount(keyZ);
    const int yPresses = platform.keyPressCount(keyY);
    if (zPresses == 0 && yPresses == 0) return;
    if (!platform.isKeyHeld(keyLeftCtrl) && !platform.isKeyHeld(keyRightCtrl)) return;
    const bool shiftHeld = platform.isKeyHeld(keyLeftShift) || platform.isKeyHeld(keyRightShift);
    const int undos = shiftHeld ? 0 : zPresses;
    const int redos = yPresses + (shiftHeld ? zPresses : 0);
    // Ending the stroke first makes a half-finished one a step of its own, which the first undo
    // then takes back. If it changed the grid, it also drops the redo steps.
    endStroke(state);
    platform.resetMouseState();
    for (int i = 0; i < undos; ++i) placeLevel(state.history.undo());
    for (int i = 0; i < redos; ++i) placeLevel(state.history.redo());
}

void showTitle(platform::Platform& platform, EditorState& state) {
    std::string title = windowTitle(state.levelPath, levelOfPlacedBlocks() != state.levelOnDisk);
    // Comparing with the last title set limits the platform call to frames where the text changes.
    if (title == state.shownTitle) return;
    platform.setWindowTitle(title);
    state.shownTitle = std::move(title);
}

// Every number key is read each frame; the last one hit wins.
void selectKindByNumberKeys(platform::Platform& platform, EditorState& state) {
    for (const auto& [key, position] : numberKeyPositions) {
        if (platform.keyPressCount(key) != 0) state.currentDescriptor = TBlockDescriptor::getId(position);
    }
}

std::uint8_t cellUnderPointer(int pointer, double lastCell) {
    // With 48 window pixels per cell, pointer 100 gives cell 2. The clamp below handles a pointer
    // outside the window: 700 gives 14, which becomes 13 for columns, and negative positions end
    // at 0.
    const double cell = std::floor(static_cast<double>(pointer / windowPixelsPerCell));
    return static_cast<std::uint8_t>(static_cast<int>(std::max(0.0, std::min(lastCell, cell))));
}

}  // namespace

float pulseAlpha(std::int32_t pulseCounter) {
    constexpr double amplitude = static_cast<double>(0.15f);
    // The counter is in degrees: 90 gives a sine of 1 and alpha 0.65, 270 gives 0.35. At 3 degrees
    // a frame, a full turn of 360 takes 120 frames.
    const double radians = static_cast<double>(pulseCounter) * std::numbers::pi / 180.0;
    return static_cast<float>(std::sin(radians) * amplitude + 0.5);
}

bool startUp(platform::Platform& platform, EditorState& state) {
    TBlock::blockList.clear();
    loadCatalogue(platform);
    if (!platform.openWindow(windowWidth, windowHeight, 0, frameRate, 0)) return false;
    platform.setLogicalResolution(static_cast<float>(logicalWidth), static_cast<float>(logicalHeight));
    platform.setBlendMode(platform::blendModeAlpha);
    // front() needs a non-empty list, so the catalogue must be loaded before this.
    state.currentDescriptor = TBlockDescriptor::descriptorList.front();
    state.pulseCounter = 0;
    state.history.reset(levelOfPlacedBlocks());
    state.strokeStart.reset();
    state.levelPath.clear();
    // All zeros equals the codes of an empty grid, so a new session does not count as unsaved.
    state.levelOnDisk = {};
    state.shownTitle = windowTitle("", false);  // as the window opens
    return true;
}

void shutDown(EditorState& state) {
    // The selection shares ownership of its kind, so clearing the catalogue alone would keep that
    // kind and its image alive.
    state.currentDescriptor.reset();
    TBlock::blockList.clear();
    TBlockDescriptor::descriptorList.clear();
}

bool runFrame(platform::Platform& platform, EditorState& state) {
    if (endRequested(platform)) return false;

    stepKindByWheelOrKeys(platform, state);
    runLevelCommands(platform, state);
    undoOrRedoByKeys(platform, state);
    selectKindByNumberKeys(platform, state);

    // Wraps after about 138 days of frames instead of overflowing.
    state.pulseCounter = static_cast<std::int32_t>(static_cast<std::uint32_t>(state.pulseCounter) + pulseStepDegrees);

    // Drawing comes before this frame's edits, so a block placed below first appears in the next
    // frame.
    TBlock::drawAll(platform);

    std::uint8_t cursorX = cellUnderPointer(platform.pointerX(), gridColumns - 1);
    std::uint8_t cursorY = cellUnderPointer(platform.pointerY(), gridRows - 1);
    // The reference stays valid for the rest of the frame because every change of selection has
    // already happened above.
    const TBlockDescriptor& kind = *state.currentDescriptor;
    // The adjusted cell serves placing, removing and the preview alike, so the preview shows where
    // a click acts. A kind 2 cells wide with the pointer in column 13 acts on column 12.
    kind.saneMousePosition(cursorX, cursorY);

    const bool placing = platform.isButtonHeld(platform::leftButton);
    const bool removing = platform.isButtonHeld(platform::rightButton);
    // The snapshot must precede the first change, and is taken once per stroke, however many
    // frames the button stays down.
    if ((placing || removing) && !state.strokeStart) state.strokeStart = levelOfPlacedBlocks();
    if (placing) kind.placeBlock(cursorX, cursorY);
    // With both buttons held, the block just placed is anchored at this cell and is removed again.
    if (removing) TBlock::removeAt(cursorX, cursorY);
    if (!placing && !removing) endStroke(state);
    showTitle(platform, state);

    platform.setGlobalAlpha(pulseAlpha(state.pulseCounter));
    kind.draw(platform, cursorX, cursorY);
    // Full alpha is restored so that the next frame's placed blocks are not drawn translucent.
    platform.setGlobalAlpha(1.0f);

    platform.presentFrame(presentUnsynced);
    platform.clearCanvas();
    return true;
}

}  // namespace blockedit::editor
