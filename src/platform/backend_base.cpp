// SPDX-License-Identifier: MIT
#include "platform/backend_base.h"

namespace blockedit::platform {

ImageRef BackendBase::loadEmbeddedImage(std::string_view fileName, int flags) {
    return canvas_.loadEmbeddedImage(fileName, flags);
}

void BackendBase::setLogicalResolution(float width, float height) { canvas_.setLogicalResolution(width, height); }

void BackendBase::setBlendMode(int mode) { canvas_.setBlendMode(mode); }

void BackendBase::setGlobalAlpha(float alpha) { canvas_.setGlobalAlpha(alpha); }

void BackendBase::drawImageAt(const Image& image, float x, float y, int frame) {
    canvas_.drawImageAt(image, x, y, frame);
}

void BackendBase::clearCanvas() { canvas_.clearCanvas(); }

bool BackendBase::openWindow(int width, int height, int /*depth*/, int hertz, int /*flags*/) {
    if (!createWindow(width, height)) return false;
    canvas_.reset(width, height);
    hertz_ = hertz;
    pacer_.reset();
    handlePendingEvents();
    input_.resetKeyState();
    input_.resetMouseState();
    return true;
}

void BackendBase::presentFrame(int /*sync*/) {
    prepareFrame();
    if (pacer_) {
        pacer_->waitForNextFrame();
    } else {
        pacer_.emplace(clock_, hertz_);
    }
    showFrame();
    input_.frameEnded();
}

bool BackendBase::closeRequested() {
    handlePendingEvents();
    return input_.takeCloseRequest();
}

int BackendBase::keyPressCount(int key) {
    handlePendingEvents();
    return input_.takeKeyPressCount(key);
}

bool BackendBase::isKeyHeld(int key) {
    handlePendingEvents();
    return input_.isKeyHeld(key);
}

int BackendBase::pointerX() {
    handlePendingEvents();
    return input_.pointerX();
}

int BackendBase::pointerY() {
    handlePendingEvents();
    return input_.pointerY();
}

int BackendBase::wheelPosition() {
    handlePendingEvents();
    return input_.wheelPosition();
}

bool BackendBase::isButtonHeld(int button) {
    handlePendingEvents();
    return input_.isButtonHeld(button);
}

void BackendBase::resetMouseState() {
    handlePendingEvents();
    input_.resetMouseState();
}

void BackendBase::resetKeyState() {
    handlePendingEvents();
    input_.resetKeyState();
}

void BackendBase::windowActivationChanged(bool gained, bool minimised) {
    input_.activationChanged({.gained = gained, .minimised = minimised, .peerIsOwnWindow = ownModalWindowShown_});
}

void BackendBase::runOwnModalWindow(const std::function<void()>& show) {
    handlePendingEvents();
    ownModalWindowShown_ = true;
    show();
    afterOwnModalWindow();
    input_.forgetHeldButtons();
    ownModalWindowShown_ = false;
}

}  // namespace blockedit::platform
