// Keyboard and mouse state built from window events and read by polling.
#pragma once

#include <array>
#include <cstdint>

namespace blockedit::platform {

// How the window's activation changed, as far as the input state cares.
struct ActivationChange {
    bool gained = false;                  // false: the window lost activation
    bool minimised = false;               // the window is minimised as it regains activation
    bool peerIsOwnWindow = false;         // the other window is one of this process (a dialog)
};

class InputState {
public:
    static constexpr int keyCount = 256;    // Windows virtual-key codes 1..255; 0 is unused
    static constexpr int buttonCount = 4;   // buttons 1 (left), 2 (right), 3 (middle)
    static constexpr int wheelDeltaPerNotch = 120;

    // Events, applied in arrival order.
    void keyPressed(int key, bool autoRepeat);
    void keyReleased(int key);
    void buttonPressed(int button);
    void buttonReleased(int button);
    void pointerMoved(int x, int y);
    void wheelTurned(int delta);          // 120 per notch, positive away from the user
    void closeRequestArrived();
    void activationChanged(ActivationChange change);

    // Queries.
    bool takeCloseRequest();              // true once per request
    int takeKeyPressCount(int key);       // presses since the last read or reset
    bool isKeyHeld(int key) const;
    bool isButtonHeld(int button) const;
    int pointerX() const { return pointerX_; }
    int pointerY() const { return pointerY_; }
    int wheelPosition() const { return wheelPosition_; }

    void resetMouseState();               // buttons and wheel; the pointer stays
    void resetKeyState();

private:
    struct Switch {
        bool down = false;
        int hits = 0;
    };
    static void press(Switch& target);

    std::array<Switch, keyCount> keys_{};
    std::array<Switch, buttonCount> buttons_{};
    int pointerX_ = 0;
    int pointerY_ = 0;
    int wheelPosition_ = 0;
    bool closeRequested_ = false;
};

}  // namespace blockedit::platform
