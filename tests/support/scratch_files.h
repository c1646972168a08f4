// SPDX-License-Identifier: MIT
// Real files for tests: a fresh folder per test, and whole-file reads and writes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace blockedit::test_support {

using Bytes = std::vector<std::uint8_t>;

void writeFile(const std::filesystem::path& path, const Bytes& bytes,
               std::filesystem::perms permissions = std::filesystem::perms(0644));
Bytes readWholeFile(const std::filesystem::path& path);

// A fresh folder, searchable by every user, removed with everything in it.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace blockedit::test_support
