// SPDX-License-Identifier: MIT
#include "levelfile/level_commands.h"

#include "levelfile/display_path.h"

namespace blockedit::levelfile {

namespace {

// Carries out loading and saving as one blocking exchange: ask for a path, convert and transfer
// the bytes, report problems, then reset the keys. Results return in an outcome, and the caller's
// grid is never touched here. Failures are shown to the user before returning, so the caller need
// only act on done.
constexpr std::string_view loadFailedTitle = "Level not loaded";
constexpr std::string_view saveFailedTitle = "Level not saved";
constexpr std::string_view savedNotDurableTitle = "Level saved";

// The user's choice; a dialog that could not be shown is reported.
platform::FileChoice askForPath(platform::Host& host, platform::Input& input, bool save) {
    platform::FileChoice choice = host.showFileDialog(dialogTitle, "", save, "");
    if (!choice.failure.empty()) {
        host.showMessage(save ? saveFailedTitle : loadFailedTitle,
                         "The file dialog could not be shown: " + choice.failure + ".");
        // An empty path makes the callers return early, before their own reset, so a failed dialog
        // has to reset the keys here.
        input.resetKeyState();
    }
    return choice;
}

void reportFailure(platform::Host& host, std::string_view title, std::string_view verb, const std::string& path,
                   const std::string& reason) {
    host.showMessage(
        title, std::string("Could not ") + std::string(verb) + " \"" + displayablePath(path) + "\": " + reason + ".");
}

}  // namespace

LoadOutcome loadLevel(platform::Host& host, platform::Input& input) {
    const platform::FileChoice choice = askForPath(host, input, false);
    LoadOutcome outcome{CommandResult::cancelled, choice.path, {}};
    if (!choice.failure.empty()) outcome.result = CommandResult::failed;
    // An empty path covers both a cancelled and a failed dialog; the result set above tells them
    // apart, and the failure has already been reported.
    if (choice.path.empty()) return outcome;

    std::array<std::uint8_t, levelFileSize> bytes{};
    const platform::ReadResult read = host.readFileStart(outcome.path, bytes);
    if (read.ok()) {
        outcome.result = CommandResult::done;
        // Codes are decoded only after a successful read; on failure they stay all zero, which
        // must not be taken for an empty level.
        outcome.codes = decodeLevel(bytes);
    } else {
        outcome.result = CommandResult::failed;
        reportFailure(host, loadFailedTitle, "load", outcome.path, read.failure);
    }
    input.resetKeyState();
    return outcome;
}

SaveOutcome saveLevel(platform::Host& host, platform::Input& input, const CellCodes& codes) {
    const platform::FileChoice choice = askForPath(host, input, true);
    SaveOutcome outcome{CommandResult::cancelled, choice.path};
    if (!choice.failure.empty()) outcome.result = CommandResult::failed;
    if (choice.path.empty()) return outcome;

    const platform::ReplaceResult written = host.replaceFile(outcome.path, encodeLevel(codes));
    if (written.ok()) {
        outcome.result = CommandResult::done;
        // The file has been replaced at this point, so the result stays done and the message is
        // only a warning. The caller therefore still adopts the new path.
        if (!written.notDurable.empty()) {
            host.showMessage(savedNotDurableTitle,
                             "Saved \"" + displayablePath(outcome.path) + "\", but " + written.notDurable + ".");
        }
    } else {
        outcome.result = CommandResult::failed;
        reportFailure(host, saveFailedTitle, "save", outcome.path, written.failure);
    }
    // The reset follows any message box, so key state gathered while the dialog or message was
    // open is dropped too.
    input.resetKeyState();
    return outcome;
}

}  // namespace blockedit::levelfile
