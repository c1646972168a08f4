// SPDX-License-Identifier: MIT
// blockedit-level: renders, checks and prints level files, with the editor's catalogue, images,
// level format and loading rules.
#pragma once

#include <ostream>
#include <span>
#include <string>

namespace blockedit::leveltool {

inline constexpr int exitSuccess = 0;
inline constexpr int exitFindings = 1;      // check: findings, though every file loads
inline constexpr int exitNotWritten = 1;    // render: the PNG file could not be written
inline constexpr int exitOutputFailed = 1;  // what the command printed did not reach standard output
inline constexpr int exitUnreadable = 2;    // a wrong command line, or a file not readable as a level

// Runs the command line `arguments` (without the program's name): results on `out`, errors on
// `err`, one line each naming the file. Returns the exit status.
int runLevelTool(std::span<const std::string> arguments, std::ostream& out, std::ostream& err);

}  // namespace blockedit::leveltool
