// SPDX-License-Identifier: MIT
// Writing the files of the build-time tools.
#pragma once

#include <filesystem>
#include <string_view>

namespace blockedit::assets {

// Writes contents to path by way of a file beside it and a rename, so that a failed run leaves no
// half-written file behind. False when either step fails.
bool writeWholeFile(const std::filesystem::path& path, std::string_view contents);

}  // namespace blockedit::assets
