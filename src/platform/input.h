// SPDX-License-Identifier: MIT
// What the frame loop asks of the keyboard, the mouse and the window's close box, by polling.
#pragma once

namespace blockedit::platform {

// Mouse buttons as the editor numbers them.
inline constexpr int leftButton = 1;
inline constexpr int rightButton = 2;
inline constexpr int middleButton = 3;

// Each query and reset first handles every pending window event, without waiting.
class Input {
public:
    virtual ~Input() = default;

    virtual bool closeRequested() = 0;       // true once per close request; reading clears it
    virtual int keyPressCount(int key) = 0;  // presses since last read or reset; reading clears it
    virtual bool isKeyHeld(int key) = 0;     // key: Windows virtual-key code 1..255
    virtual int pointerX() = 0;              // window pixels; outside 0..width-1 while captured
    virtual int pointerY() = 0;
    virtual int wheelPosition() = 0;  // whole notches, away from the user is positive
    virtual bool isButtonHeld(int button) = 0;
    virtual void resetMouseState() = 0;  // buttons and wheel to 0; the pointer stays
    virtual void resetKeyState() = 0;    // every key released, no hits
};

}  // namespace blockedit::platform
