// SPDX-License-Identifier: MIT
// Watching a descriptor from a thread of its own, and the quit signals turned into a flag.
#include "platform/posix/readable_watch.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "platform/posix/quit_signals.h"

namespace blockedit::platform {
namespace {

// Waits up to two seconds for the watch to see something: the thread answers in microseconds.
bool becomesReadable(const ReadableWatch& watch) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!watch.readable() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return watch.readable();
}

class ReadableWatchTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(pipe(ends), 0); }
    void TearDown() override {
        for (const int end : ends) {
            if (end >= 0) close(end);
        }
    }
    void send() { ASSERT_EQ(write(ends[1], "x", 1), 1); }
    void receive() {
        char byte;
        ASSERT_EQ(read(ends[0], &byte, 1), 1);
    }
    int ends[2] = {-1, -1};
};

TEST_F(ReadableWatchTest, SeesEachArrivalOnceItIsWatchedAgain) {
    ReadableWatch watch(ends[0]);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(watch.readable()) << "nothing was sent";

    send();
    ASSERT_TRUE(becomesReadable(watch));
    receive();
    EXPECT_TRUE(watch.readable()) << "the flag stays up until the caller watches again";
    watch.watchAgain();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(watch.readable()) << "everything was read";

    // Sent between the read and watching again: still seen.
    send();
    receive();
    send();
    watch.watchAgain();
    EXPECT_TRUE(becomesReadable(watch));
}

TEST_F(ReadableWatchTest, AHangUpCountsAsSomethingToRead) {
    ReadableWatch watch(ends[0]);
    close(ends[1]);
    ends[1] = -1;
    EXPECT_TRUE(becomesReadable(watch));
}

TEST(QuitSignals, EitherSignalIsTakenOnceHoweverOftenItCame) {
    catchQuitSignals();
    EXPECT_FALSE(takeQuitSignal());
    std::raise(SIGTERM);
    std::raise(SIGTERM);
    EXPECT_TRUE(takeQuitSignal());
    EXPECT_FALSE(takeQuitSignal());
    std::raise(SIGINT);
    EXPECT_TRUE(takeQuitSignal());
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
}

}  // namespace
}  // namespace blockedit::platform
