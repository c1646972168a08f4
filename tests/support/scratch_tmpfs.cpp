// SPDX-License-Identifier: MIT
#include "support/scratch_tmpfs.h"

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace blockedit::test_support {

namespace fs = std::filesystem;

// Mounts a small in-memory filesystem for as long as the object lives; without root, or when the
// mount fails, it keeps the reason for the caller and the destructor unmounts nothing.
ScratchTmpfs::ScratchTmpfs(fs::path mountPoint) : mountPoint_(std::move(mountPoint)) {
    if (::geteuid() != 0) {
        skipReason_ = "mounting a tmpfs needs root";
        return;
    }
    fs::create_directory(mountPoint_);
    if (::mount("tmpfs", mountPoint_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=0755") != 0) {
        skipReason_ = "cannot mount a tmpfs: " + std::generic_category().message(errno);
        return;
    }
    mounted_ = true;
}

ScratchTmpfs::~ScratchTmpfs() {
    // Detaches the mount even while files on it are open; the folder underneath stays.
    if (mounted_) ::umount2(mountPoint_.c_str(), MNT_DETACH);
}

bool ScratchTmpfs::remountReadOnly() const {
    return ::mount(nullptr, mountPoint_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

}  // namespace blockedit::test_support
