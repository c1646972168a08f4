// SPDX-License-Identifier: MIT
#include "platform/web/vsync_clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "platform/frame_pacer.h"

namespace blockedit::platform {
namespace {

// A display refreshing every `intervalMs`, each refresh up to `jitterMs` off its place; waiting
// moves time on to the next refresh, or to a key press that comes before it.
class FakeRefreshes final : public Refreshes {
public:
    FakeRefreshes(double intervalMs, double jitterMs) : intervalMs_(intervalMs), jitterMs_(jitterMs) {}
    double nowMs() override { return nowMs_; }
    RefreshWait waitForRefresh() override {
        if (keyPressMs_) {
            nowMs_ = *keyPressMs_;
            keyPressMs_.reset();
            return {nowMs_, true};
        }
        ++count_;
        // A fixed pattern of offsets within the jitter, the same on every run.
        const double offset = jitterMs_ * std::sin(static_cast<double>(count_) * 2.3);
        nowMs_ = std::max(nowMs_, static_cast<double>(count_) * intervalMs_ + offset);
        return {nowMs_, false};
    }
    int waits() const { return count_; }
    // A key pressed at `atMs`, before the next refresh.
    void pressKeyAt(double atMs) { keyPressMs_ = atMs; }

private:
    double intervalMs_;
    double jitterMs_;
    int count_ = 0;
    double nowMs_ = 0;
    std::optional<double> keyPressMs_;
};

struct PacedRun {
    std::vector<double> frameStartsMs;
};

// The editor's loop: a frame's work, then the pacer's wait, then the frame shown. Before frame
// `keyFrame`, if any, a key is pressed 5 ms after the frame before it started.
PacedRun runFrames(FakeRefreshes& refreshes, int frames, int keyFrame = -1) {
    VsyncClock clock(refreshes);
    FramePacer pacer(clock, 60);
    PacedRun run;
    for (int frame = 0; frame < frames; ++frame) {
        run.frameStartsMs.push_back(refreshes.nowMs());
        if (frame + 1 == keyFrame) refreshes.pressKeyAt(refreshes.nowMs() + 5);
        pacer.waitForNextFrame();
        clock.frameShown();
    }
    return run;
}

// A frame starts at the first refresh that reaches its target less the lead, so at 60 Hz every
// frame takes the next refresh, and at other rates a frame spans the refreshes that cover the
// schedule's 16 or 17 ms step.
TEST(VsyncClock, KeepsSixtyFramesASecondOnDisplaysOfSixtyHertzAndMore) {
    struct Case {
        double hertz;
        double jitterMs;
        int longestInRefreshes;
    };
    for (const Case& display : {Case{60, 0, 1}, Case{60, 0.8, 1}, Case{75, 0.3, 2}, Case{120, 0.5, 3},
                                Case{144, 0, 3}, Case{144, 0.5, 3}, Case{240, 0.2, 5}}) {
        SCOPED_TRACE(testing::Message() << display.hertz << " Hz, jitter " << display.jitterMs << " ms");
        const double intervalMs = 1000 / display.hertz;
        FakeRefreshes refreshes(intervalMs, display.jitterMs);
        const PacedRun run = runFrames(refreshes, 601);
        const std::vector<double>& starts = run.frameStartsMs;
        EXPECT_NEAR(starts.back() - starts.front(), 10000, intervalMs + 2 * display.jitterMs);
        double longest = 0;
        for (std::size_t i = 1; i < starts.size(); ++i) {
            longest = std::max(longest, starts[i] - starts[i - 1]);
            ASSERT_GT(starts[i], starts[i - 1]) << "frame " << i << " did not wait for a refresh";
        }
        constexpr double rounding = 1e-6;
        EXPECT_LE(longest, display.longestInRefreshes * intervalMs + 2 * display.jitterMs + rounding);
    }
}

TEST(VsyncClock, ALateFrameStillGivesTheBrowserARefresh) {
    FakeRefreshes refreshes(1000.0 / 60, 0);
    VsyncClock clock(refreshes);
    FramePacer pacer(clock, 60);
    pacer.waitForNextFrame();
    clock.frameShown();
    for (int i = 0; i < 10; ++i) refreshes.waitForRefresh();  // a frame that took ten refreshes
    const int slowFrame = refreshes.waits();
    pacer.waitForNextFrame();  // late: the pacer restarts its schedule without sleeping
    clock.frameShown();
    EXPECT_EQ(refreshes.waits(), slowFrame + 1);
}

// The key's frame starts at the press, not at the next refresh, so that it runs while the browser
// handles the press; the frames after it keep the schedule, 60 in every second.
TEST(VsyncClock, AKeyPressStartsTheNextFrameAtOnceAndKeepsTheSchedule) {
    FakeRefreshes refreshes(1000.0 / 60, 0);
    const PacedRun run = runFrames(refreshes, 121, 30);
    const std::vector<double>& starts = run.frameStartsMs;
    EXPECT_DOUBLE_EQ(starts[30], starts[29] + 5);
    EXPECT_NEAR(starts[120] - starts[0], 2000, 1000.0 / 60);
    EXPECT_NEAR(starts[31], starts[29] + 2000.0 / 60, 1) << "the frame after the key's left the schedule";
}

}  // namespace
}  // namespace blockedit::platform
