// SPDX-License-Identifier: MIT
// The real editor timed from outside, on the X server it draws to. Each prints its figures on
// standard output and throws std::runtime_error when it cannot measure.
#pragma once

#include "x11/x_display.h"

namespace blockedit::x11 {

// Runs EDITOR (its output to LOG) and prints "FIRST_FRAME MAPPED": ms from exec to the preview's
// pixels on the screen under the pointer, and to its window mapped; then ends it.
void measureStartUp(XDisplay& x, const char* editorPath, const char* logPath);
// COUNT times: S, the file dialog mapped, Escape, the editor drawing again; prints the ms from S
// to mapped, one a line.
void timeDialogs(XDisplay& x, int count);
// Prints how many grid cells of the editor's window show a non-black centre pixel.
void countFilledCells(const XDisplay& x);

}  // namespace blockedit::x11
