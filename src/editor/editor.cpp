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

namespace blockedit::editor {

namespace {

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
        return;
    }
    if (platform.wheelPosition() < 0 || platform.keyPressCount(keyQ) != 0) {
        state.currentDescriptor = TBlockDescriptor::getPrev(*state.currentDescriptor);
        platform.resetMouseState();
    }
}

// Each command runs its dialog and its file access to completion inside this frame.
void runLevelCommands(platform::Platform& platform, EditorState& state) {
    if (platform.keyPressCount(keyL) != 0) {
        state.lastLoad = levelfile::loadLevel(platform, platform);
        if (state.lastLoad->result == levelfile::CommandResult::done) placeLevel(state.lastLoad->codes);
    }
    if (platform.keyPressCount(keyS) != 0) levelfile::saveLevel(platform, platform, levelOfPlacedBlocks());
}

// Every number key is read each frame; the last one hit wins.
void selectKindByNumberKeys(platform::Platform& platform, EditorState& state) {
    for (const auto& [key, position] : numberKeyPositions) {
        if (platform.keyPressCount(key) != 0) state.currentDescriptor = TBlockDescriptor::getId(position);
    }
}

std::uint8_t cellUnderPointer(int pointer, double lastCell) {
    const double cell = std::floor(static_cast<double>(pointer / windowPixelsPerCell));
    return static_cast<std::uint8_t>(static_cast<int>(std::max(0.0, std::min(lastCell, cell))));
}

}  // namespace

float pulseAlpha(std::int32_t pulseCounter) {
    constexpr double amplitude = static_cast<double>(0.15f);
    const double radians = static_cast<double>(pulseCounter) * std::numbers::pi / 180.0;
    return static_cast<float>(std::sin(radians) * amplitude + 0.5);
}

bool startUp(platform::Platform& platform, EditorState& state) {
    TBlock::blockList.clear();
    loadCatalogue(platform);
    if (!platform.openWindow(windowWidth, windowHeight, 0, frameRate, 0)) return false;
    platform.setLogicalResolution(static_cast<float>(logicalWidth), static_cast<float>(logicalHeight));
    platform.setBlendMode(platform::blendModeAlpha);
    state.currentDescriptor = TBlockDescriptor::descriptorList.front();
    state.pulseCounter = 0;
    state.lastLoad.reset();
    return true;
}

void shutDown(EditorState& state) {
    state.currentDescriptor.reset();
    TBlock::blockList.clear();
    TBlockDescriptor::descriptorList.clear();
}

bool runFrame(platform::Platform& platform, EditorState& state) {
    if (endRequested(platform)) return false;

    stepKindByWheelOrKeys(platform, state);
    runLevelCommands(platform, state);
    selectKindByNumberKeys(platform, state);

    // Wraps after about 138 days of frames instead of overflowing.
    state.pulseCounter = static_cast<std::int32_t>(static_cast<std::uint32_t>(state.pulseCounter) + pulseStepDegrees);

    TBlock::drawAll(platform);

    std::uint8_t cursorX = cellUnderPointer(platform.pointerX(), gridColumns - 1);
    std::uint8_t cursorY = cellUnderPointer(platform.pointerY(), gridRows - 1);
    const TBlockDescriptor& kind = *state.currentDescriptor;
    kind.saneMousePosition(cursorX, cursorY);

    if (platform.isButtonHeld(platform::leftButton)) kind.placeBlock(cursorX, cursorY);
    if (platform.isButtonHeld(platform::rightButton)) TBlock::removeAt(cursorX, cursorY);

    platform.setGlobalAlpha(pulseAlpha(state.pulseCounter));
    kind.draw(platform, cursorX, cursorY);
    platform.setGlobalAlpha(1.0f);

    platform.presentFrame(presentUnsynced);
    platform.clearCanvas();
    return true;
}

}  // namespace blockedit::editor
