// SPDX-License-Identifier: MIT
#include "assets/png_chunk_stream.h"

#include <algorithm>
#include <array>

namespace blockedit::assets {
namespace {

// Walks a PNG in memory chunk by chunk without decompressing its data. Once the signature matches,
// each chunk's length is checked against the bytes left and its CRC recomputed through a table
// built at compile time, until the first IEND ends the walk.
constexpr std::array<std::uint8_t, 8> pngSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// The CRC-32 of PNG chunks (polynomial 0xEDB88320), one entry per byte value.
constexpr std::array<std::uint32_t, 256> crcTable = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t byte = 0; byte < 256; ++byte) {
        std::uint32_t crc = byte;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) != 0 ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
        table[byte] = crc;
    }
    return table;
}();

std::uint32_t chunkCrc(std::span<const std::uint8_t> typeAndData) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const std::uint8_t byte : typeAndData) crc = crcTable[(crc ^ byte) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

std::uint32_t readBigEndian(std::span<const std::uint8_t> bytes) {
    return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 | std::uint32_t{bytes[2]} << 8 | bytes[3];
}

}  // namespace

bool isCompleteChunkStream(std::span<const std::uint8_t> file) {
    if (file.size() < pngSignature.size() || !std::equal(pngSignature.begin(), pngSignature.end(), file.begin()))
        return false;
    constexpr std::size_t chunkOverhead = 12;  // length, type and CRC, 4 bytes each
    constexpr std::array<std::uint8_t, 4> endType{'I', 'E', 'N', 'D'};
    for (std::size_t offset = pngSignature.size(); file.size() - offset >= chunkOverhead;) {
        const std::uint32_t length = readBigEndian(file.subspan(offset));
        // The loop condition keeps this subtraction from going below zero, and adding to length
        // instead could wrap. A 20-byte file at offset 8 leaves 20 - 8 - 12 = 0 data bytes, so a
        // length of 1 is refused.
        if (length > file.size() - offset - chunkOverhead) return false;
        const std::span<const std::uint8_t> typeAndData = file.subspan(offset + 4, 4 + length);
        if (chunkCrc(typeAndData) != readBigEndian(file.subspan(offset + 8 + length))) return false;
        // Tested after the CRC, so a damaged IEND fails.
        if (std::equal(endType.begin(), endType.end(), typeAndData.begin())) return true;
        offset += chunkOverhead + length;
    }
    // Fewer than 12 bytes remain and no IEND was met.
    return false;
}

}  // namespace blockedit::assets
