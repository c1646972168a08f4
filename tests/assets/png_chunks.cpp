// SPDX-License-Identifier: MIT
#include "assets/png_chunks.h"

#include <zlib.h>

#include <algorithm>
#include <array>

namespace blockedit::assets {
namespace {

// Splits PNG files into chunks and builds them again, with helpers that make header and image data
// chunks. Reading and writing share the signature, the big-endian helpers and the CRC, which
// covers a chunk's type and data but not its length. The builders do not judge their input, so a
// test can combine header values that a decoder must refuse.
constexpr std::array<std::uint8_t, 8> signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Reads the first four bytes of a span that may be longer; the caller ensures they exist. Bytes
// are widened before shifting, as a promoted int could overflow at 24 bits.
std::uint32_t readBigEndian(std::span<const std::uint8_t> bytes) {
    return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 | std::uint32_t{bytes[2]} << 8 | bytes[3];
}

void appendBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

std::uint32_t chunkCrc(std::span<const std::uint8_t> typeAndData) {
    return static_cast<std::uint32_t>(crc32(0, typeAndData.data(), static_cast<uInt>(typeAndData.size())));
}

}  // namespace

// Walks the file by offset, checking each chunk's bounds before reading it. A file of the
// signature alone gives an empty list, and a missing IEND is not refused, so callers check for it.
std::optional<std::vector<PngChunk>> readPngChunks(std::span<const std::uint8_t> file) {
    if (file.size() < signature.size() || !std::equal(signature.begin(), signature.end(), file.begin()))
        return std::nullopt;
    std::vector<PngChunk> chunks;
    std::size_t offset = signature.size();
    while (offset < file.size()) {
        // Tested at the start of the next round, so IEND may end the file but nothing may follow
        // it.
        if (!chunks.empty() && chunks.back().type == "IEND") return std::nullopt;
        // Length, type and CRC take 12 bytes even without data; this also keeps the subtraction
        // below from wrapping.
        if (file.size() - offset < 12) return std::nullopt;
        const std::uint32_t length = readBigEndian(file.subspan(offset));
        // Compares with what is left instead of adding to the length, so a huge stored length
        // cannot overflow the check.
        if (file.size() - offset - 12 < length) return std::nullopt;
        const std::span<const std::uint8_t> typeAndData = file.subspan(offset + 4, 4 + length);
        if (chunkCrc(typeAndData) != readBigEndian(file.subspan(offset + 8 + length))) return std::nullopt;
        chunks.push_back({std::string(typeAndData.begin(), typeAndData.begin() + 4),
                          std::vector<std::uint8_t>(typeAndData.begin() + 4, typeAndData.end())});
        offset += 12 + length;
    }
    return chunks;
}

// The chunk must hold at least 13 bytes: width at 0, height at 4, then five single-byte fields
// from 8 to 12.
PngHeader parsePngHeader(const PngChunk& ihdr) {
    const std::span<const std::uint8_t> data = ihdr.data;
    return {
        readBigEndian(data.subspan(0)), readBigEndian(data.subspan(4)), data[8], data[9], data[10], data[11], data[12]};
}

std::vector<std::uint8_t> writePngChunks(const std::vector<PngChunk>& chunks) {
    std::vector<std::uint8_t> file(signature.begin(), signature.end());
    for (const PngChunk& chunk : chunks) {
        appendBigEndian(file, static_cast<std::uint32_t>(chunk.data.size()));
        // Marks the place after the length, so the CRC below starts at the type.
        const std::size_t typeStart = file.size();
        file.insert(file.end(), chunk.type.begin(), chunk.type.end());
        file.insert(file.end(), chunk.data.begin(), chunk.data.end());
        appendBigEndian(file, chunkCrc(std::span(file).subspan(typeStart)));
    }
    return file;
}

PngChunk headerChunk(const PngHeader& header) {
    PngChunk chunk{"IHDR", {}};
    appendBigEndian(chunk.data, header.width);
    appendBigEndian(chunk.data, header.height);
    // The order must match the one parsePngHeader reads.
    for (int field : {header.bitDepth, header.colourType, header.compression, header.filter, header.interlace})
        chunk.data.push_back(static_cast<std::uint8_t>(field));
    return chunk;
}

PngChunk imageDataChunk(std::span<const std::uint8_t> scanlines) {
    // Holds the buffer's worst-case capacity going into compress and the bytes actually written
    // coming out, to which the buffer is then cut.
    uLongf compressedSize = compressBound(static_cast<uLong>(scanlines.size()));
    std::vector<std::uint8_t> compressed(compressedSize);
    compress(compressed.data(), &compressedSize, scanlines.data(), static_cast<uLong>(scanlines.size()));
    compressed.resize(compressedSize);
    return {"IDAT", std::move(compressed)};
}

// Takes every pixel once, in pass order. A 3 by 3 image gives 1, 0, 0, 1, 2, 2 and 3 pixels in six
// rows, so with 4 bytes per pixel the result is 6 + 36 = 42 bytes.
std::vector<std::uint8_t> adam7Scanlines(std::span<const std::uint8_t> pixels, int width, int height,
                                         int bytesPerPixel) {
    struct Pass {
        int firstX, firstY, stepX, stepY;
    };
    constexpr Pass passes[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                               {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    std::vector<std::uint8_t> scanlines;
    for (const Pass& pass : passes) {
        // Without this, rows with no pixels would still add filter bytes. A pass that starts below
        // the image needs no check, as its row loop never runs.
        if (pass.firstX >= width) continue;  // an empty pass stores no rows at all
        for (int y = pass.firstY; y < height; y += pass.stepY) {
            scanlines.push_back(0);  // filter type None
            for (int x = pass.firstX; x < width; x += pass.stepX) {
                const auto pixel = pixels.begin() + (static_cast<std::ptrdiff_t>(y) * width + x) * bytesPerPixel;
                scanlines.insert(scanlines.end(), pixel, pixel + bytesPerPixel);
            }
        }
    }
    return scanlines;
}

}  // namespace blockedit::assets
