// SPDX-License-Identifier: MIT
// How the window's rows are split into PutImage requests that the server takes.
#include "platform/x11/window_image.h"

#include <gtest/gtest.h>

namespace blockedit::platform {
namespace {

TEST(WindowImage, SplitsRowsToTheLargestRequest) {
    const struct {
        const char* name;
        std::size_t largestRequestBytes;
        std::size_t rowBytes;
        int rows;
    } rows[] = {
        // Without BIG-REQUESTS a request holds 65535 words; 24 bytes of it are the header.
        {"a 672-pixel row, 256 KiB", 262140, 672 * 4, 97},
        {"exactly one row and the header", 24 + 2688, 2688, 1},
        {"one byte short of two rows", 24 + 2 * 2688 - 1, 2688, 1},
        {"exactly two rows", 24 + 2 * 2688, 2688, 2},
        {"the preview's cell at 100 %, 16 MiB", 16 << 20, 48 * 4, 87381},
        {"a row longer than a request still goes", 1000, 2688, 1},
        {"nothing to send", 262140, 0, 1},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(rowsPerPutImage(row.largestRequestBytes, row.rowBytes), row.rows) << row.name;
    }
}

}  // namespace
}  // namespace blockedit::platform
