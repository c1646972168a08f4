// SPDX-License-Identifier: MIT
// Xft.dpi read from X11 resources as the desktops write them, matched as the resource manager
// matches, and what counts as 100 %.
#include "platform/x11/xft_dpi.h"

#include <gtest/gtest.h>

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
        {"Xft.dpi:\t192", 192},  // no newline at the end
        {"*dpi: 168\n", 168},    // a loose binding matches too
        {"*Dpi: 168\n", 168},    // and the class
        {"?.dpi: 150\n", 150},
        {"Xft*dpi: 110\n", 110},
        {"Xft.Dpi: 130\n", 130},
        {"Xft.dpi:\t96\n", 96},
        {"", 96},
        {"Xcursor.size: 48\n", 96},
        {"Xft.dpi.other: 192\n", 96},
        {"Other.dpi: 192\n", 96},
        {"dpi: 192\n", 96},  // a tight name of one level is a resource of one level
        {"! Xft.dpi: 192\n", 96},
        {"Xft.dpi:\n", 96},
        {"Xft.dpi: big\n", 96},
        {"Xft.dpi: 192dpi\n", 96},
        {"Xft.dpi: -192\n", 96},
        {"Xft.dpi: 0\n", 96},
        {"Xft.dpi: nan\n", 96},
        {"Xft.dpi: inf\n", 96},
        {"garbage without a colon", 96},
        // The most specific entry wins, wherever it stands; of equals, the later.
        {"Xft.dpi: 192\n*dpi: 144\n", 192},
        {"*dpi: 144\nXft.dpi: 192\n", 192},
        {"*Dpi: 144\n*dpi: 120\n", 120},
        {"*dpi: 120\nXft*dpi: 144\n", 144},
        {"?.dpi: 120\nXft.Dpi: 144\n", 144},
        {"Xft.dpi: 120\nXft.dpi: 144\n", 144},
    };
    for (const auto& row : rows) EXPECT_EQ(xftDpi(row.resources), row.dpi) << '"' << row.resources << '"';
}

}  // namespace
}  // namespace blockedit::platform
