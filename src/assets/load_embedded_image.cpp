// SPDX-License-Identifier: MIT
#include "assets/load_embedded_image.h"

#include "assets/embedded_images.h"
#include "assets/png.h"

namespace blockedit::assets {

// Chains the lookup to the decoder; an empty span, the lookup's sign for an unknown name, returns
// before decoding starts.
std::optional<RgbaImage> loadEmbeddedImagePixels(std::string_view fileName) {
    const std::span<const std::uint8_t> file = findEmbeddedImage(fileName);
    if (file.empty()) return std::nullopt;
    return decodePng(file);
}

}  // namespace blockedit::assets
