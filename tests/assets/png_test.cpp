// SPDX-License-Identifier: MIT
// The PNG codec on files built byte by byte: every colour type and depth comes out as the stored
// 8-bit RGBA, and damaged or oversized input is refused without reading past its end.
#include "assets/png.h"
#include "assets/png_chunks.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace blockedit::assets {
namespace {

using Bytes = std::vector<std::uint8_t>;

PngHeader header(std::uint32_t width, std::uint32_t height, int bitDepth, int colourType, int interlace = 0) {
    return {width, height, bitDepth, colourType, 0, 0, interlace};
}

Bytes pngFile(const PngHeader& ihdr, const std::vector<PngChunk>& chunksBeforeData, const Bytes& scanlines) {
    std::vector<PngChunk> chunks{headerChunk(ihdr)};
    chunks.insert(chunks.end(), chunksBeforeData.begin(), chunksBeforeData.end());
    chunks.push_back(imageDataChunk(scanlines));
    chunks.push_back({"IEND", {}});
    return writePngChunks(chunks);
}

// Rows of RGBA pixels, each row preceded by filter byte 0.
Bytes rgbaScanlines(const Bytes& pixels, int width) {
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    Bytes scanlines;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        if (i % rowBytes == 0) scanlines.push_back(0);
        scanlines.push_back(pixels[i]);
    }
    return scanlines;
}

const Bytes interlacedPixels{
    10, 11, 12, 255, 20, 21, 22, 0,   30, 31, 32, 128,  //
    40, 41, 42, 1,   50, 51, 52, 255, 60, 61, 62, 254,  //
    70, 71, 72, 7,   80, 81, 82, 8,   90, 91, 92, 9,    //
};

struct DecodeCase {
    std::string name;
    Bytes file;
    int width;
    int height;
    Bytes expectedRgba;
};

