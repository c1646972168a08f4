// SPDX-License-Identifier: MIT
// WM_DPICHANGED, as Windows sends it when the window moves to a monitor of another scale or the
// scale changes: the window takes the factor of the new DPI, and the pointer is read at it. Wine
// keeps one DPI for its whole desktop and never sends the message, so the test sends it.
#include <windows.h>

#include <gtest/gtest.h>

#include "platform/win32/win32_platform.h"

namespace blockedit::platform {
namespace {

SIZE clientSize(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    return {client.right, client.bottom};
}

TEST(Win32DpiChange, TheWindowTakesTheNewFactorAroundTheSuggestedRectangle) {
    // Under Wine a window needs an X display; tests/e2e/run_wine_window_tests.sh gives it one, a
    // screen of 2560x1600 that a window at 200 % fits.
    if (GetEnvironmentVariableW(L"DISPLAY", nullptr, 0) == 0) GTEST_SKIP() << "no display to open a window on";
    Win32Platform platform;
    ASSERT_TRUE(platform.openWindow(672, 480, 0, 60, 0)) << Win32Platform::lastError();
    const HWND window = FindWindowW(L"blockedit", nullptr);
    ASSERT_NE(window, nullptr);
    const struct {
        UINT dpi;
        LONG width, height;
    } rows[] = {{192, 1344, 960}, {144, 1008, 720}, {96, 672, 480}};
    for (const auto& row : rows) {
        RECT suggested{200, 100, 200 + 1400, 100 + 1000};
        SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(row.dpi, row.dpi), reinterpret_cast<LPARAM>(&suggested));
        const SIZE client = clientSize(window);
        EXPECT_EQ(client.cx, row.width) << row.dpi;
        EXPECT_EQ(client.cy, row.height) << row.dpi;
        RECT outer{};
        GetWindowRect(window, &outer);
        EXPECT_NEAR(outer.left + outer.right, suggested.left + suggested.right, 1) << row.dpi;
        EXPECT_NEAR(outer.top + outer.bottom, suggested.top + suggested.bottom, 1) << row.dpi;
        // The window's pixel (2k, 3k) of factor k is logical pixel (4, 6).
        const int factor = static_cast<int>(row.width / 336);
        SendMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(2 * factor, 3 * factor));
        EXPECT_EQ(platform.pointerX(), 4) << row.dpi;
        EXPECT_EQ(platform.pointerY(), 6) << row.dpi;
    }
}

}  // namespace
}  // namespace blockedit::platform
