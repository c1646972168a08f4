// SPDX-License-Identifier: MIT
// Bounded reads and atomic replaces of files, through a table of system calls that tests replace.
#include "platform/posix/level_io.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace blockedit::platform {

namespace {

constexpr int maxLinkHops = 40;         // as the kernel allows when it follows a path
constexpr int maxTempNameAttempts = 8;  // a clash of 64 random bits means something else is wrong
constexpr mode_t newFileMode = 0666;    // less the umask, which the kernel applies

std::string systemError(int error) { return std::generic_category().message(error); }

std::string notRegularReason(mode_t mode) {
    if (S_ISDIR(mode)) return "it is a folder";
    if (S_ISFIFO(mode)) return "it is a named pipe, not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device, not a regular file";
    return "it is not a regular file";
}

// "." for a bare name, "/" for a name at the root.
std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

ReadResult readOpenedFile(int fd, std::span<std::uint8_t> buffer, const SystemCalls& calls) {
    // Checked again on the open file: the path may have been replaced since it was looked at.
    struct stat status {};
    if (::fstat(fd, &status) != 0) return {0, systemError(errno), 0};
    if (!S_ISREG(status.st_mode)) return {0, notRegularReason(status.st_mode), 0};

    const auto fileSize = static_cast<std::uint64_t>(status.st_size);
    std::size_t filled = 0;
    while (filled < buffer.size()) {
        const ssize_t count = calls.read(fd, buffer.data() + filled, buffer.size() - filled);
        if (count < 0) {
            if (errno == EINTR) continue;
            return {filled, systemError(errno), fileSize};
        }
        if (count == 0) return {filled, shortFileReason(filled, buffer.size()), fileSize};
        filled += static_cast<std::size_t>(count);
    }
    return {filled, {}, fileSize};
}

// The file a path finally names once its symbolic links are followed, and what is there now.
struct Target {
    std::string path;
    bool exists = false;
    mode_t mode = 0;      // the file's type and permission bits when it exists
    std::string failure;  // empty when the path could be followed
};

Target findFinalTarget(std::string path) {
    for (int hop = 0; hop <= maxLinkHops; ++hop) {
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0) {
            const int error = errno;
            // A missing name is a new file; a dangling link creates the file it points to.
            if (error == ENOENT) return {path, false, 0, {}};
            return {path, false, 0, systemError(error)};
        }
        if (!S_ISLNK(status.st_mode)) return {path, true, status.st_mode, {}};

        std::error_code error;
        const std::string link = std::filesystem::read_symlink(path, error).native();
        if (error) return {path, false, 0, error.message()};
        path = link.starts_with('/') ? link : folderOf(path) + '/' + link;
    }
    return {path, false, 0, systemError(ELOOP)};
}

struct TempFile {
    int fd = -1;
    std::string path;
    std::string failure;  // empty when fd is open
};

// A new file with an unguessable name in `folder`, created exclusively so nothing else's is reused.
TempFile createTempFile(const std::string& folder, const SystemCalls& calls) {
    for (int attempt = 0; attempt < maxTempNameAttempts; ++attempt) {
        std::uint64_t random = 0;
        if (::getentropy(&random, sizeof random) != 0) {
            return {-1, {}, "cannot make a name for a temporary file: " + systemError(errno)};
        }
        constexpr char hexDigits[] = "0123456789abcdef";
        std::string name = folder + "/.level-";
        for (int shift = 60; shift >= 0; shift -= 4) name += hexDigits[(random >> shift) & 0xf];
        name += ".tmp";

        const int fd = calls.open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, newFileMode);
        if (fd >= 0) return {fd, name, {}};
        if (errno != EEXIST) {
            return {-1, {}, "cannot create a temporary file in its folder: " + systemError(errno)};
        }
    }
    return {-1, {}, "cannot create a temporary file in its folder: " + systemError(EEXIST)};
}

