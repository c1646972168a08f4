// SPDX-License-Identifier: MIT
#include "leveltool/command_line.h"

#include "levelfile/display_path.h"

namespace blockedit::leveltool {

// Turns the arguments after the program's name into either a request or one line saying what is
// wrong, never both. The first argument picks the command; help and version are answered at once,
// while the other commands share one loop that sorts what follows into file names and options. A
// switch then checks the number of files against the command and moves them into the request. The
// first problem found ends the parse. No file is opened here, so a path that does not exist still
// gives a valid request.
const std::string_view usageText =
    "Usage: blockedit-level render LEVEL OUT.png [--scale 1..8]\n"
    "       blockedit-level check LEVEL...\n"
    "       blockedit-level print LEVEL\n"
    "       blockedit-level --help | --version\n"
    "\n"
    "  render  draws the level as the editor shows it, without the preview, into a PNG file;\n"
    "          each grid pixel as an N x N block: --scale 2, the default, gives the window's\n"
    "          672x480 at 100 %, --scale 1 the grid's 336x240, --scale 4 the window at 200 %\n"
    "  check   reports, one line per finding, what a load would change and what the format\n"
    "          does not expect\n"
    "  print   writes the level's cells as text, one line per grid row: each cell's code as the\n"
    "          file holds it, or . for an empty cell\n"
    "\n"
    "Exit status: 0 on success, and for check when every file is clean; 1 when check has findings\n"
    "but every file loads, or when render cannot write its PNG; 2 for a wrong command line or a\n"
    "file that cannot be read as a level.\n";

namespace {

ParsedCommandLine wrong(std::string why) { return {std::nullopt, std::move(why)}; }

}  // namespace

ParsedCommandLine parseCommandLine(std::span<const std::string> arguments) {
    if (arguments.empty()) return wrong("no command given");
    const std::string& name = arguments[0];
    if (name == "--help" || name == "-h") {
        if (arguments.size() > 1) return wrong("--help takes no arguments");
        return {Request{Command::help, {}, {}, 2}, {}};
    }
    if (name == "--version") {
        if (arguments.size() > 1) return wrong("--version takes no arguments");
        return {Request{Command::version, {}, {}, 2}, {}};
    }

    Request request;
    if (name == "render") {
        request.command = Command::render;
    } else if (name == "check") {
        request.command = Command::check;
    } else if (name == "print") {
        request.command = Command::print;
    } else {
        return wrong("unknown command \"" + levelfile::displayablePath(name) + "\"");
    }

    std::vector<std::string> files;
    bool optionsEnded = false;
    // Options and file names may come in any order after the command: "render --scale 4 a b" and
    // "render a b --scale 4" give the same request.
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // An empty argument and a lone "-" count as file names. After "--" so does everything
        // else, even a second "--".
        if (optionsEnded || argument.empty() || argument[0] != '-' || argument == "-") {
            files.push_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--scale" && request.command == Command::render) {
            // Checked before i moves on, since the next line reads the argument after this one.
            if (i + 1 == arguments.size()) return wrong("--scale needs a value, a whole number from 1 to 8");
            const std::string& value = arguments[++i];
            // Exactly one character is accepted, so "10", "02" and "+4" are refused and the
            // subtraction below can only give 1 to 8: '4' - '0' is 4. If --scale is repeated, the
            // last value counts.
            if (value.size() != 1 || value[0] < '1' || value[0] > '8') {
                return wrong("--scale must be a whole number from 1 to 8, not \"" + levelfile::displayablePath(value) +
                             "\"");
            }
            request.scale = value[0] - '0';
        } else {
            return wrong("unknown option \"" + levelfile::displayablePath(argument) + "\" for " + name);
        }
    }

    switch (request.command) {
        case Command::render:
            if (files.size() != 2) return wrong("render needs a level file and a PNG file");
            request.levels = {files[0]};
            request.output = files[1];
            break;
        case Command::check:
            if (files.empty()) return wrong("check needs at least one level file");
            request.levels = std::move(files);
            break;
        // Only print gets here, as help and version have returned above. A new command needs a
        // case of its own, or it takes print's file count and message.
        default:
            if (files.size() != 1) return wrong("print needs exactly one level file");
            request.levels = std::move(files);
            break;
    }
    return {std::move(request), {}};
}

}  // namespace blockedit::leveltool
