// SPDX-License-Identifier: MIT
// X's pointer buttons as the editor's buttons and wheel notches.
#include "platform/x11/pointer_buttons.h"

#include <gtest/gtest.h>

namespace blockedit::platform {
namespace {

// Buttons 1 to 3 carry no wheel movement, and 4 and 5 are no button but one notch each, 120 and
// -120. Buttons 0 and 6 to 8 must give zero in both fields, so they act as neither.
TEST(PointerButtons, AreTheEditorsButtonsOrWheelNotches) {
    const struct {
        int xButton;
        int button;
        int wheelDelta;
    } rows[] = {
        {1, leftButton, 0}, {2, middleButton, 0}, {3, rightButton, 0}, {4, 0, 120},
        {5, 0, -120},       {6, 0, 0},            {7, 0, 0},           {8, 0, 0},
        {0, 0, 0},
    };
    for (const auto& row : rows) {
        const PointerButton seen = pointerButton(row.xButton);
        EXPECT_EQ(seen.button, row.button) << "X button " << row.xButton;
        EXPECT_EQ(seen.wheelDelta, row.wheelDelta) << "X button " << row.xButton;
    }
}

}  // namespace
}  // namespace blockedit::platform
