// SPDX-License-Identifier: MIT
// blockedit-level's render in-process: the catalogue's images loaded, as the tool does at its start,
// and a level with a block starting in every cell drawn at the window's scale and encoded as PNG.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "assets/png.h"
#include "canvas/pixel_canvas.h"
#include "editor/block_descriptor.h"
#include "editor/catalogue.h"
#include "editor/load_catalogue.h"
#include "leveltool/level_picture.h"

namespace blockedit::bench {

namespace {

// Every cell holds the start of a block: kinds in catalogue order, so that larger ones evict.
levelfile::CellCodes everyKindEverywhere() {
    levelfile::CellCodes codes{};
    for (std::size_t cell = 0; cell < codes.size(); ++cell)
        codes[cell] = editor::catalogue[cell % editor::catalogue.size()].code;
    return codes;
}

// The tool's own work between reading the level and writing the PNG, every time from the start.
void renderingAFullLevel(benchmark::State& state) {
    const levelfile::CellCodes codes = everyKindEverywhere();
    for (auto _ : state) {
        canvas::PixelCanvas canvas;
        editor::loadCatalogue(canvas);
        const std::vector<std::uint8_t> png =
            assets::encodePng(leveltool::drawLevel(canvas, codes, 2), assets::PngEffort::fast);
        benchmark::DoNotOptimize(png.data());
        editor::TBlockDescriptor::descriptorList.clear();
    }
}
BENCHMARK(renderingAFullLevel)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

}  // namespace blockedit::bench
