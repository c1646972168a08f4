// SPDX-License-Identifier: MIT
// The browser build's decoder refuses what libpng refuses, although stb_image alone would decode
// files with wrong CRCs or cut inside their last chunk.
#include <gtest/gtest.h>

#include <vector>

#include "assets/embedded_images.h"
#include "assets/png.h"

namespace blockedit::assets {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes embeddedWallBlock() {
    const std::span<const std::uint8_t> file = findEmbeddedImage(embeddedImageNames().front());
    return {file.begin(), file.end()};
}

// Each prefix gets a buffer of its own size, so that a read past its end leaves the allocation.
TEST(StbPngDecode, RefusesEveryTruncationOfAValidFile) {
    const Bytes file = embeddedWallBlock();
    ASSERT_TRUE(decodePng(file).has_value());
    for (std::size_t length = 0; length < file.size(); ++length) {
        const Bytes prefix(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_FALSE(decodePng(prefix).has_value()) << "prefix of " << length << " of " << file.size() << " bytes";
    }
}

TEST(StbPngDecode, RefusesAWrongSignatureOrChecksumAndIgnoresBytesAfterTheEnd) {
    constexpr std::size_t headerWidthOffset = 8 + 8;  // signature, then IHDR's length and type
    struct Case {
        const char* name;
        std::size_t offset;  // of the byte changed; past the end appends one
        bool decodes;
    };
    const Bytes valid = embeddedWallBlock();
    for (const Case& change : {Case{"signature", 1, false}, Case{"IHDR's width, its CRC kept", headerWidthOffset + 3, false},
                               Case{"IEND's CRC", valid.size() - 1, false}, Case{"a byte after IEND", valid.size(), true}}) {
        SCOPED_TRACE(change.name);
        Bytes file = valid;
        if (change.offset < file.size()) {
            file[change.offset] ^= 0x01;
        } else {
            file.push_back(0);
        }
        EXPECT_EQ(decodePng(file).has_value(), change.decodes);
    }
}

}  // namespace
}  // namespace blockedit::assets
