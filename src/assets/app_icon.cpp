// SPDX-License-Identifier: MIT
#include "assets/app_icon.h"

#include "assets/area_resample.h"
#include "assets/image_rules.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace blockedit::assets {
namespace {

const BlockKind& kindOfCode(std::uint8_t code) {
    const auto found =
        std::find_if(blockKinds.begin(), blockKinds.end(), [&](const BlockKind& kind) { return kind.code == code; });
    // Reached only when appIconBlocks and blockKinds disagree, which is a mistake in the tables
    // and not in any input.
    if (found == blockKinds.end())
        throw std::logic_error("the icon names a kind that does not exist: code " + std::to_string(code));
    return *found;
}

RgbaImage drawNativeIcon() {
    RgbaImage icon = RgbaImage::filled(appIconNativeSize, appIconNativeSize, {});
    constexpr int cell = appIconNativeSize / 2;
    for (std::size_t i = 0; i < appIconBlocks.size(); ++i) {
        // Cells go row by row: i = 2 gives left 0 and top 24, the bottom left, where code 10 is
        // drawn. The copy takes exactly 24 × 24 pixels, so the icon's kinds must be 1 × 1 cell; a
        // larger one would be cropped.
        const RgbaImage block = drawImage(kindOfCode(appIconBlocks[i]));
        const int left = static_cast<int>(i % 2) * cell;
        const int top = static_cast<int>(i / 2) * cell;
        for (int y = 0; y < cell; ++y)
            for (int x = 0; x < cell; ++x) icon.set(left + x, top + y, block.at(x, y));
    }
    return icon;
}

}  // namespace

RgbaImage drawAppIcon(int size) { return resampleByArea(drawNativeIcon(), size, size); }

}  // namespace blockedit::assets