std::vector<DecodeCase> decodeCases() {
    // clang-format off
    return {
        {"Palette2BitWithTransparency",
         pngFile(header(3, 1, 2, 3),
                 {{"PLTE", {10, 20, 30, 200, 100, 50, 0, 255, 0}}, {"tRNS", {255, 0}}},  // entry 2 stays opaque
                 {0, 0b00'01'10'00}),
         3, 1, {10, 20, 30, 255, 200, 100, 50, 0, 0, 255, 0, 255}},
        {"Gray1Bit", pngFile(header(3, 1, 1, 0), {}, {0, 0b101'00000}), 3, 1,
         {255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255}},
        // 0x12FF rounds to 0x13 when scaled; the high byte is 0x12.
        {"Gray16BitKeepsHighByte", pngFile(header(2, 1, 16, 0), {}, {0, 0x12, 0xFF, 0xAB, 0x00}), 2, 1,
         {0x12, 0x12, 0x12, 255, 0xAB, 0xAB, 0xAB, 255}},
        {"GrayWithAlpha", pngFile(header(1, 1, 8, 4), {}, {0, 0x40, 0x80}), 1, 1, {0x40, 0x40, 0x40, 0x80}},
        // gAMA 1.0 against any display gamma: a correcting decoder would change 0x80.
        {"RgbWithGammaChunkIsNotCorrected",
         pngFile(header(2, 1, 8, 2), {{"gAMA", {0x00, 0x01, 0x86, 0xA0}}}, {0, 0x80, 0x40, 0x20, 1, 2, 3}), 2, 1,
         {0x80, 0x40, 0x20, 255, 1, 2, 3, 255}},
        {"RgbWithTransparentColourKey",
         pngFile(header(2, 1, 8, 2), {{"tRNS", {0, 0x80, 0, 0x40, 0, 0x20}}}, {0, 0x80, 0x40, 0x20, 0x80, 0x40, 0x21}), 2,
         1, {0x80, 0x40, 0x20, 0, 0x80, 0x40, 0x21, 255}},
        {"Rgba16Bit", pngFile(header(1, 1, 16, 6), {}, {0, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0}), 1, 1,
         {0x12, 0x56, 0x9A, 0xDE}},
        {"RgbaAdam7Interlaced", pngFile(header(3, 3, 8, 6, 1), {}, adam7Scanlines(interlacedPixels, 3, 3, 4)), 3, 3,
         interlacedPixels},
        {"RgbaAtTheSizeLimit", pngFile(header(maxPngSide, 1, 8, 6), {}, rgbaScanlines(Bytes(maxPngSide * 4, 7), maxPngSide)),
         maxPngSide, 1, Bytes(maxPngSide * 4, 7)},
    };
    // clang-format on
}

void PrintTo(const DecodeCase& testCase, std::ostream* out) { *out << testCase.name; }

class PngDecode : public testing::TestWithParam<DecodeCase> {};

TEST_P(PngDecode, YieldsStoredPixelsAsRgba8) {
    const DecodeCase& testCase = GetParam();
    const std::optional<RgbaImage> image = decodePng(testCase.file);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width, testCase.width);
    EXPECT_EQ(image->height, testCase.height);
    EXPECT_EQ(image->pixels, testCase.expectedRgba);
}

INSTANTIATE_TEST_SUITE_P(ColourTypesAndDepths, PngDecode, testing::ValuesIn(decodeCases()),
                         [](const testing::TestParamInfo<DecodeCase>& info) { return info.param.name; });

struct RejectCase {
    std::string name;
    Bytes file;
};

std::vector<RejectCase> rejectCases() {
    const Bytes onePixel{0, 1, 2, 3, 4};
    // Complete image data, so that the size alone is what is wrong.
    const Bytes rowWiderThanLimit = rgbaScanlines(Bytes((maxPngSide + 1) * 4, 7), maxPngSide + 1);
    const Bytes columnHigherThanLimit = rgbaScanlines(Bytes((maxPngSide + 1) * 4, 7), 1);
    Bytes badHeaderCrc = pngFile(header(1, 1, 8, 6), {}, onePixel);
    badHeaderCrc[8 + 8 + 13] ^= 0x01;  // first CRC byte, after the signature, IHDR's length and type and 13 data bytes
    return {
        {"Empty", {}},
        {"SignatureOnly", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}},
        {"NotAPng", Bytes{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0}},
        {"HeaderCrcWrong", badHeaderCrc},
        {"ZeroWidth", pngFile(header(0, 1, 8, 6), {}, {0})},
        {"WiderThanLimit", pngFile(header(maxPngSide + 1, 1, 8, 6), {}, rowWiderThanLimit)},
        {"HigherThanLimit", pngFile(header(1, maxPngSide + 1, 8, 6), {}, columnHigherThanLimit)},
        {"LargestPngSize", pngFile(header(0x7FFFFFFF, 0x7FFFFFFF, 8, 6), {}, onePixel)},
        {"FewerRowsThanHeader", pngFile(header(1, 2, 8, 6), {}, onePixel)},
        {"BitDepthNotAllowedForType", pngFile(header(1, 1, 4, 6), {}, {0, 0, 0})},
        {"NoImageData", writePngChunks({headerChunk(header(1, 1, 8, 6)), {"IEND", {}}})},
    };
}

void PrintTo(const RejectCase& testCase, std::ostream* out) { *out << testCase.name; }

class PngDecodeRejects : public testing::TestWithParam<RejectCase> {};

TEST_P(PngDecodeRejects, ReturnsNothing) { EXPECT_FALSE(decodePng(GetParam().file).has_value()); }

INSTANTIATE_TEST_SUITE_P(DamagedFiles, PngDecodeRejects, testing::ValuesIn(rejectCases()),
                         [](const testing::TestParamInfo<RejectCase>& info) { return info.param.name; });

// Each prefix is copied into a buffer of its own size, so that a read past its end is a read past
// an allocation, which the sanitizer build reports.
TEST(PngDecode, RefusesEveryTruncationOfAValidFile) {
    const Bytes file = pngFile(header(3, 3, 8, 6, 1), {}, adam7Scanlines(interlacedPixels, 3, 3, 4));
    ASSERT_TRUE(decodePng(file).has_value());
    for (std::size_t length = 0; length < file.size(); ++length) {
        const Bytes prefix(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_FALSE(decodePng(prefix).has_value()) << "prefix of " << length << " of " << file.size() << " bytes";
    }
}

TEST(PngEncode, RoundTripsPartialAlphaWithoutPremultiplyingAtEitherEffort) {
    // Two rows, so that the fast effort's row filter has a row above to predict from.
    const RgbaImage image{3, 2, {200, 100, 50, 128, 255, 255, 255, 1,   0x03, 0xBE, 0xFF, 0,
                                 201, 90,  50, 128, 0,   255, 255, 255, 0x03, 0xBE, 0xFE, 7}};
    for (const PngEffort effort : {PngEffort::smallest, PngEffort::fast}) {
        SCOPED_TRACE(effort == PngEffort::fast ? "fast" : "smallest");
        const std::optional<RgbaImage> decoded = decodePng(encodePng(image, effort));
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(decoded->width, 3);
        EXPECT_EQ(decoded->height, 2);
        EXPECT_EQ(decoded->pixels, image.pixels);
    }
}

TEST(PngEncode, RefusesImagesWhosePixelsDoNotMatchTheirSize) {
    EXPECT_TRUE(encodePng(RgbaImage{}).empty());
    EXPECT_TRUE(encodePng(RgbaImage{2, 1, Bytes(4, 0)}).empty());
    EXPECT_TRUE(encodePng(RgbaImage{1, 1, Bytes(5, 0)}).empty());
}

}  // namespace
}  // namespace blockedit::assets
