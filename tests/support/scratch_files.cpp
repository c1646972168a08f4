#include "support/scratch_files.h"

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

namespace blockedit::test_support {

namespace fs = std::filesystem;

void writeFile(const fs::path& path, const Bytes& bytes, fs::perms permissions) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    fs::permissions(path, permissions);
}

Bytes readWholeFile(const fs::path& path) {
    std::ifstream stream(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(stream), {});
}

TempFolder::TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "blockedit_test.XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::system_error(errno, std::generic_category());
    path_ = pattern;
    fs::permissions(path_, fs::perms(0755));
}

TempFolder::~TempFolder() { fs::remove_all(path_); }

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
    if (mounted_) ::umount2(mountPoint_.c_str(), MNT_DETACH);
}

bool ScratchTmpfs::remountReadOnly() const {
    return ::mount(nullptr, mountPoint_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

}  // namespace blockedit::test_support
