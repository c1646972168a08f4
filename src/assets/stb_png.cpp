// SPDX-License-Identifier: MIT
// The PNG decoder of the browser build: decodePng of assets/png.h done by stb_image, compiled for
// PNG alone. It converts as libpng is told to (8-bit RGBA, 16-bit channels keep their high byte,
// no gamma), but decodes files with wrong CRCs or cut inside IEND, so the chunk structure is
// checked first. The browser build writes no PNG files, so it has no encoder.
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_NO_FAILURE_STRINGS
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include <climits>
#include <memory>

#include "assets/png.h"
#include "assets/png_chunk_stream.h"

namespace blockedit::assets {

std::optional<RgbaImage> decodePng(std::span<const std::uint8_t> file) {
    if (file.size() > INT_MAX || !isCompleteChunkStream(file)) return std::nullopt;
    const int length = static_cast<int>(file.size());
    int width = 0;
    int height = 0;
    int channels = 0;
    if (stbi_info_from_memory(file.data(), length, &width, &height, &channels) == 0) return std::nullopt;
    if (width < 1 || height < 1 || width > maxPngSide || height > maxPngSide) return std::nullopt;
    constexpr int rgba = 4;
    const std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
        stbi_load_from_memory(file.data(), length, &width, &height, &channels, rgba), stbi_image_free);
    if (pixels == nullptr) return std::nullopt;
    RgbaImage image;
    image.width = width;
    image.height = height;
    const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * rgba;
    image.pixels.assign(pixels.get(), pixels.get() + size);
    return image;
}

}  // namespace blockedit::assets
