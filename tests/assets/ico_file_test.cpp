// SPDX-License-Identifier: MIT
#include "assets/ico_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace blockedit::assets {
namespace {

// Checks the bytes of an icon file built in memory: a 6-byte header, one 16-byte entry per image,
// then the image bytes back to back. The little-endian readers index without bounds checks, so the
// file's size is asserted before they are used. A second test expects an empty result for input
// that cannot be stored.
std::uint32_t read16(const std::vector<std::uint8_t>& file, std::size_t at) { return file[at] | file[at + 1] << 8; }

std::uint32_t read32(const std::vector<std::uint8_t>& file, std::size_t at) {
    return read16(file, at) | read16(file, at + 2) << 16;
}

TEST(IcoFile, ListsEachImageThenHoldsItsBytes) {
    // The payloads differ in length and content, so a swapped image or a wrong offset shows. They
    // are not real PNGs and must be stored as given.
    const std::vector<IcoImage> images{{16, {1, 2, 3}}, {255, {4, 5}}, {256, {6, 7, 8, 9}}};
    const std::vector<std::uint8_t> file = icoFile(images);
    ASSERT_EQ(file.size(), 6u + 3 * 16 + 9);
    EXPECT_EQ(read16(file, 0), 0u);
    EXPECT_EQ(read16(file, 2), 1u) << "type 1 is an icon, 2 a cursor";
    EXPECT_EQ(read16(file, 4), 3u);
    const std::uint32_t expectedSide[] = {16, 255, 0};  // 0 stands for 256
    // Image data starts after the header and three entries, at 54; the next images follow at 57
    // and 59.
    std::uint32_t expectedOffset = 6 + 3 * 16;
    for (std::size_t i = 0; i < images.size(); ++i) {
        SCOPED_TRACE("image " + std::to_string(i));
        const std::size_t entry = 6 + 16 * i;
        EXPECT_EQ(file[entry], expectedSide[i]);
        EXPECT_EQ(file[entry + 1], expectedSide[i]);
        EXPECT_EQ(read16(file, entry + 2), 0u) << "no palette, reserved 0";
        EXPECT_EQ(read16(file, entry + 4), 1u) << "planes";
        EXPECT_EQ(read16(file, entry + 6), 32u) << "bits per pixel";
        ASSERT_EQ(read32(file, entry + 8), images[i].png.size());
        ASSERT_EQ(read32(file, entry + 12), expectedOffset);
        EXPECT_EQ(std::vector<std::uint8_t>(file.begin() + expectedOffset,
                                            file.begin() + expectedOffset + images[i].png.size()),
                  images[i].png);
        expectedOffset += static_cast<std::uint32_t>(images[i].png.size());
    }
}

TEST(IcoFile, RefusesWhatNoIconFileCanHold) {
    // In the size 257 case the first image is valid, so one bad image must refuse the whole file.
    const std::vector<std::pair<std::string, std::vector<IcoImage>>> cases{
        {"no image", {}},
        {"size 0", {{0, {1}}}},
        {"size 257", {{16, {1}}, {257, {1}}}},
        {"an empty PNG", {{32, {}}}},
    };
    for (const auto& [name, images] : cases) EXPECT_TRUE(icoFile(images).empty()) << name;
}

}  // namespace
}  // namespace blockedit::assets
