// SPDX-License-Identifier: MIT
#include "platform/input_state.h"

namespace blockedit::platform {

namespace {

// Window events change one Switch per key or button through press and release, and polling queries
// read it through readHeld, which also records that the press was seen. frameEnded ages the taps,
// so it belongs after the frame's queries. Codes out of range change nothing and read as released,
// or as 0 presses.
bool isKey(int key) { return key > 0 && key < InputState::keyCount; }
bool isButton(int button) { return button > 0 && button < InputState::buttonCount; }

}  // namespace

void InputState::press(Switch& target) {
    // A second press without a release between them adds no hit.
    if (target.down) return;
    target.down = true;
    target.pressUnread = true;
    ++target.hits;
}

void InputState::release(Switch& target) {
    // A press already seen held, or held across two frame ends, makes no tap. Pressed in frame 1
    // and released unseen in frame 2, it has counted one frame end and still becomes a tap.
    if (target.down && target.pressUnread && target.frameEndsWhileDown <= 1) target.tap = Tap::unread;
    target.down = false;
    target.pressUnread = false;
    target.frameEndsWhileDown = 0;
}

bool InputState::readHeld(Switch& target) {
    if (target.down) {
        target.pressUnread = false;
        return true;
    }
    if (target.tap == Tap::none) return false;
    // Marked read, not cleared, so that later queries in this frame get the same answer; endFrame
    // clears it.
    target.tap = Tap::read;
    return true;
}

void InputState::endFrame(Switch& target) {
    if (target.down && target.frameEndsWhileDown < 2) ++target.frameEndsWhileDown;
    switch (target.tap) {
        // A tap made in frame 5 turns unreadOld as 5 ends, can still be read in 6, and is gone
        // once 6 ends.
        case Tap::unread: target.tap = Tap::unreadOld; break;
        case Tap::unreadOld:
        case Tap::read: target.tap = Tap::none; break;
        case Tap::none: break;
    }
}

void InputState::keyPressed(int key, bool autoRepeat) {
    // A held key's repeats are no presses, even after a reset forgot that it is down.
    if (isKey(key) && !autoRepeat) press(keys_[key]);
}

void InputState::keyReleased(int key) {
    if (isKey(key)) release(keys_[key]);
}

void InputState::buttonPressed(int button) {
    if (isButton(button)) press(buttons_[button]);
}

void InputState::buttonReleased(int button) {
    if (isButton(button)) release(buttons_[button]);
}

void InputState::pointerMoved(int x, int y) {
    pointerX_ = x;
    pointerY_ = y;
}

void InputState::wheelTurned(int delta) {
    if ((wheelPending_ > 0 && delta < 0) || (wheelPending_ < 0 && delta > 0)) wheelPending_ = 0;
    const int total = wheelPending_ + delta;
    // Division and remainder both truncate toward zero, so the two directions behave alike: three
    // turns of 50 make 150, which is one notch with 30 pending.
    wheelPending_ = total % wheelDeltaPerNotch;
    wheelPosition_ += total / wheelDeltaPerNotch;
}

void InputState::closeRequestArrived() { closeRequested_ = true; }

void InputState::activationChanged(ActivationChange change) {
    if (change.peerIsOwnWindow) return;
    if (change.gained && change.minimised) return;
    resetKeyState();
    resetMouseState();
}

void InputState::frameEnded() {
    for (Switch& key : keys_) endFrame(key);
    for (Switch& button : buttons_) endFrame(button);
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

bool InputState::isKeyHeld(int key) { return isKey(key) && readHeld(keys_[key]); }

bool InputState::isButtonHeld(int button) { return isButton(button) && readHeld(buttons_[button]); }

void InputState::resetMouseState() {
    buttons_.fill({});
    wheelPosition_ = 0;
}

void InputState::resetKeyState() { keys_.fill({}); }

void InputState::forgetHeldButtons() {
    for (Switch& button : buttons_) button = {.hits = button.hits};
}

}  // namespace blockedit::platform
