// SPDX-License-Identifier: MIT
#include "platform/web/web_platform.h"

#include <emscripten.h>

#include <array>

#include "platform/web/dom_input.h"

namespace blockedit::platform {

namespace {

// The page's side, in page.js; each call is one step of it.
// clang-format off
EM_JS(void, pageOpen, (int none, int keyDown, int keyUp, int buttonDown, int buttonUp, int pointerMoved,
                       int wheelTurned, int activation), {
    blockeditPage.open({none, keyDown, keyUp, buttonDown, buttonUp, pointerMoved, wheelTurned, activation});
});
EM_JS(double, pagePixelRatio, (), { return window.devicePixelRatio || 1; });
// Canvas pixels, not CSS pixels: an innerWidth of 1001 at a ratio of 1.5 is 1501.5, rounded down
// to 1501 so that the canvas does not outgrow the viewport.
EM_JS(int, pageViewportWidth, (), { return Math.floor(window.innerWidth * (window.devicePixelRatio || 1)); });
EM_JS(int, pageViewportHeight, (), { return Math.floor(window.innerHeight * (window.devicePixelRatio || 1)); });
EM_JS(void, pageResize, (int width, int height, double ratio), { blockeditPage.resize(width, height, ratio); });
EM_JS(void, pageShow, (const std::uint32_t* pixels, int stride, int x, int y, int width, int height), {
    blockeditPage.show(pixels, stride, x, y, width, height);
});
EM_JS(int, pageTakeEvent, (int* fields, char* key, char* code, int textSize), {
    return blockeditPage.takeEvent(fields, key, code, textSize);
});
EM_JS(void, pageFrameShown, (), { blockeditPage.frameShown(); });
EM_JS(void, pageSetTitle, (const char* title), { document.title = UTF8ToString(title); });
// Woken from a key press's own handler, not a promise's later one: one of ASYNCIFY_IMPORTS.
EM_JS(double, pageWaitForRefresh, (), {
    return Asyncify.handleSleep((wake) => blockeditPage.waitForRefresh(wake));
});
// The C++ side stays suspended until the promise resolves. runFileDialog reads the result by sign:
// negative is a failure, 0 a cancel, positive a choice.
EM_ASYNC_JS(int, pagePickFile, (int save, const char* suggestedName), {
    return await blockeditPage.pickFile(save !== 0, UTF8ToString(suggestedName));
});
// The file's size travels as a double because a JavaScript number holds whole values exactly up to
// 2^53, far past what an int could carry.
EM_ASYNC_JS(int, pageReadPickedFile, (std::uint8_t* buffer, int size, double* fileSize), {
    return await blockeditPage.readPickedFile(buffer, size, fileSize);
});
EM_ASYNC_JS(int, pageWritePickedFile, (const char* name, const std::uint8_t* bytes, int size), {
    return await blockeditPage.writePickedFile(UTF8ToString(name), bytes, size);
});
// Counts UTF-8 bytes without the terminating zero, which pageAnswer adds for the copy.
EM_JS(int, pageAnswerSize, (), { return lengthBytesUTF8(blockeditPage.answer); });
EM_JS(void, pageCopyAnswer, (char* text, int size), { stringToUTF8(blockeditPage.answer, text, size); });
EM_ASYNC_JS(void, pageShowMessage, (const char* title, const char* text), {
    await blockeditPage.showMessage(UTF8ToString(title), UTF8ToString(text));
});
// clang-format on

class BrowserRefreshes final : public Refreshes {
public:
    double nowMs() override { return emscripten_get_now(); }
    RefreshWait waitForRefresh() override {
        // A negative time stands for a key press. It is no usable time, so the current one is
        // reported in its place.
        const double refreshMs = pageWaitForRefresh();
        return refreshMs < 0 ? RefreshWait{nowMs(), true} : RefreshWait{refreshMs, false};
    }
};

// Static, because every VsyncClock made from it keeps a reference and must not outlive it.
BrowserRefreshes& browserRefreshes() {
    static BrowserRefreshes refreshes;
    return refreshes;
}

// What page.js queues, one event per record.
enum class PageEvent {
    none = 0,
    keyDown = 1,        // autoRepeat
    keyUp = 2,
    buttonDown = 3,     // DOM button
    buttonUp = 4,
    pointerMoved = 5,   // x, y in canvas pixels
    wheelTurned = 6,    // deltaY in thousandths, deltaMode
    activation = 7,     // gained, hidden
};

// pageOpen hands these numbers to the page, so both sides share this one enum; a scoped enum does
// not turn into an int by itself.
constexpr int number(PageEvent event) { return static_cast<int>(event); }

// The editor's numbers of DOM's buttons 0 (main), 1 (middle) and 2 (secondary).
int editorButton(int domButton) {
    // Indexed by DOM button: middle, 1, becomes 3 and secondary, 2, becomes 2. Other buttons, such
    // as 3 or 4, give 0, which handlePendingEvents drops.
    constexpr std::array<int, 3> buttons{1, 3, 2};
    return domButton >= 0 && domButton < 3 ? buttons[static_cast<std::size_t>(domButton)] : 0;
}

constexpr int textSize = 32;  // KeyboardEvent's key and code names are short

// What the page's last picker or write said, of any length.
std::string pageAnswer() {
    // An answer of "é" has size 2 and is copied with a limit of 3: two bytes of text, and a zero
    // that lands on the string's own terminator.
    std::string answer(static_cast<std::size_t>(pageAnswerSize()), '\0');
    pageCopyAnswer(answer.data(), static_cast<int>(answer.size()) + 1);  // with its terminating zero
    return answer;
}

}  // namespace

WebPlatform::WebPlatform() : WebPlatform(new VsyncClock(browserRefreshes())) {}

// The base owns the clock, and clock_ only refers to it. Members are destroyed before the base, so
// the reference is gone before the owner is.
WebPlatform::WebPlatform(VsyncClock* clock) : BackendBase(std::unique_ptr<Clock>(clock)), clock_(*clock) {
    messageWays_.push_back([](const std::string& title, const std::string& text) {
        pageShowMessage(title.c_str(), text.c_str());
        return std::string();
    });
}

// The requested size is ignored: resizeToScale derives the canvas size from the page's ratio and
// viewport.
bool WebPlatform::createWindow(int /*width*/, int /*height*/) {
    pageOpen(number(PageEvent::none), number(PageEvent::keyDown), number(PageEvent::keyUp),
             number(PageEvent::buttonDown), number(PageEvent::buttonUp), number(PageEvent::pointerMoved),
             number(PageEvent::wheelTurned), number(PageEvent::activation));
    resizeToScale();
    return true;
}

bool WebPlatform::resizeToScale() {
    const double ratio = pagePixelRatio();
    // Remembered even when the pixel size turns out unchanged; otherwise presentFrame would see a
    // difference and resize again on every frame.
    pixelRatio_ = ratio;
    const PixelSize size = scaleWindow(ratio * baseDpi, {0, 0}, {pageViewportWidth(), pageViewportHeight()});
    pageResize(size.width, size.height, ratio);  // its size on the page follows the ratio regardless
    return windowPixels_.resize(size);
}

void WebPlatform::showRegion(const canvas::PixelRect& region) {
    // Passes the start of the whole picture with its row width, not the region's first pixel; x
    // and y locate the region within it.
    pageShow(windowPixels_.data(), windowPixels_.width(), region.x, region.y, region.width, region.height);
}

void WebPlatform::presentFrame(int sync) {
    // No event tells of every change of the ratio (an emulated one fires none), so each frame looks.
    if (pagePixelRatio() != pixelRatio_ && resizeToScale()) windowPixelsReplaced();
    // The ratio is checked before this call, so a resize is known before the frame is presented.
    // clock_.frameShown comes last because it may suspend until the next refresh, and the page
    // must have been told of the frame by then.
    BackendBase::presentFrame(sync);
    pageFrameShown();
    clock_.frameShown();
}

void WebPlatform::handlePendingEvents() {
    std::array<int, 2> fields{};
    std::array<char, textSize> key{};
    std::array<char, textSize> code{};
    while (true) {
        // The same buffers serve every event, and what the two fields mean depends on the event
        // returned, as listed at PageEvent. They must therefore be used before the next call. The
        // key and code texts are read up to their terminating zero.
        const auto event = static_cast<PageEvent>(pageTakeEvent(fields.data(), key.data(), code.data(), textSize));
        switch (event) {
            case PageEvent::none: return;
            case PageEvent::keyDown:
            case PageEvent::keyUp:
                // A key without a code gives 0 and is skipped, for presses and releases alike.
                if (const int vk = windowsKeyCode(key.data(), code.data())) {
                    if (event == PageEvent::keyDown) {
                        input().keyPressed(vk, fields[0] != 0);
                    } else {
                        input().keyReleased(vk);
                    }
                }
                break;
            case PageEvent::buttonDown:
                if (const int button = editorButton(fields[0])) input().buttonPressed(button);
                break;
            case PageEvent::buttonUp:
                if (const int button = editorButton(fields[0])) input().buttonReleased(button);
                break;
            case PageEvent::pointerMoved: pointerMovedInWindow(fields[0], fields[1]); break;
            case PageEvent::wheelTurned:
                // The fields are ints, so the page sends thousandths to keep fractions: -50000 in
                // pixel mode is a deltaY of -50, half a notch away from the user, or 60.
                input().wheelTurned(wheelDelta(fields[0] / 1000.0, static_cast<WheelUnit>(fields[1])));
                break;
            case PageEvent::activation: windowActivationChanged(fields[0] != 0, fields[1] != 0); break;
        }
    }
}

void WebPlatform::afterOwnModalWindow() {
    // What the picker or message did to the page's focus belongs to it.
    handlePendingEvents();
}

// A string_view need not end in a zero, which UTF8ToString relies on, hence the copy.
void WebPlatform::setWindowTitle(std::string_view title) { pageSetTitle(std::string(title).c_str()); }

FileChoice WebPlatform::runFileDialog(std::string_view /*title*/, std::string_view /*extensions*/, bool save,
                                      std::string_view /*initialPath*/) {
    // Only `save` and the last level's name reach the picker; the title, extensions and initial
    // path are unused here.
    const int picked = pagePickFile(save ? 1 : 0, levelName_.c_str());
    // The page's answer is the reason after a failure and the file's name after a choice. A cancel
    // leaves both parts of the result empty.
    if (picked < 0) return {{}, pageAnswer()};
    if (picked == 0) return {};
    return {pageAnswer(), {}};
}

// `path` does not select the file; it serves only as the name to remember after a full read.
ReadResult WebPlatform::readFileStart(const std::string& path, std::span<std::uint8_t> buffer) {
    double fileSize = 0;
    const int read = pageReadPickedFile(buffer.data(), static_cast<int>(buffer.size()), &fileSize);
    if (read < 0) return {0, "the browser could not read it", 0};
    const auto bytesRead = static_cast<std::size_t>(read);
    const auto size = static_cast<std::uint64_t>(fileSize);
    // A buffer of 100 bytes that receives 60 returns those 60 with a reason, and levelName_ keeps
    // its earlier value.
    if (bytesRead < buffer.size()) return {bytesRead, shortFileReason(bytesRead, buffer.size()), size};
    levelName_ = path;
    return {bytesRead, {}, size};
}

ReplaceResult WebPlatform::replaceFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    // Here 0 means failure, unlike pageReadPickedFile, where 0 is a valid byte count and failures
    // are negative.
    if (pageWritePickedFile(path.c_str(), bytes.data(), static_cast<int>(bytes.size())) == 0) return {pageAnswer()};
    // Set only after a successful write; the next picker then suggests this name.
    levelName_ = path;
    return {};
}

}  // namespace blockedit::platform