// Goes on after partial writes: a partial write caused by a full disk is followed by one that
// fails with the reason. A write that takes no byte at all is a failure too.
std::string writeAll(int fd, std::span<const std::uint8_t> bytes, const SystemCalls& calls) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t count = calls.write(fd, bytes.data() + written, bytes.size() - written);
        if (count < 0) {
            if (errno == EINTR) continue;
            return systemError(errno);
        }
        if (count == 0) return "the device took no more bytes";
        written += static_cast<std::size_t>(count);
    }
    return {};
}

std::string fillTempFile(int fd, std::span<const std::uint8_t> bytes, const Target& target, const SystemCalls& calls) {
    if (std::string failure = writeAll(fd, bytes, calls); !failure.empty()) return failure;
    if (target.exists && calls.fchmod(fd, target.mode & 07777) != 0) {
        return "cannot give the new file the old one's permissions: " + systemError(errno);
    }
    if (calls.fsync(fd) != 0) return systemError(errno);
    return {};
}

// Makes the rename itself survive a crash. Called after the target was replaced; returns why it
// may not, empty when it will.
std::string syncFolder(const std::string& folder, const SystemCalls& calls) {
    int error = 0;
    const int fd = calls.open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd < 0) {
        error = errno;
    } else {
        if (calls.fsync(fd) != 0) error = errno;
        calls.close(fd);
    }
    // EINVAL: the file system cannot sync a folder at all, so there is nothing more to do.
    if (error == 0 || error == EINVAL) return {};
    return "a crash could still undo it: syncing its folder failed: " + systemError(error);
}

}  // namespace

const SystemCalls& realSystemCalls() {
    static const SystemCalls calls{
        .open = [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); },
        .read = [](int fd, void* buffer, std::size_t count) { return ::read(fd, buffer, count); },
        .write = [](int fd, const void* buffer, std::size_t count) { return ::write(fd, buffer, count); },
        .fsync = [](int fd) { return ::fsync(fd); },
        .fchmod = [](int fd, mode_t mode) { return ::fchmod(fd, mode); },
        .close = [](int fd) { return ::close(fd); },
        .rename = [](const char* from, const char* to) { return ::rename(from, to); },
        .unlink = [](const char* path) { return ::unlink(path); },
    };
    return calls;
}

ReadResult readFileStart(const std::string& path, std::span<std::uint8_t> buffer, const SystemCalls& calls) {
    // Looked at before opening: opening a device can have effects of its own, and opening a
    // named pipe for reading would wait for a writer.
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return {0, systemError(errno), 0};
    if (!S_ISREG(status.st_mode)) return {0, notRegularReason(status.st_mode), 0};

    // O_NONBLOCK: should the path become a named pipe after the check, the open does not wait.
    const int fd = calls.open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
    if (fd < 0) return {0, systemError(errno), 0};
    ReadResult result = readOpenedFile(fd, buffer, calls);
    calls.close(fd);  // nothing was written, so a failing close loses nothing
    return result;
}

ReplaceResult replaceFile(const std::string& path, std::span<const std::uint8_t> bytes, const SystemCalls& calls) {
    if (path.empty()) return {"no file name was given"};
    const Target target = findFinalTarget(path);
    if (!target.failure.empty()) return {target.failure};
    if (target.exists && !S_ISREG(target.mode)) return {notRegularReason(target.mode)};

    const std::string folder = folderOf(target.path);
    const TempFile temp = createTempFile(folder, calls);
    if (temp.fd < 0) return {temp.failure};

    std::string failure = fillTempFile(temp.fd, bytes, target, calls);
    // Some file systems report a failed write only when the file is closed.
    if (calls.close(temp.fd) != 0 && failure.empty()) failure = systemError(errno);
    if (failure.empty() && calls.rename(temp.path.c_str(), target.path.c_str()) != 0) {
        failure = systemError(errno);
    }
    if (!failure.empty()) {
        calls.unlink(temp.path.c_str());
        return {failure};
    }
    ReplaceResult replaced;
    replaced.notDurable = syncFolder(folder, calls);
    return replaced;
}

}  // namespace blockedit::platform
