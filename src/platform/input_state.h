// SPDX-License-Identifier: MIT
// Keyboard and mouse state built from window events and read by polling.
#pragma once

#include <array>
#include <cstdint>

namespace blockedit::platform {

// How the window's activation changed, as far as the input state cares.
struct ActivationChange {
    bool gained = false;           // false: the window lost activation
    bool minimised = false;        // the window is minimised as it regains activation
    bool peerIsOwnWindow = false;  // the other window is one of this process (a dialog)
};

class InputState {
public:
    static constexpr int keyCount = 256;   // Windows virtual-key codes 1..255; 0 is unused
    static constexpr int buttonCount = 4;  // buttons 1 (left), 2 (right), 3 (middle)
    static constexpr int wheelDeltaPerNotch = 120;

    // Events, applied in arrival order.
    void keyPressed(int key, bool autoRepeat);
    void keyReleased(int key);
    void buttonPressed(int button);
    void buttonReleased(int button);
    void pointerMoved(int x, int y);
    // 120 per notch, positive away from the user. Fractions of a notch, as high-resolution wheels
    // send them, add up until they make one; a turn the other way drops what was pending.
    void wheelTurned(int delta);
    void closeRequestArrived();
    void activationChanged(ActivationChange change);
    // The end of a frame: the presented frame was the last one a tap may still be read in.
    void frameEnded();

    // Queries.
    bool takeCloseRequest();         // true once per request
    int takeKeyPressCount(int key);  // presses since the last read or reset
    // True while held. A tap reads held too: a press that no query saw held, released before a
    // second frame ended. It reads held from the first query that asks to the end of that
    // frame; unasked, it is forgotten when the frame after its release ends.
    bool isKeyHeld(int key);
    bool isButtonHeld(int button);
    int pointerX() const { return pointerX_; }
    int pointerY() const { return pointerY_; }
    int wheelPosition() const { return wheelPosition_; }

    void resetMouseState();  // buttons and wheel; the pointer stays
    void resetKeyState();
    // Every button reads released until pressed again, taps included; the wheel stays.
    void forgetHeldButtons();

private:
    enum class Tap : std::uint8_t {
        none,
        unread,     // arrived, no query has seen it yet
        unreadOld,  // arrived in the frame before this one
        read,       // seen by a query in this frame
    };
    struct Switch {
        bool down = false;
        bool pressUnread = false;             // down, and no query has seen it held yet
        std::uint8_t frameEndsWhileDown = 0;  // counted up to 2: held that long, it is no tap
        Tap tap = Tap::none;
        int hits = 0;
    };
    static void press(Switch& target);
    static void release(Switch& target);
    static bool readHeld(Switch& target);
    static void endFrame(Switch& target);

    std::array<Switch, keyCount> keys_{};
    std::array<Switch, buttonCount> buttons_{};
    int pointerX_ = 0;
    int pointerY_ = 0;
    int wheelPosition_ = 0;
    int wheelPending_ = 0;  // of a notch, always less than one either way
    bool closeRequested_ = false;
};

}  // namespace blockedit::platform
