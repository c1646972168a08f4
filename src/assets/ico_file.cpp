// SPDX-License-Identifier: MIT
// The layout: a 6-byte header (0, type 1, the count), one 16-byte entry per image (width and
// height as one byte each, 0 meaning 256; no palette; 1 plane; 32 bits; the PNG's length and
// offset), then the PNG files. All numbers little-endian.
#include "assets/ico_file.h"

namespace blockedit::assets {
namespace {

constexpr std::size_t headerBytes = 6;
constexpr std::size_t entryBytes = 16;
constexpr int largestSize = 256;

void append16(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void append32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    append16(out, value & 0xFFFF);
    append16(out, value >> 16);
}

}  // namespace

std::vector<std::uint8_t> icoFile(std::span<const IcoImage> images) {
    if (images.empty() || images.size() > 0xFFFF) return {};
    for (const IcoImage& image : images)
        if (image.size < 1 || image.size > largestSize || image.png.empty()) return {};

    std::vector<std::uint8_t> file;
    append16(file, 0);
    append16(file, 1);
    append16(file, static_cast<std::uint32_t>(images.size()));
    std::size_t offset = headerBytes + entryBytes * images.size();
    for (const IcoImage& image : images) {
        const auto side = static_cast<std::uint8_t>(image.size == largestSize ? 0 : image.size);
        file.insert(file.end(), {side, side, 0, 0});
        append16(file, 1);
        append16(file, 32);
        append32(file, static_cast<std::uint32_t>(image.png.size()));
        append32(file, static_cast<std::uint32_t>(offset));
        offset += image.png.size();
    }
    for (const IcoImage& image : images) file.insert(file.end(), image.png.begin(), image.png.end());
    return file;
}

}  // namespace blockedit::assets
