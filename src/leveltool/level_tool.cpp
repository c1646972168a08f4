// SPDX-License-Identifier: MIT
#include "leveltool/level_tool.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "assets/png.h"
#include "canvas/pixel_canvas.h"
#include "editor/block_descriptor.h"
#include "editor/load_catalogue.h"
#include "levelfile/display_path.h"
#include "levelfile/level_format.h"
#include "leveltool/command_line.h"
#include "leveltool/level_findings.h"
#include "leveltool/level_picture.h"
#include "leveltool/level_text.h"
#include "platform/system_files.h"

namespace blockedit::leveltool {

namespace {

// Runs one parsed command and turns its outcome into an exit status, with results on one stream
// and errors on the other. Render, check and print all get their bytes through readLevel, which
// has already reported the problem when it returns nothing. Render and check also hold a
// LoadedCatalogue while they work, since blocks cannot be placed without the catalogue; print
// shows the codes as stored and does without.
constexpr std::string_view programName = "blockedit-level";

// The array holds only the start of the file, while size is that of the whole file, so check can
// tell when bytes follow the level.
struct LevelFile {
    std::array<std::uint8_t, levelfile::levelFileSize> bytes{};
    std::uint64_t size = 0;
};

void reportError(std::ostream& err, const std::string& path, const std::string& problem) {
    err << programName << ": " << levelfile::displayablePath(path) << ": " << problem << '\n';
}

// The level's bytes, read as a load reads them; nullopt, said on `err`, for a file that is no level.
std::optional<LevelFile> readLevel(const std::string& path, std::ostream& err) {
    LevelFile file;
    const platform::ReadResult read = platform::readFileStart(path, file.bytes);
    if (!read.ok()) {
        reportError(err, path, "cannot be read as a level: " + read.failure);
        return std::nullopt;
    }
    file.size = read.fileSize;
    return file;
}

// The catalogue, with its images on a canvas of this tool, while a command runs.
class LoadedCatalogue {
public:
    LoadedCatalogue() { editor::loadCatalogue(canvas); }
    // The descriptor list is shared by the whole program, so only one of these objects may live at
    // a time. This body runs before the canvas member is destroyed, so the descriptors go before
    // the canvas their images were loaded from.
    ~LoadedCatalogue() { editor::TBlockDescriptor::descriptorList.clear(); }
    LoadedCatalogue(const LoadedCatalogue&) = delete;
    LoadedCatalogue& operator=(const LoadedCatalogue&) = delete;

    canvas::PixelCanvas canvas;
};

int render(const Request& request, std::ostream& err) {
    const std::string& levelPath = request.levels.front();
    const std::optional<LevelFile> level = readLevel(levelPath, err);
    if (!level) return exitUnreadable;
    // Tested before anything is drawn or written, so a refused command leaves the level as it was.
    // It ends with the status of a wrong command line.
    if (platform::namesSameFile(levelPath, request.output)) {
        reportError(err, request.output, "is the level file itself; it is not overwritten");
        return exitUnreadable;
    }
    LoadedCatalogue catalogue;
    const std::vector<std::uint8_t> png = assets::encodePng(
        drawLevel(catalogue.canvas, levelfile::decodeLevel(level->bytes), request.scale), assets::PngEffort::fast);
    const platform::ReplaceResult written = platform::replaceFile(request.output, png);
    if (!written.ok()) {
        reportError(err, request.output, "cannot be written: " + written.failure);
        return exitNotWritten;
    }
    // The PNG file is in place at this point, so this is only a remark on the error stream and the
    // status stays 0.
    if (!written.notDurable.empty()) reportError(err, request.output, "was written, but " + written.notDurable);
    return exitSuccess;
}

int check(const Request& request, std::ostream& out, std::ostream& err) {
    // Loaded once and used for every file in the list.
    LoadedCatalogue catalogue;
    int status = exitSuccess;
    for (const std::string& path : request.levels) {
        const std::optional<LevelFile> level = readLevel(path, err);
        if (!level) {
            // The highest status there is, so it can be assigned outright. The remaining files are
            // still checked.
            status = exitUnreadable;
            continue;
        }
        const std::vector<Finding> findings = findLevelOddities(level->bytes, level->size);
        for (const Finding& finding : findings)
            out << levelfile::displayablePath(path) << ": " << finding.line() << '\n';
        // The maximum keeps an earlier 2: an unreadable file followed by one with findings ends
        // with 2, not 1.
        if (!findings.empty()) status = std::max(status, exitFindings);
    }
    return status;
}

int print(const Request& request, std::ostream& out, std::ostream& err) {
    const std::optional<LevelFile> level = readLevel(request.levels.front(), err);
    if (!level) return exitUnreadable;
    out << levelText(levelfile::decodeLevel(level->bytes));
    return exitSuccess;
}

}  // namespace

int runLevelTool(std::span<const std::string> arguments, std::ostream& out, std::ostream& err) {
    const ParsedCommandLine parsed = parseCommandLine(arguments);
    // Here the usage text follows the error on the error stream, whereas --help prints it as a
    // result.
    if (!parsed.request) {
        err << programName << ": " << parsed.error << "\n\n" << usageText;
        return exitUnreadable;
    }
    const Request& request = *parsed.request;
    switch (request.command) {
        case Command::help: out << usageText; return exitSuccess;
        case Command::version: out << programName << ' ' << BLOCKEDIT_VERSION << '\n'; return exitSuccess;
        case Command::render: return render(request, err);
        case Command::check: return check(request, out, err);
        case Command::print: return print(request, out, err);
    }
    // Every command returns from the switch, so this only serves a value outside the enumeration.
    return exitUnreadable;
}

}  // namespace blockedit::leveltool
