// SPDX-License-Identifier: MIT
// A tiny tmpfs for tests to fill or make read-only: Linux only, and only as root.
#pragma once

#include <filesystem>
#include <string>

namespace blockedit::test_support {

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
