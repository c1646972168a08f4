// SPDX-License-Identifier: MIT
// What the file dialog and the level-file access report back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace blockedit::platform {

struct FileChoice {
    std::string path;     // the file system's bytes as chosen; empty when cancelled or failed
    std::string failure;  // empty unless the chooser could not be shown at all
};

struct ReadResult {
    std::size_t bytesRead = 0;   // 0 up to the buffer's size
    std::string failure;         // empty when the buffer was filled
    std::uint64_t fileSize = 0;  // the whole file's, as the open file reported it; 0 when not opened
    bool ok() const noexcept { return failure.empty(); }
};

struct ReplaceResult {
    std::string failure;  // empty when the file now holds exactly the new bytes
    // Without a failure: why a crash could still undo the replace, empty when it cannot.
    std::string notDurable{};
    bool ok() const noexcept { return failure.empty(); }
};

// Why a read that needed `bytesNeeded` bytes found only `bytesRead`, as every system says it.
inline std::string shortFileReason(std::size_t bytesRead, std::size_t bytesNeeded) {
    if (bytesRead == 0) return "the file is empty";
    return "the file is only " + std::to_string(bytesRead) + " bytes long; " + std::to_string(bytesNeeded) +
           " are needed";
}

}  // namespace blockedit::platform
