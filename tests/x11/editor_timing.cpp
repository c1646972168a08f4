// SPDX-License-Identifier: MIT
#include "x11/editor_timing.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

#include "editor/grid.h"
#include "levelfile/level_commands.h"

namespace blockedit::x11 {

namespace {

// Times a running editor through the X server alone, by sending it keys, waiting for window and
// damage events and reading pixels off the screen. The start-up run needs a black screen under the
// pointer, because it takes the first non-black pixel in the pointer's cell for the preview.
// Watches are set before the action they are to catch, so that no event is missed. Waits have
// deadlines on the monotonic clock, and a missed one ends the measurement with an exception.
constexpr std::string_view editorTitle = "blockedit";
constexpr double launchTimeoutMs = 10'000;
constexpr double stepTimeoutMs = 5'000;  // for the dialog, the focus, a frame

// Being noreturn, it lets callers use an optional's value right after the check that calls it.
[[noreturn]] void fail(const std::string& why) { throw std::runtime_error(why); }

// Exact comparison works because screenPixels keeps just the low 24 bits of a pixel.
bool isBlack(std::uint32_t pixel) { return pixel == 0; }

// A cell's side in the window's pixels, whatever the desktop's scale made of the window.
int cellPixels(const ScreenRect& window) { return window.width / editor::gridColumns; }

// The grid cell the editor puts the preview in: the one under the pointer, clamped into the grid.
std::optional<ScreenRect> previewCell(const XDisplay& x, Window editorWindow) {
    const std::optional<ScreenRect> window = x.screenRectOf(editorWindow);
    if (!window) return std::nullopt;
    const ScreenPoint pointer = x.pointer();
    const int cell = cellPixels(*window);
    // With the window at x = 100 and cells of 32 pixels, a pointer at x = 250 gives (250 - 100) /
    // 32 = 4, and the cell's left edge is 100 + 4 * 32 = 228. A pointer left of the window clamps
    // to column 0.
    const int column = std::clamp((pointer.x - window->x) / cell, 0, editor::gridColumns - 1);
    const int row = std::clamp((pointer.y - window->y) / cell, 0, editor::gridRows - 1);
    return ScreenRect{window->x + column * cell, window->y + row * cell, cell, cell};
}

// Over the black canvas the preview is the only thing that is not black.
bool showsPreview(const XDisplay& x, Window window, pid_t editorPid) {
    // The title must be exactly the bare program name here; one with a file name or a star in it
    // does not count. These checks also keep the pixels of other programs' windows from being
    // taken for the preview.
    if (x.processOf(window) != editorPid || x.nameOf(window) != editorTitle || !x.isViewable(window)) return false;
    const std::optional<ScreenRect> cell = previewCell(x, window);
    if (!cell) return false;
    const std::vector<std::uint32_t> pixels = x.screenPixels(*cell);
    // A failed read gives no pixels, and any_of over nothing is false, so it counts as not shown
    // yet.
    return std::any_of(pixels.begin(), pixels.end(), [](std::uint32_t p) { return !isBlack(p); });
}

struct PreviewSeen {
    Window window = 0;
    double atMs = 0;  // when the event that showed it arrived
};

// Waits for the first frame of the editor process: top-level windows must be watched already.
// Every window created meanwhile is watched for drawing, so the window that stays is followed
// even when another was mapped first. `onEvent` sees every event as it arrives.
PreviewSeen waitForPreview(XDisplay& x, pid_t editorPid, double deadlineMs,
                           const std::function<void(const XEvent&, double)>& onEvent) {
    for (Window window : x.topLevelWindows()) {
        // Watch first, then look: a frame drawn just after the look still sends an event to the
        // loop below.
        x.watchDrawing(window);
        if (showsPreview(x, window, editorPid)) return {window, monotonicMs()};
    }
    for (;;) {
        const std::optional<XEvent> event = x.nextEvent(deadlineMs);
        // Taken before the callback and the checks, whose round trips to the server would
        // otherwise be counted as the editor's time.
        const double arrivedMs = monotonicMs();
        if (!event) fail("no window \"blockedit\" of the editor showed the preview in time");
        onEvent(*event, arrivedMs);
        Window candidate = 0;
        if (event->type == CreateNotify) x.watchDrawing(event->xcreatewindow.window);
        if (event->type == MapNotify) candidate = event->xmap.window;
        // Mapping alone may come before any drawing, so the end of each drawing makes its window a
        // candidate again.
        if (const Window drawn = x.drawingEndedIn(*event); drawn != 0) candidate = drawn;
        if (candidate != 0 && showsPreview(x, candidate, editorPid)) return {candidate, arrivedMs};
    }
}

// Waits for an event that `matches`; other events are dropped.
double waitForEvent(XDisplay& x, const std::function<bool(const XEvent&)>& matches, const std::string& what) {
    // One deadline for the whole wait, so a stream of unrelated events cannot prolong it.
    const double deadlineMs = monotonicMs() + stepTimeoutMs;
    for (;;) {
        const std::optional<XEvent> event = x.nextEvent(deadlineMs);
        if (!event) fail("timed out waiting for " + what);
        if (matches(*event)) return monotonicMs();
    }
}

// The pointer's cell is where the preview will be: it must be black before the editor starts.
void requireBlackUnderPointer(const XDisplay& x) {
    const ScreenPoint pointer = x.pointer();
    // A square reaching one nominal cell each way from the pointer, cut off at the screen's left
    // and top edges: with 32-pixel cells and the pointer at x = 10, it starts at 0 rather than
    // -22.
    const ScreenRect around{std::max(0, pointer.x - editor::windowPixelsPerCell),
                            std::max(0, pointer.y - editor::windowPixelsPerCell), 2 * editor::windowPixelsPerCell,
                            2 * editor::windowPixelsPerCell};
    const std::vector<std::uint32_t> pixels = x.screenPixels(around);
    // The empty case needs its own test, since all_of is true for no pixels at all.
    if (pixels.empty() || !std::all_of(pixels.begin(), pixels.end(), isBlack))
        fail("the screen around the pointer must be black before the editor starts");
}

Window requireEditorWindow(const XDisplay& x) {
    // Unlike the start-up check, this also accepts the editor's title with a file name or a star
    // in front.
    const std::optional<Window> window = x.viewableWindowNamed(editorTitle);
    if (!window) fail("no viewable window \"blockedit\"");
    return *window;
}

// Polls about once a millisecond, for states such as the focus that are asked for rather than
// awaited as events. The condition is tested before the clock, so one that already holds passes
// even at the deadline.
void waitUntil(const std::function<bool()>& done, double deadlineMs, const std::string& what) {
    while (!done()) {
        if (monotonicMs() >= deadlineMs) fail("timed out waiting for " + what);
        usleep(1000);
    }
}

}  // namespace

void measureStartUp(XDisplay& x, const char* editorPath, const char* logPath) {
    // Selected before the fork, so that the new window's creation and mapping are both reported.
    x.watchTopLevelWindows();
    requireBlackUnderPointer(x);

    // Read before the fork, so the figures include making the process as well as the editor's own
    // start.
    const double execMs = monotonicMs();
    const pid_t editorPid = fork();
    if (editorPid < 0) fail("cannot fork");
    if (editorPid == 0) {
        const int log = open(logPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Without a log the editor still runs, writing to the output it inherited.
        if (log >= 0) {
            dup2(log, STDOUT_FILENO);
            dup2(log, STDERR_FILENO);
        }
        execl(editorPath, editorPath, static_cast<char*>(nullptr));
        // Reached only when exec fails. _exit leaves the parent's copied stdio buffers unflushed;
        // the parent then learns of the failure when its wait for the preview times out.
        _exit(127);
    }

    std::map<Window, double> mappedAtMs;
    const auto recordMaps = [&](const XEvent& event, double arrivedMs) {
        // emplace keeps the first time a window was mapped, should it be mapped again.
        if (event.type == MapNotify) mappedAtMs.emplace(event.xmap.window, arrivedMs);
    };
    PreviewSeen seen;
    try {
        seen = waitForPreview(x, editorPid, execMs + launchTimeoutMs, recordMaps);
    } catch (const std::runtime_error&) {
        // Ends and reaps the editor before passing the error on, so that a failed run leaves no
        // process behind.
        kill(editorPid, SIGKILL);
        waitpid(editorPid, nullptr, 0);
        throw;
    }
    kill(editorPid, SIGTERM);
    waitpid(editorPid, nullptr, 0);
    // The next run needs the screen as it was.
    const auto windowGone = [&](const XEvent& event) {
        return event.type == DestroyNotify && event.xdestroywindow.window == seen.window;
    };
    waitForEvent(x, windowGone, "the editor's window to go");
    const auto mapped = mappedAtMs.find(seen.window);
    // A window found by the first scan has no recorded map event; the time its preview was seen
    // stands in, and both printed figures are then equal.
    const double mappedMs = mapped == mappedAtMs.end() ? seen.atMs : mapped->second;
    std::printf("%.2f %.2f\n", seen.atMs - execMs, mappedMs - execMs);
}

void timeDialogs(XDisplay& x, int count) {
    const Window editorWindow = requireEditorWindow(x);
    x.watchTopLevelWindows();
    x.watchDrawing(editorWindow);
    for (int sample = 0; sample < count; ++sample) {
        // Each round begins here because the previous dialog held the focus, and a key sent too
        // early would not reach the editor.
        waitUntil([&] { return x.hasFocus(editorWindow); }, monotonicMs() + stepTimeoutMs,
                  "the editor to have the keyboard");
        const double pressedMs = monotonicMs();
        x.tapKey("s");
        Window dialog = 0;
        const double mappedMs = waitForEvent(
            x,
            [&](const XEvent& event) {
                // The server reports other windows' mappings too, so the title picks out the
                // dialog, whose id the later waits need.
                if (event.type != MapNotify || x.nameOf(event.xmap.window) != levelfile::dialogTitle) return false;
                dialog = event.xmap.window;
                return true;
            },
            "the file dialog to map");
        // Escape goes to whatever has the focus, so sending it before the dialog has it would
        // leave the dialog open.
        waitUntil([&] { return x.hasFocus(dialog); }, monotonicMs() + stepTimeoutMs, "the dialog to have the keyboard");
        x.tapKey("Escape");
        waitForEvent(
            x,
            [&](const XEvent& event) {
                // A dialog may be hidden or destroyed on closing, and either counts.
                return (event.type == UnmapNotify && event.xunmap.window == dialog) ||
                       (event.type == DestroyNotify && event.xdestroywindow.window == dialog);
            },
            "the dialog to close");
        // This function watches drawing in the editor's window alone, hence no check of which
        // window was drawn.
        waitForEvent(
            x, [&](const XEvent& event) { return x.drawingEndedIn(event) != 0; }, "the editor to draw again");
        std::printf("%.2f\n", mappedMs - pressedMs);
        // Each figure goes out at once, so those already taken survive a later round's failure.
        std::fflush(stdout);
    }
}

void countFilledCells(const XDisplay& x) {
    const std::optional<ScreenRect> window = x.screenRectOf(requireEditorWindow(x));
    if (!window) fail("the editor's window is gone");
    const std::vector<std::uint32_t> pixels = x.screenPixels(*window);
    if (pixels.empty()) fail("cannot read the editor's window");
    int filled = 0;
    const int cell = cellPixels(*window);
    for (int row = 0; row < editor::gridRows; ++row) {
        for (int column = 0; column < editor::gridColumns; ++column) {
            // With 32-pixel cells, column 2 has its centre at 2 * 32 + 16 = 80.
            const int centreX = column * cell + cell / 2;
            const int centreY = row * cell + cell / 2;
            // Pixels lie row after row: in a window 640 wide, the point (80, 48) is at 48 * 640 +
            // 80 = 30800.
            if (!isBlack(pixels[static_cast<std::size_t>(centreY * window->width + centreX)])) ++filled;
        }
    }
    std::printf("%d\n", filled);
}

}  // namespace blockedit::x11
