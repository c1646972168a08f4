// SPDX-License-Identifier: MIT
// One frame of the editor on the null backend, with every cell of the grid holding a 1x1 block:
// the frame function's polling, the blocks, the pulsing wall block preview over one of them, the
// present (enlarging the changed part into the window's pixels) and the clear. The window's
// pixels stay in memory, so sending them to a display is not part of this figure, and a clock
// that never sleeps stands in for the 60 Hz pacing.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>

#include "editor/block.h"
#include "editor/block_descriptor.h"
#include "editor/editor.h"
#include "editor/grid.h"
#include "editor/key_bindings.h"
#include "platform/null/null_platform.h"

namespace blockedit::bench {

namespace {

// Real time, with every frame due at once.
class UnpacedClock final : public platform::Clock {
public:
    std::int64_t nowMs() override {
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        return std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
    }
    void sleepUntilMs(std::int64_t) override {}
};

void oneFrameOf140BlocksAndThePreview(benchmark::State& state) {
    platform::NullPlatform platform(std::make_unique<UnpacedClock>());
    editor::EditorState editorState;
    if (!editor::startUp(platform, editorState)) {
        state.SkipWithError("no window");
        return;
    }
    // Key 5's 1x1 block in every cell; the wall block, selected at start-up, previews over the
    // one at the pointer, (0, 0). A preview of the kind it covers would hardly change a pixel.
    const auto oneCell = editor::TBlockDescriptor::getId(editor::numberKeyPositions.back().second);
    for (std::uint8_t row = 0; row < editor::gridRows; ++row) {
        for (std::uint8_t column = 0; column < editor::gridColumns; ++column) oneCell->placeBlock(column, row);
    }
    if (editor::TBlock::blockList.size() != 140) {
        state.SkipWithError("expected 140 placed blocks");
    } else {
        for (auto _ : state) {
            if (!editor::runFrame(platform, editorState)) {
                state.SkipWithError("the editor ended");
                break;
            }
        }
    }
    // The catalogue and the placed blocks hold images of the platform: they go before it does.
    editor::shutDown(editorState);
}
BENCHMARK(oneFrameOf140BlocksAndThePreview)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

}  // namespace blockedit::bench
