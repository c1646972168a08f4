// SPDX-License-Identifier: MIT
// Xft.dpi read from X11 resources as the desktops write them, and what counts as 100 %.
#include "platform/sdl/xft_dpi.h"

#include <gtest/gtest.h>

#include <string>

namespace blockedit::platform {
namespace {

TEST(XftDpi, IsTheResourceOrNinetySixWhereItIsAbsentOrNotAPositiveNumber) {
    const struct {
        const char* resources;
        double dpi;
    } rows[] = {
        {"Xft.dpi:\t192\n", 192},
        {"Xft.antialias:\t1\nXft.dpi:\t144\nXft.hinting:\t1\n", 144},  // as GNOME writes it
        {"Xft.dpi: 120.5\n", 120.5},
        {"*dpi: 168\n", 168},  // a loose binding matches too
        {"Xft.dpi:\t96\n", 96},
        {"", 96},
        {"Xcursor.size: 48\n", 96},
        {"Xft.dpi:\n", 96},
        {"Xft.dpi: big\n", 96},
        {"Xft.dpi: 192dpi\n", 96},
        {"Xft.dpi: -192\n", 96},
        {"Xft.dpi: 0\n", 96},
        {"Xft.dpi: nan\n", 96},
        {"Xft.dpi: inf\n", 96},
        {"garbage without a colon", 96},
    };
    for (const auto& row : rows) EXPECT_EQ(xftDpi(row.resources), row.dpi) << '"' << row.resources << '"';
    EXPECT_EQ(xftDpi(nullptr), 96);
}

}  // namespace
}  // namespace blockedit::platform
