// SPDX-License-Identifier: MIT
// The tool's command line: what it asks for, or why it is wrong.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace blockedit::leveltool {

enum class Command { help, version, render, check, print };

struct Request {
    Command command = Command::help;
    std::vector<std::string> levels;  // render and print: one; check: one or more
    std::string output;               // render: the PNG file
    int scale = 2;                    // render: 1 to 8 image pixels per canvas pixel
};

struct ParsedCommandLine {
    std::optional<Request> request;
    std::string error;  // why there is no request: one line, no newline
};

// The arguments after the program's name. "--" ends the options, so that a file name may start
// with "-".
ParsedCommandLine parseCommandLine(std::span<const std::string> arguments);

extern const std::string_view usageText;

}  // namespace blockedit::leveltool
