// SPDX-License-Identifier: MIT
// Tells whether a descriptor has something to read without a system call of the caller's: a
// thread of its own waits in poll() and raises a flag, then waits until the caller has read.
// Asking at every input query, as the frame loop does twenty times a frame, then costs nothing
// while nothing arrives. It sees only the descriptor: a library that reads it while writing (XCB
// does, on every flush) may hold events in its own queue with nothing left to read, so the caller
// looks at that queue too.
#pragma once

#include <atomic>
#include <thread>

namespace blockedit::platform {

class ReadableWatch {
public:
    // Starts watching `descriptor`, which the caller keeps open until this watch is gone.
    explicit ReadableWatch(int descriptor);
    ~ReadableWatch();
    ReadableWatch(const ReadableWatch&) = delete;
    ReadableWatch& operator=(const ReadableWatch&) = delete;

    // True once the descriptor has something to read, or hung up, until watchAgain. Also true
    // for good when watching failed: then the caller reads at every chance, as without a watch.
    bool readable() const { return readable_.load(std::memory_order_acquire); }
    // After the caller has read all there was: watches for what comes next.
    void watchAgain();

private:
    void watch();

    int descriptor_;
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    std::atomic<bool> readable_{false};
    std::atomic<bool> failed_{false};
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

}  // namespace blockedit::platform
