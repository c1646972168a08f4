// Real files for tests: a fresh folder per test, a tiny tmpfs to fill or make read-only, and
// whole-file reads and writes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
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

// A 64 KiB tmpfs mounted on a new folder while it lives. Mounting needs root; when it cannot be
// had, skipReason() says why.
class ScratchTmpfs {
public:
    explicit ScratchTmpfs(std::filesystem::path mountPoint);
    ~ScratchTmpfs();
    ScratchTmpfs(const ScratchTmpfs&) = delete;
    ScratchTmpfs& operator=(const ScratchTmpfs&) = delete;

    const std::string& skipReason() const { return skipReason_; }
    bool remountReadOnly() const;

private:
    std::filesystem::path mountPoint_;
    std::string skipReason_;
    bool mounted_ = false;
};

}  // namespace blockedit::test_support
