// SPDX-License-Identifier: MIT
#include "assets/app_icon.h"

#include "assets/area_resample.h"
#include "assets/image_rules.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace blockedit::assets {
namespace {

const ImageEntry& catalogueEntry(std::string_view fileName) {
    const auto entries = imageCatalogue();
    const auto found = std::find_if(entries.begin(), entries.end(),
                                    [&](const ImageEntry& entry) { return entry.fileName == fileName; });
    if (found == entries.end())
        throw std::logic_error("the icon names a block image that does not exist: " + std::string{fileName});
    return *found;
}

RgbaImage drawNativeIcon() {
    RgbaImage icon = RgbaImage::filled(appIconNativeSize, appIconNativeSize, {});
    constexpr int cell = appIconNativeSize / 2;
    for (std::size_t i = 0; i < appIconBlocks.size(); ++i) {
        const RgbaImage block = drawImage(catalogueEntry(appIconBlocks[i]));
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
