// SPDX-License-Identifier: MIT
// SIGINT and SIGTERM become the window's close request, as a desktop's logout or a Ctrl+C in
// the terminal ask the program to end. The handler only raises a flag, which the input queries
// take; nothing else is safe inside a signal handler.
#pragma once

namespace blockedit::platform {

// Installs the handler for both signals.
void catchQuitSignals();
// True if either signal arrived since the last call, however often.
bool takeQuitSignal();

}  // namespace blockedit::platform
