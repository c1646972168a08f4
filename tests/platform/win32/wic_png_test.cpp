// SPDX-License-Identifier: MIT
// The WIC PNG codec: files it writes are plain 8-bit RGBA that decode to the same bytes, damaged,
// foreign and oversized files are refused, and COM on the calling thread is left as it was found.
#include "assets/png.h"

#include <windows.h>

#include <objbase.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <thread>

namespace blockedit::assets {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t signatureSize = 8;
constexpr std::size_t headerDataOffset = signatureSize + 8;  // after IHDR's length and type

std::uint32_t readBigEndian(const Bytes& bytes, std::size_t offset) {
    return std::uint32_t{bytes[offset]} << 24 | std::uint32_t{bytes[offset + 1]} << 16 |
           std::uint32_t{bytes[offset + 2]} << 8 | bytes[offset + 3];
}

// The chunk types of `file` in order, found by their lengths alone; CRCs are the decoder's business.
std::vector<std::string> chunkTypes(const Bytes& file) {
    std::vector<std::string> types;
    for (std::size_t offset = signatureSize; offset + 12 <= file.size(); offset += 12 + readBigEndian(file, offset))
        types.emplace_back(file.begin() + static_cast<std::ptrdiff_t>(offset + 4),
                           file.begin() + static_cast<std::ptrdiff_t>(offset + 8));
    return types;
}

void expectPlainRgbaFile(const Bytes& file, const RgbaImage& image) {
    const std::vector<std::string> types = chunkTypes(file);
    ASSERT_GE(types.size(), 3u);
    EXPECT_EQ(types.front(), "IHDR");
    EXPECT_EQ(types.back(), "IEND");
    for (std::size_t i = 1; i + 1 < types.size(); ++i) EXPECT_EQ(types[i], "IDAT") << "chunk " << i;
    EXPECT_EQ(readBigEndian(file, headerDataOffset), static_cast<std::uint32_t>(image.width));
    EXPECT_EQ(readBigEndian(file, headerDataOffset + 4), static_cast<std::uint32_t>(image.height));
    EXPECT_EQ(file[headerDataOffset + 8], 8) << "bit depth";
    EXPECT_EQ(file[headerDataOffset + 9], 6) << "colour type";
    EXPECT_EQ(file[headerDataOffset + 12], 0) << "interlace";
}

// Bytes that differ from pixel to pixel and channel to channel, alpha included.
RgbaImage distinctBytes(int width, int height) {
    RgbaImage image{width, height, Bytes(static_cast<std::size_t>(width) * height * 4)};
    for (std::size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = static_cast<std::uint8_t>(i * 37 + 11);
    return image;
}

struct RoundTripCase {
    std::string name;
    RgbaImage image;
};

void PrintTo(const RoundTripCase& testCase, std::ostream* out) { *out << testCase.name; }

std::vector<RoundTripCase> roundTripCases() {
    return {
        // A transparent pixel keeps its colour; partial alpha is not premultiplied.
        {"EveryAlphaClass", {3, 2, {0x03, 0xBE, 0xFF, 0,   200, 100, 50, 128, 255, 255, 255, 1,  //
                                    10,   20,   30,   255, 0,   255, 0,  254, 255, 0,   255, 0}}},
        {"OnePixel", {1, 1, {0x12, 0x34, 0x56, 0x78}}},
        {"Wide", distinctBytes(7, 2)},
        {"Tall", distinctBytes(2, 5)},
    };
}

class WicPngRoundTrip : public testing::TestWithParam<RoundTripCase> {};

TEST_P(WicPngRoundTrip, WritesPlainRgbaThatDecodesToTheSameBytesAtEitherEffort) {
    const RgbaImage& image = GetParam().image;
    for (const PngEffort effort : {PngEffort::smallest, PngEffort::fast}) {
        SCOPED_TRACE(effort == PngEffort::fast ? "fast" : "smallest");
        const Bytes file = encodePng(image, effort);
        ASSERT_FALSE(file.empty());
        expectPlainRgbaFile(file, image);
        const std::optional<RgbaImage> decoded = decodePng(file);
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(decoded->width, image.width);
        EXPECT_EQ(decoded->height, image.height);
        EXPECT_EQ(decoded->pixels, image.pixels);
    }
}

INSTANTIATE_TEST_SUITE_P(Images, WicPngRoundTrip, testing::ValuesIn(roundTripCases()),
                         [](const testing::TestParamInfo<RoundTripCase>& info) { return info.param.name; });

const Bytes& encodedTwoRows() {
    static const Bytes file = encodePng(distinctBytes(3, 2));
    return file;
}

// A 1×1 BMP of 24-bit pixels: a complete file in a container other than PNG.
Bytes onePixelBmp() {
    return {
        'B',  'M',  58,   0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,        // file size 58, pixels at byte 54
        40,   0,    0,    0,                                       // info header size
        1,    0,    0,    0, 1, 0, 0, 0,                           // 1×1
        1,    0,    24,   0,                                       // 1 plane, 24 bits per pixel
        0,    0,    0,    0, 4, 0, 0, 0,                           // uncompressed, 4 bytes of pixels
        0,    0,    0,    0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0, 0,  // resolution, palette sizes
        0x30, 0x20, 0x10, 0,                                       // one pixel, its row padded to 4 bytes
    };
}

// IHDR says one row where the file holds two; only the CRC tells.
Bytes headerCrcWrong() {
    Bytes file = encodedTwoRows();
    file[headerDataOffset + 7] = 1;
    return file;
}

struct RejectCase {
    std::string name;
    Bytes file;
};

void PrintTo(const RejectCase& testCase, std::ostream* out) { *out << testCase.name; }

std::vector<RejectCase> rejectCases() {
    Bytes signatureThenGarbage{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    for (int i = 0; i < 40; ++i) signatureThenGarbage.push_back(static_cast<std::uint8_t>(i * 53 + 7));
    return {
        {"Empty", {}},
        {"Garbage", Bytes(signatureThenGarbage.begin() + signatureSize, signatureThenGarbage.end())},
        {"SignatureThenGarbage", signatureThenGarbage},
        {"Bmp", onePixelBmp()},
        {"HeaderCrcWrong", headerCrcWrong()},
    };
}

class WicPngRejects : public testing::TestWithParam<RejectCase> {};

TEST_P(WicPngRejects, ReturnsNothing) { EXPECT_FALSE(decodePng(GetParam().file).has_value()); }

INSTANTIATE_TEST_SUITE_P(Files, WicPngRejects, testing::ValuesIn(rejectCases()),
                         [](const testing::TestParamInfo<RejectCase>& info) { return info.param.name; });

// Each prefix gets a buffer of its own size, so that a read past its end leaves the allocation.
TEST(WicPngDecode, RefusesEveryTruncationOfAValidFile) {
    const Bytes& file = encodedTwoRows();
    ASSERT_TRUE(decodePng(file).has_value());
    for (std::size_t length = 0; length < file.size(); ++length) {
        const Bytes prefix(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_FALSE(decodePng(prefix).has_value()) << "prefix of " << length << " of " << file.size() << " bytes";
    }
}

TEST(WicPngDecode, TakesSidesUpToTheLimitOnly) {
    struct SizeCase {
        int width;
        int height;
        bool decodes;
    };
    for (const SizeCase& size :
         {SizeCase{maxPngSide, 1, true}, SizeCase{maxPngSide + 1, 1, false}, SizeCase{1, maxPngSide + 1, false}}) {
        SCOPED_TRACE(testing::Message() << size.width << "×" << size.height);
        const Bytes file = encodePng(RgbaImage::filled(size.width, size.height, Rgba::opaque(0x336699)));
        ASSERT_FALSE(file.empty());
        EXPECT_EQ(decodePng(file).has_value(), size.decodes);
    }
}

TEST(WicPngEncode, RefusesImagesWhosePixelsDoNotMatchTheirSize) {
    for (const RgbaImage& image : {RgbaImage{}, RgbaImage{2, 1, Bytes(4, 0)}, RgbaImage{1, 1, Bytes(5, 0)},
                                   RgbaImage{-1, -1, Bytes(4, 0)}, RgbaImage{0, 1, Bytes{}}}) {
        SCOPED_TRACE(testing::Message() << image.width << "×" << image.height << ", " << image.pixels.size()
                                        << " bytes");
        EXPECT_TRUE(encodePng(image).empty());
    }
}

void expectCodecWorks() {
    EXPECT_FALSE(encodePng(distinctBytes(2, 2)).empty());
    EXPECT_TRUE(decodePng(encodedTwoRows()).has_value());
}

TEST(WicPngCom, LeavesAThreadWithoutComUninitialised) {
    (void)encodedTwoRows();  // encoded here, not on the thread under test
    std::thread([] {
        expectCodecWorks();
        // S_FALSE would mean the codec's own initialisation was never undone.
        const HRESULT initialised = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        EXPECT_EQ(initialised, S_OK);
        if (SUCCEEDED(initialised)) CoUninitialize();
    }).join();
}

TEST(WicPngCom, WorksInTheMultithreadedApartmentAndLeavesItSo) {
    (void)encodedTwoRows();
    std::thread([] {
        const HRESULT initialised = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        ASSERT_EQ(initialised, S_OK);
        expectCodecWorks();
        const HRESULT again = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        EXPECT_EQ(again, S_FALSE) << "no longer multithreaded";
        if (SUCCEEDED(again)) CoUninitialize();
        CoUninitialize();
    }).join();
}

}  // namespace
}  // namespace blockedit::assets
