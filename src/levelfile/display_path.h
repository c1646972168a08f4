// SPDX-License-Identifier: MIT
// A path as a message can show it: file names are bytes, messages are UTF-8 text.
#pragma once

#include <string>
#include <string_view>

namespace blockedit::levelfile {

// `path` with every byte that is not part of valid UTF-8, and every control character such as
// a newline, shown as U+FFFD; the rest unchanged.
std::string displayablePath(std::string_view path);

}  // namespace blockedit::levelfile
