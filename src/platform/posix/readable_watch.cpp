// SPDX-License-Identifier: MIT
#include "platform/posix/readable_watch.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace blockedit::platform {

// Lets a caller learn from an atomic flag that a descriptor can be read, while a background thread
// blocks in poll(). That thread raises the flag and then polls only its wake pipe; watchAgain
// lowers the flag and writes a byte, which makes the thread poll the descriptor again. The
// destructor uses the same pipe to end the thread before it joins it.
ReadableWatch::ReadableWatch(int descriptor) : descriptor_(descriptor) {
    int wake[2];
    if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        failed_ = true;
        readable_ = true;
        return;
    }
    wakeRead_ = wake[0];
    wakeWrite_ = wake[1];
    thread_ = std::thread([this] { watch(); });
}

ReadableWatch::~ReadableWatch() {
    if (thread_.joinable()) {
        stopping_ = true;
        const char wake = 0;
        while (write(wakeWrite_, &wake, 1) < 0 && errno == EINTR) {}
        thread_.join();
    }
    if (wakeRead_ >= 0) close(wakeRead_);
    if (wakeWrite_ >= 0) close(wakeWrite_);
}

void ReadableWatch::watchAgain() {
    if (failed_.load(std::memory_order_acquire)) return;
    // Lowered before the byte is written, so that the woken thread sees it and polls the
    // descriptor again.
    readable_.store(false, std::memory_order_release);
    const char wake = 0;
    // A full pipe already holds a wake-up.
    while (write(wakeWrite_, &wake, 1) < 0 && errno == EINTR) {}
}

void ReadableWatch::watch() {
    while (!stopping_.load(std::memory_order_acquire)) {
        // While the flag is up, only a wake-up is waited for: the caller reads meanwhile.
        pollfd descriptors[2] = {{wakeRead_, POLLIN, 0}, {descriptor_, POLLIN, 0}};
        const nfds_t count = readable_.load(std::memory_order_acquire) ? 1 : 2;
        if (poll(descriptors, count, -1) < 0) {
            if (errno == EINTR) continue;
            failed_.store(true, std::memory_order_release);
            readable_.store(true, std::memory_order_release);
            return;
        }
        if (descriptors[0].revents != 0) {
            char drained[64];
            // Emptied until the non-blocking read fails: a byte left behind would end the next
            // poll at once.
            while (read(wakeRead_, drained, sizeof drained) > 0) {}
        }
        if (count == 2 && descriptors[1].revents != 0) readable_.store(true, std::memory_order_release);
    }
}

}  // namespace blockedit::platform
