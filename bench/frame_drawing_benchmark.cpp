// One frame's drawing on the editor's SDL platform, as the frame function draws it with every cell
// of the grid holding a 1x1 block: the blocks, the pulsing wall block preview over one of them,
// the present (enlarging the changed part into the window surface) and the clear. SDL's dummy video driver
// stands in for the display, so sending the pixels to an X server is not part of this figure.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>

#include "editor/block.h"
#include "editor/block_descriptor.h"
#include "editor/catalogue.h"
#include "editor/editor.h"
#include "editor/grid.h"
#include "editor/key_bindings.h"
#include "platform/sdl_platform.h"

namespace blockedit::bench {

namespace {

constexpr int presentUnsynced = -1;
constexpr std::uint8_t previewColumn = 7;  // under the pointer at the centre of the screen
constexpr std::uint8_t previewRow = 5;

// The catalogue and the placed blocks hold images of the platform: they go before it does.
struct BlockListsCleared {
    ~BlockListsCleared() {
        editor::TBlock::blockList.clear();
        editor::TBlockDescriptor::descriptorList.clear();
    }
};

void oneFrameOf140BlocksAndThePreview(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    platform::SdlPlatform platform;
    if (const std::string error = platform.initialise(); !error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    const BlockListsCleared clearedAtEnd;
    for (const editor::CatalogueEntry& entry : editor::catalogue) {
        editor::TBlockDescriptor::add(platform, entry.code, entry.width, entry.height, entry.imageFileName);
    }
    // As the editor opens it, but unpaced: a rate of 0 presents at once.
    if (!platform.openWindow(editor::windowWidth, editor::windowHeight, 0, 0, 0)) {
        state.SkipWithError("no window");
        return;
    }
    platform.setLogicalResolution(editor::logicalWidth, editor::logicalHeight);
    platform.setBlendMode(platform::blendModeAlpha);

    // Keys 5 and 1: the 1x1 block to place, the wall block to preview. A preview of the kind it
    // covers would hardly change a pixel as it pulses.
    const auto oneCell = editor::TBlockDescriptor::getId(editor::numberKeyPositions.back().second);
    const auto preview = editor::TBlockDescriptor::getId(editor::numberKeyPositions.front().second);
    for (std::uint8_t row = 0; row < editor::gridRows; ++row) {
        for (std::uint8_t column = 0; column < editor::gridColumns; ++column) oneCell->placeBlock(column, row);
    }
    if (editor::TBlock::blockList.size() != 140) {
        state.SkipWithError("expected 140 placed blocks");
        return;
    }

    std::int32_t pulseCounter = 0;
    for (auto _ : state) {
        pulseCounter += 3;
        editor::TBlock::drawAll(platform);
        platform.setGlobalAlpha(editor::pulseAlpha(pulseCounter));
        preview->draw(platform, previewColumn, previewRow);
        platform.setGlobalAlpha(1.0f);
        platform.presentFrame(presentUnsynced);
        platform.clearCanvas();
    }
    benchmark::DoNotOptimize(platform.windowSurfaceForTesting());
}
BENCHMARK(oneFrameOf140BlocksAndThePreview)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

}  // namespace blockedit::bench
