// SPDX-License-Identifier: MIT
// The chunk structure of a PNG file, checked without decoding it. Decoders that accept files cut
// inside IEND or with wrong CRCs (WIC, stb_image) are shown only files that pass this check, so
// that every build refuses the same files as libpng.
#pragma once

#include <cstdint>
#include <span>

namespace blockedit::assets {

// True when `file` holds the PNG signature and then whole chunks with correct CRCs up to IEND.
// Bytes after IEND are ignored, as libpng ignores them.
bool isCompleteChunkStream(std::span<const std::uint8_t> file);

}  // namespace blockedit::assets
