// The L and S commands: a level between the grid and a file the user picks in the file dialog.
#pragma once

#include "platform/platform.h"

namespace blockedit::levelfile {

inline constexpr std::string_view dialogTitle = "Select level:";

// Replaces the placed blocks with the level of a file picked in the open dialog. The grid changes
// only once the file's 564 bytes are read; any failure leaves it as it was and says why.
// Cancelling changes nothing; everything else ends by forgetting the keyboard state.
void loadLevel(platform::Platform& platform);

// Writes the placed blocks to a file picked in the save dialog, replacing it whole or not at all;
// a failure says why. Cancelling changes nothing; everything else ends by forgetting the keyboard
// state.
void saveLevel(platform::Platform& platform);

}  // namespace blockedit::levelfile
