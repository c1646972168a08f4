// SPDX-License-Identifier: MIT
// Whether two paths name one file.
#pragma once

#include <string>

namespace blockedit::platform {

// True when both UTF-8 paths exist and are the same disk file or folder (the same volume and file
// ID), however differently they are written: other separators, case, `..`, short 8.3 names, hard
// links, or a link or junction on the way.
bool namesSameFile(const std::string& first, const std::string& second);

}  // namespace blockedit::platform
