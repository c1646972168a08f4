// SPDX-License-Identifier: MIT
// X's pointer buttons as the editor counts them: 1, 2 and 3 are the left, middle and right
// buttons, and 4 and 5 are one notch of the wheel away from the user and towards.
#pragma once

#include "platform/input.h"
#include "platform/input_state.h"

namespace blockedit::platform {

struct PointerButton {
    int button = 0;      // the editor's button, 0 for none
    int wheelDelta = 0;  // InputState's units: 120 per notch, positive away from the user
};

constexpr PointerButton pointerButton(int xButton) {
    switch (xButton) {
        case 1: return {leftButton, 0};
        case 2: return {middleButton, 0};
        case 3: return {rightButton, 0};
        case 4: return {0, InputState::wheelDeltaPerNotch};
        case 5: return {0, -InputState::wheelDeltaPerNotch};
        default: return {};  // 6 and 7 turn a wheel sideways; 8 and 9 are back and forward
    }
}

}  // namespace blockedit::platform
