// SPDX-License-Identifier: MIT
#include "support/fake_platform.h"

#include "canvas/global_alpha.h"

namespace blockedit::test_support {

// With the instant clock, waiting for a frame's time costs a test no real time.
FakePlatform::FakePlatform(double dpi) : NullPlatform(std::make_unique<InstantClock>(), dpi) {}

FakePlatform::~FakePlatform() = default;

// Only queues the event. The lambda copies its arguments because it runs later, from
// handlePendingEvents, long after this call has returned. The other input methods work the same
// way, so events arrive in the order in which the test made them.
void FakePlatform::pressKey(int key, bool autoRepeat) {
    pendingEvents_.push_back([=, this] { input().keyPressed(key, autoRepeat); });
}
void FakePlatform::releaseKey(int key) {
    pendingEvents_.push_back([=, this] { input().keyReleased(key); });
}
void FakePlatform::pressButton(int button) {
    pendingEvents_.push_back([=, this] { input().buttonPressed(button); });
}
void FakePlatform::releaseButton(int button) {
    pendingEvents_.push_back([=, this] { input().buttonReleased(button); });
}
// Goes through the backend's own window handler instead of straight to the input state, since the
// position is in window pixels.
void FakePlatform::movePointer(int x, int y) {
    pendingEvents_.push_back([=, this] { pointerMovedInWindow(x, y); });
}
void FakePlatform::turnWheel(int notches) {
    pendingEvents_.push_back([=, this] { input().wheelTurned(notches * platform::InputState::wheelDeltaPerNotch); });
}
void FakePlatform::requestClose() {
    pendingEvents_.push_back([this] { input().closeRequestArrived(); });
}
void FakePlatform::changeDesktopScale(double dpi) {
    pendingEvents_.push_back([=, this] { desktopScaleChanged(dpi); });
}

void FakePlatform::changeActivation(bool gained, bool minimised) {
    pendingEvents_.push_back([=, this] { windowActivationChanged(gained, minimised); });
}

void FakePlatform::handlePendingEvents() {
    // An event may queue more; those wait for the next query, as events arriving meanwhile would.
    std::vector<std::function<void()>> events;
    // The swap empties the queue before anything runs, so an event that queues another cannot
    // disturb the loop below.
    events.swap(pendingEvents_);
    for (const auto& event : events) event();
}

bool FakePlatform::openWindow(int width, int height, int depth, int hertz, int flags) {
    calls.push_back("openWindow");
    return BackendBase::openWindow(width, height, depth, hertz, flags);
}

// A failure leaves the recorded state untouched, and with failOpenWindow set the null backend is
// not asked at all. Success puts alpha and blend mode back to their starting values, so settings
// from an earlier window do not leak into the new one's records.
bool FakePlatform::createWindow(int width, int height) {
    if (failOpenWindow || !NullPlatform::createWindow(width, height)) return false;
    windowOpen = true;
    globalAlpha_ = 255;
    blendMode = platform::blendModeCopy;
    return true;
}

void FakePlatform::setLogicalResolution(float width, float height) {
    calls.push_back("setLogicalResolution");
    logicalWidth = width;
    logicalHeight = height;
    NullPlatform::setLogicalResolution(width, height);
}

void FakePlatform::setBlendMode(int mode) {
    calls.push_back("setBlendMode");
    blendMode = mode;
    NullPlatform::setBlendMode(mode);
}

// Keeps the value twice: as passed, for tests of the calls, and as the byte that drawImageAt
// stores with each later draw.
void FakePlatform::setGlobalAlpha(float alpha) {
    calls.push_back("setGlobalAlpha");
    globalAlphas.push_back(alpha);
    globalAlpha_ = canvas::globalAlphaByte(alpha);
    NullPlatform::setGlobalAlpha(alpha);
}

void FakePlatform::clearCanvas() {
    calls.push_back("clearCanvas");
    draws.clear();
    NullPlatform::clearCanvas();
}

void FakePlatform::presentFrame(int sync) {
    calls.push_back("presentFrame");
    BackendBase::presentFrame(sync);
    // A copy, because draws goes on collecting until the next clearCanvas. Presenting twice
    // without clearing therefore shows the earlier draws again, along with any new ones.
    presentedDraws = draws;
    ++presentedFrames;
}

// Only records the title; nothing is passed on to the null backend.
void FakePlatform::setWindowTitle(std::string_view title) {
    calls.push_back("setWindowTitle");
    windowTitle = title;
}

platform::ImageRef FakePlatform::loadEmbeddedImage(std::string_view fileName, int flags) {
    calls.push_back("loadEmbeddedImage");
    platform::ImageRef image = NullPlatform::loadEmbeddedImage(fileName, flags);
    // The name is filed under the image's address, which does not keep the image alive. Assigning
    // replaces the old name if a later image gets the same address.
    if (image != nullptr) imageNames_[image.get()] = fileName;
    return image;
}

void FakePlatform::drawImageAt(const platform::Image& image, float x, float y, int frame) {
    calls.push_back("drawImageAt");
    const auto name = imageNames_.find(&image);
    // An image that did not come from loadEmbeddedImage is still recorded, under a placeholder
    // name.
    draws.push_back({name == imageNames_.end() ? "(not loaded here)" : name->second, x, y, globalAlpha_});
    NullPlatform::drawImageAt(image, x, y, frame);
}

bool FakePlatform::closeRequested() {
    calls.push_back("closeRequested");
    return BackendBase::closeRequested();
}

// The key is part of the log entry, so key 65 appears as "keyPressCount 65" and a test can tell
// queries for different keys apart.
int FakePlatform::keyPressCount(int key) {
    calls.push_back("keyPressCount " + std::to_string(key));
    return BackendBase::keyPressCount(key);
}

bool FakePlatform::isKeyHeld(int key) {
    calls.push_back("isKeyHeld " + std::to_string(key));
    return BackendBase::isKeyHeld(key);
}

int FakePlatform::pointerX() {
    calls.push_back("pointerX");
    return BackendBase::pointerX();
}

int FakePlatform::pointerY() {
    calls.push_back("pointerY");
    return BackendBase::pointerY();
}

int FakePlatform::wheelPosition() {
    calls.push_back("wheelPosition");
    return BackendBase::wheelPosition();
}

bool FakePlatform::isButtonHeld(int button) {
    calls.push_back("isButtonHeld " + std::to_string(button));
    return BackendBase::isButtonHeld(button);
}

void FakePlatform::resetMouseState() {
    calls.push_back("resetMouseState");
    BackendBase::resetMouseState();
}

void FakePlatform::resetKeyState() {
    calls.push_back("resetKeyState");
    BackendBase::resetKeyState();
}

// Both activation changes are only queued, so answer runs before either is delivered. They reach
// the window in order, loss then gain, when the queue is next handled; afterOwnModalWindow does
// that too.
void FakePlatform::asModalWindow(const std::function<void()>& answer) {
    changeActivation(false);
    answer();
    changeActivation(true);
}

platform::FileChoice FakePlatform::showFileDialog(std::string_view title, std::string_view extensions, bool save,
                                                  std::string_view initialPath) {
    calls.push_back(save ? "showFileDialog save" : "showFileDialog open");
    return BackendBase::showFileDialog(title, extensions, save, initialPath);
}

// Records the request before answering it, so a cancelled dialog is listed too. Each dialog uses
// up one answer from the front of the queue: with two queued, the third dialog is cancelled.
platform::FileChoice FakePlatform::runFileDialog(std::string_view title, std::string_view extensions, bool save,
                                                 std::string_view initialPath) {
    shownDialogs.push_back({std::string(title), std::string(extensions), save, std::string(initialPath)});
    platform::FileChoice answer;
    asModalWindow([&] {
        // With no answer left, the default FileChoice is returned, which stands for a cancelled
        // dialog.
        if (dialogAnswers.empty()) return;
        answer = dialogAnswers.front();
        dialogAnswers.pop_front();
    });
    return answer;
}

// Logs the call only. The title and text are recorded by the single entry of messageWays_, which
// also surrounds the message with the activation changes.
void FakePlatform::showMessage(std::string_view title, std::string_view text) {
    calls.push_back("showMessage");
    BackendBase::showMessage(title, text);
}

// Real file access follows the log entry, and the entry leaves out the path.
platform::ReadResult FakePlatform::readFileStart(const std::string& path, std::span<std::uint8_t> buffer) {
    calls.push_back("readFileStart");
    return BackendBase::readFileStart(path, buffer);
}

platform::ReplaceResult FakePlatform::replaceFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    calls.push_back("replaceFile");
    return BackendBase::replaceFile(path, bytes);
}

}  // namespace blockedit::test_support
