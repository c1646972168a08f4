#include "platform/input_state.h"

namespace blockedit::platform {

namespace {

bool isKey(int key) { return key > 0 && key < InputState::keyCount; }
bool isButton(int button) { return button > 0 && button < InputState::buttonCount; }

}  // namespace

void InputState::press(Switch& target) {
    if (target.down) return;
    target.down = true;
    ++target.hits;
}

void InputState::keyPressed(int key, bool autoRepeat) {
    // A held key's repeats are no presses, even after a reset forgot that it is down.
    if (isKey(key) && !autoRepeat) press(keys_[key]);
}

void InputState::keyReleased(int key) {
    if (isKey(key)) keys_[key].down = false;
}

void InputState::buttonPressed(int button) {
    if (isButton(button)) press(buttons_[button]);
}

void InputState::buttonReleased(int button) {
    if (isButton(button)) buttons_[button].down = false;
}

void InputState::pointerMoved(int x, int y) {
    pointerX_ = x;
    pointerY_ = y;
}

void InputState::wheelTurned(int delta) { wheelPosition_ += delta / wheelDeltaPerNotch; }

void InputState::closeRequestArrived() { closeRequested_ = true; }

void InputState::activationChanged(ActivationChange change) {
    if (change.peerIsOwnWindow) return;
    if (change.gained && change.minimised) return;
    resetKeyState();
    resetMouseState();
}

bool InputState::takeCloseRequest() {
    const bool requested = closeRequested_;
    closeRequested_ = false;
    return requested;
}

int InputState::takeKeyPressCount(int key) {
    if (!isKey(key)) return 0;
    const int hits = keys_[key].hits;
    keys_[key].hits = 0;
    return hits;
}

bool InputState::isKeyHeld(int key) const { return isKey(key) && keys_[key].down; }

bool InputState::isButtonHeld(int button) const { return isButton(button) && buttons_[button].down; }

void InputState::resetMouseState() {
    buttons_.fill({});
    wheelPosition_ = 0;
}

void InputState::resetKeyState() { keys_.fill({}); }

}  // namespace blockedit::platform
