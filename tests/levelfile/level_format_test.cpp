// SPDX-License-Identifier: MIT
// The 564-byte level layout: where each code lies, what surrounds it, what a read ignores.
#include "levelfile/level_format.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace blockedit::levelfile {
namespace {

// Checks encodeLevel and decodeLevel against each other and against byte offsets written out by
// hand, so that a mistake made alike in both is still caught. The layout they hold to is a 4-byte
// header starting with 3, then a 4-byte record for each of the 140 cells in row-major order, the
// code first and three zeros after it.
constexpr std::size_t cellIndex(std::size_t column, std::size_t row) { return gridColumns * row + column; }

TEST(LevelFormat, EmptyGridIsTheHeaderThenZeros) {
    const auto bytes = encodeLevel(CellCodes{});
    EXPECT_EQ(bytes[0], 3);
    for (std::size_t offset = 1; offset < levelFileSize; ++offset) {
        ASSERT_EQ(bytes[offset], 0) << "offset " << offset;
    }
}

TEST(LevelFormat, EveryRecordIsItsCodeThenThreeZeros) {
    CellCodes codes;
    // 255 has every bit set, so a code widened as a signed number would show as 0xFF in the bytes
    // after it.
    codes.fill(255);
    const auto bytes = encodeLevel(codes);
    EXPECT_EQ(bytes[0], 3);
    EXPECT_EQ(bytes[1] | bytes[2] | bytes[3], 0);
    for (std::size_t record = 4; record < levelFileSize; record += 4) {
        SCOPED_TRACE(testing::Message() << "record at offset " << record);
        EXPECT_EQ(bytes[record], 255);
        EXPECT_EQ(bytes[record + 1] | bytes[record + 2] | bytes[record + 3], 0);
    }
}

struct CellOffset {
    std::size_t column, row, offset;
};

// The first cell of every row, and the last cell of the grid.
constexpr CellOffset cellOffsets[] = {
    {0, 0, 4},   {0, 1, 60},  {0, 2, 116}, {0, 3, 172}, {0, 4, 228}, {0, 5, 284},
    {0, 6, 340}, {0, 7, 396}, {0, 8, 452}, {0, 9, 508}, {13, 0, 56}, {13, 9, 560},
};

// Column 0 of row 1 is cell 14, so its record starts at 4 + 4 * 14 = 60. With a single code set, a
// byte that strays anywhere past the header is noticed.
TEST(LevelFormat, ACellsCodeSitsAtItsRowMajorOffset) {
    for (const CellOffset& cell : cellOffsets) {
        SCOPED_TRACE(testing::Message() << "column " << cell.column << ", row " << cell.row << ", expected offset "
                                        << cell.offset);
        CellCodes codes{};
        codes[cellIndex(cell.column, cell.row)] = 59;
        const auto bytes = encodeLevel(codes);
        for (std::size_t offset = 4; offset < levelFileSize; ++offset) {
            ASSERT_EQ(bytes[offset], offset == cell.offset ? 59 : 0) << "offset " << offset;
        }
        EXPECT_EQ(decodeLevel(bytes), codes);
    }
}

// Every code 0..255 across the cells, aliases and unknown codes included: decoding maps nothing.
CellCodes distinctCodes() {
    CellCodes codes{};
    for (std::size_t cell = 0; cell < codes.size(); ++cell) {
        // The cast keeps the value modulo 256, and as 37 is odd no two of the 140 cells share a
        // code: cell 0 gets 11, cell 1 gets 48, cell 7 gets 270 - 256 = 14. Swapped cells
        // therefore show.
        codes[cell] = static_cast<std::uint8_t>(cell * 37 + 11);
    }
    return codes;
}

TEST(LevelFormat, DecodingGivesBackEveryEncodedCode) {
    EXPECT_EQ(decodeLevel(encodeLevel(distinctCodes())), distinctCodes());
}

TEST(LevelFormat, DecodingIgnoresTheHeaderAndThePadding) {
    auto bytes = encodeLevel(distinctCodes());
    // Set on its own because the loop skips multiples of 4, which are code offsets everywhere but
    // at 0.
    bytes[0] = 0x7f;
    for (std::size_t offset = 1; offset < levelFileSize; ++offset) {
        if (offset % 4 != 0) bytes[offset] = 0xee;
    }
    EXPECT_EQ(decodeLevel(bytes), distinctCodes());
}

}  // namespace
}  // namespace blockedit::levelfile
