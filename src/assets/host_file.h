// SPDX-License-Identifier: MIT
// The file work of the build-time tools. A failure is reported on standard error under the tool's
// name, as "<tool>: cannot write <path>", and returned as false.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

namespace blockedit::assets {

// Makes folder and the folders above it that are missing.
bool createFolder(const std::filesystem::path& folder, std::string_view tool);

// Writes contents to path by way of a file beside it and a rename, so that a failed run leaves no
// half-written file behind. Empty contents count as a failure: they mean that making them failed.
bool writeWholeFile(const std::filesystem::path& path, std::span<const std::uint8_t> contents, std::string_view tool);
bool writeWholeFile(const std::filesystem::path& path, std::string_view contents, std::string_view tool);

}  // namespace blockedit::assets
