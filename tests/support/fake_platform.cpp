#include "support/fake_platform.h"

#include "assets/load_embedded_image.h"
#include "platform/global_alpha.h"

namespace blockedit::test_support {

void FakePlatform::pressKey(int key, bool autoRepeat) {
    pendingEvents_.push_back([=](platform::InputState& s) { s.keyPressed(key, autoRepeat); });
}
void FakePlatform::releaseKey(int key) {
    pendingEvents_.push_back([=](platform::InputState& s) { s.keyReleased(key); });
}
void FakePlatform::pressButton(int button) {
    pendingEvents_.push_back([=](platform::InputState& s) { s.buttonPressed(button); });
}
void FakePlatform::releaseButton(int button) {
    pendingEvents_.push_back([=](platform::InputState& s) { s.buttonReleased(button); });
}
void FakePlatform::movePointer(int x, int y) {
    pendingEvents_.push_back([=](platform::InputState& s) { s.pointerMoved(x, y); });
}
void FakePlatform::turnWheel(int notches) {
    pendingEvents_.push_back(
        [=](platform::InputState& s) { s.wheelTurned(notches * platform::InputState::wheelDeltaPerNotch); });
}
void FakePlatform::requestClose() {
    pendingEvents_.push_back([](platform::InputState& s) { s.closeRequestArrived(); });
}
void FakePlatform::changeActivation(platform::ActivationChange change) {
    pendingEvents_.push_back([=](platform::InputState& s) { s.activationChanged(change); });
}

void FakePlatform::handlePendingEvents() {
    for (const auto& event : pendingEvents_) event(input_);
    pendingEvents_.clear();
}

bool FakePlatform::openWindow(int, int, int, int, int) {
    calls.push_back("openWindow");
    if (failOpenWindow) return false;
    windowOpen = true;
    globalAlpha_ = 255;
    blendMode = 1;
    handlePendingEvents();
    input_.resetKeyState();
    input_.resetMouseState();
    return true;
}

void FakePlatform::setLogicalResolution(float width, float height) {
    calls.push_back("setLogicalResolution");
    logicalWidth = width;
    logicalHeight = height;
}

void FakePlatform::setBlendMode(int mode) {
    calls.push_back("setBlendMode");
    blendMode = mode;
}

void FakePlatform::setGlobalAlpha(float alpha) {
    calls.push_back("setGlobalAlpha");
    globalAlphas.push_back(alpha);
    globalAlpha_ = platform::globalAlphaByte(alpha);
}

void FakePlatform::clearCanvas() {
    calls.push_back("clearCanvas");
    draws.clear();
}

void FakePlatform::presentFrame(int) {
    calls.push_back("presentFrame");
    presentedDraws = draws;
    ++presentedFrames;
    input_.frameEnded();
}

platform::ImageRef FakePlatform::loadEmbeddedImage(std::string_view fileName, int) {
    calls.push_back("loadEmbeddedImage");
    const auto pixels = assets::loadEmbeddedImagePixels(fileName);
    if (!pixels) return nullptr;
    return std::make_shared<FakeImage>(std::string(fileName), pixels->width, pixels->height);
}

void FakePlatform::drawImageAt(const platform::Image& image, float x, float y, int) {
    calls.push_back("drawImageAt");
    draws.push_back({static_cast<const FakeImage&>(image).fileName(), x, y, globalAlpha_});
}

bool FakePlatform::closeRequested() {
    calls.push_back("closeRequested");
    handlePendingEvents();
    return input_.takeCloseRequest();
}

int FakePlatform::keyPressCount(int key) {
    calls.push_back("keyPressCount " + std::to_string(key));
    handlePendingEvents();
    return input_.takeKeyPressCount(key);
}

bool FakePlatform::isKeyHeld(int key) {
    calls.push_back("isKeyHeld " + std::to_string(key));
    handlePendingEvents();
    return input_.isKeyHeld(key);
}

int FakePlatform::pointerX() {
    calls.push_back("pointerX");
    handlePendingEvents();
    return input_.pointerX();
}

int FakePlatform::pointerY() {
    calls.push_back("pointerY");
    handlePendingEvents();
    return input_.pointerY();
}

int FakePlatform::wheelPosition() {
    calls.push_back("wheelPosition");
    handlePendingEvents();
    return input_.wheelPosition();
}

bool FakePlatform::isButtonHeld(int button) {
    calls.push_back("isButtonHeld " + std::to_string(button));
    handlePendingEvents();
    return input_.isButtonHeld(button);
}

void FakePlatform::resetMouseState() {
    calls.push_back("resetMouseState");
    handlePendingEvents();
    input_.resetMouseState();
}

void FakePlatform::resetKeyState() {
    calls.push_back("resetKeyState");
    handlePendingEvents();
    input_.resetKeyState();
}

platform::FileChoice FakePlatform::showFileDialog(std::string_view title, std::string_view extensions, bool save,
                                                  std::string_view initialPath) {
    calls.push_back(save ? "showFileDialog save" : "showFileDialog open");
    shownDialogs.push_back({std::string(title), std::string(extensions), save, std::string(initialPath)});
    if (dialogAnswers.empty()) return {};
    platform::FileChoice answer = dialogAnswers.front();
    dialogAnswers.pop_front();
    return answer;
}

void FakePlatform::showMessage(std::string_view title, std::string_view text) {
    calls.push_back("showMessage");
    shownMessages.push_back({std::string(title), std::string(text)});
}

platform::ReadResult FakePlatform::readFileStart(const std::string& path, std::span<std::uint8_t> buffer) {
    calls.push_back("readFileStart");
    return platform::readFileStart(path, buffer, systemCalls);
}

platform::ReplaceResult FakePlatform::replaceFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    calls.push_back("replaceFile");
    return platform::replaceFile(path, bytes, systemCalls);
}

}  // namespace blockedit::test_support
