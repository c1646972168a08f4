// SPDX-License-Identifier: MIT
// Every embedded block image is stored as a plain RGBA PNG: IHDR, IDAT and IEND only, 8-bit
// colour type 6, not interlaced.
#include "assets/block_image_oracle.h"
#include "assets/embedded_images.h"
#include "assets/png_chunks.h"

#include <gtest/gtest.h>

namespace blockedit::assets {
namespace {

// Checks how the embedded files are stored, not what they show. Each file is split into chunks,
// the order of the chunk types is checked, and the header fields are then compared with the
// oracle's size and the fixed RGBA format.
class EmbeddedBlockFile : public testing::TestWithParam<ExpectedBlockImage> {};

TEST_P(EmbeddedBlockFile, IsPlainRgbaPng) {
    const ExpectedBlockImage& expected = GetParam();
    const std::span<const std::uint8_t> file = findEmbeddedImage(expected.fileName);
    ASSERT_FALSE(file.empty()) << expected.fileName << " is not embedded";

    const std::optional<std::vector<PngChunk>> chunks = readPngChunks(file);
    ASSERT_TRUE(chunks.has_value()) << "not a well-formed PNG chunk stream";
    // Makes front and back valid and, with the type checks below, guarantees at least one IDAT.
    // The reader itself accepts a stream without IEND, so the last type is checked here.
    ASSERT_GE(chunks->size(), 3u);
    EXPECT_EQ(chunks->front().type, "IHDR");
    EXPECT_EQ(chunks->back().type, "IEND");
    for (std::size_t i = 1; i + 1 < chunks->size(); ++i) EXPECT_EQ((*chunks)[i].type, "IDAT") << "chunk " << i;

    // parsePngHeader reads 13 bytes without checking, so the length must be asserted first.
    ASSERT_EQ(chunks->front().data.size(), 13u);
    const PngHeader header = parsePngHeader(chunks->front());
    EXPECT_EQ(header.width, static_cast<std::uint32_t>(expected.pixelWidth()));
    EXPECT_EQ(header.height, static_cast<std::uint32_t>(expected.pixelHeight()));
    EXPECT_EQ(header.bitDepth, 8);
    EXPECT_EQ(header.colourType, 6);
    EXPECT_EQ(header.compression, 0);
    EXPECT_EQ(header.filter, 0);
    EXPECT_EQ(header.interlace, 0);
}

INSTANTIATE_TEST_SUITE_P(AllBlockImages, EmbeddedBlockFile, testing::ValuesIn(expectedBlockImages()),
                         [](const testing::TestParamInfo<ExpectedBlockImage>& info) { return testNameOf(info.param); });

}  // namespace
}  // namespace blockedit::assets
