// SPDX-License-Identifier: MIT
// Whether two paths name one file.
#pragma once

#include <string>

namespace blockedit::platform {

// True when both paths exist and, their symbolic links followed, are the same file (the same
// device and inode), however differently they are written.
bool namesSameFile(const std::string& first, const std::string& second);

}  // namespace blockedit::platform
