// SPDX-License-Identifier: MIT
// The L and S commands: a level's cell codes between the caller and a file the user picks in the
// file dialog.
#pragma once

#include <string>
#include <string_view>

#include "levelfile/level_format.h"
#include "platform/host.h"
#include "platform/input.h"

namespace blockedit::levelfile {

inline constexpr std::string_view dialogTitle = "Select level:";

enum class CommandResult {
    done,       // the file was read or written
    cancelled,  // the user closed the dialog without a choice: nothing shown, the keys kept
    failed,     // a message has said why
};

struct LoadOutcome {
    CommandResult result = CommandResult::cancelled;
    std::string path;   // the chosen file; empty when cancelled
    CellCodes codes{};  // the file's cells as stored, when done
};

struct SaveOutcome {
    CommandResult result = CommandResult::cancelled;
    std::string path;  // the chosen file; empty when cancelled
};

// Reads the level of a file picked in the open dialog. Any failure says why. Cancelling shows
// nothing; everything else ends by forgetting the keyboard state.
LoadOutcome loadLevel(platform::Host& host, platform::Input& input);

// Writes `codes` to a file picked in the save dialog, replacing it whole or not at all; a failure
// says why, and so does a save that a crash could still undo. Cancelling shows nothing; everything else ends by
// forgetting the keyboard state.
SaveOutcome saveLevel(platform::Host& host, platform::Input& input, const CellCodes& codes);

}  // namespace blockedit::levelfile
