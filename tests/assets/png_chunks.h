// SPDX-License-Identifier: MIT
// Raw PNG files for tests: split into chunks to check what an encoder wrote, and built from chunks
// to feed a decoder exactly the colour types, depths and damage a test needs.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace blockedit::assets {

struct PngChunk {
    std::string type;  // four letters, e.g. "IHDR"
    std::vector<std::uint8_t> data;
};

struct PngHeader {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int bitDepth = 0;
    int colourType = 0;
    int compression = 0;
    int filter = 0;
    int interlace = 0;
};

// The chunks of `file` in order; nullopt when the signature is missing, a chunk's length runs past
// the end, a CRC is wrong, or anything follows IEND.
std::optional<std::vector<PngChunk>> readPngChunks(std::span<const std::uint8_t> file);

// The fields of an IHDR chunk's 13 bytes.
PngHeader parsePngHeader(const PngChunk& ihdr);

// A file of the PNG signature and the chunks, each given its length and a correct CRC.
std::vector<std::uint8_t> writePngChunks(const std::vector<PngChunk>& chunks);

PngChunk headerChunk(const PngHeader& header);

// An IDAT chunk holding `scanlines` (each row a filter byte and its pixel bytes) zlib-compressed.
PngChunk imageDataChunk(std::span<const std::uint8_t> scanlines);

// Unfiltered scanlines of `pixels` (rows of width · bytesPerPixel bytes) in the order of the seven
// Adam7 passes, as an interlaced file stores them; bytesPerPixel ≥ 1.
std::vector<std::uint8_t> adam7Scanlines(std::span<const std::uint8_t> pixels, int width, int height,
                                         int bytesPerPixel);

}  // namespace blockedit::assets
