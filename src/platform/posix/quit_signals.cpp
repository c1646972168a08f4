// SPDX-License-Identifier: MIT
#include "platform/posix/quit_signals.h"

#include <atomic>
#include <csignal>

namespace blockedit::platform {

namespace {

// SIGINT and SIGTERM set a flag for polling code, and takeQuitSignal reads and clears it in one
// step, so several signals between two calls count as one.
std::atomic<bool> quitSignalArrived{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

void onQuitSignal(int /*signal*/) { quitSignalArrived.store(true); }

}  // namespace

void catchQuitSignals() {
    struct sigaction action {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    // Lets interrupted calls such as read resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool takeQuitSignal() { return quitSignalArrived.exchange(false); }

}  // namespace blockedit::platform
