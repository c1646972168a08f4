// SPDX-License-Identifier: MIT
// POSIX file access for level files: a bounded read of a file's start, and an atomic replace.
// Failures come back as short reasons fit to end a sentence such as
// `Could not save "<path>": <reason>.`
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "platform/file_results.h"

namespace blockedit::platform {

// The system calls whose failure tests must be able to force. Each behaves as its POSIX
// namesake: -1 with errno set on failure. Tests copy realSystemCalls() and replace one entry.
struct SystemCalls {
    std::function<int(const char* path, int flags, mode_t mode)> open;
    std::function<ssize_t(int fd, void* buffer, std::size_t count)> read;
    std::function<ssize_t(int fd, const void* buffer, std::size_t count)> write;
    std::function<int(int fd)> fsync;
    std::function<int(int fd, mode_t mode)> fchmod;
    std::function<int(int fd)> close;
    std::function<int(const char* from, const char* to)> rename;
    std::function<int(const char* path)> unlink;
};

// The real calls.
const SystemCalls& realSystemCalls();

// Fills `buffer` from the start of the regular file at `path`, reading no byte past the
// buffer's end however long the file is. Anything but a regular file (a folder, a named pipe,
// a device, a socket) is refused before it is opened, so nothing here can wait on a writer.
// A file shorter than the buffer fails with the count of bytes it holds.
ReadResult readFileStart(const std::string& path, std::span<std::uint8_t> buffer,
                         const SystemCalls& calls = realSystemCalls());

// Makes the file at `path` hold exactly `bytes`, all or nothing: the bytes go to a new temporary
// file in the same folder, which is synced and then renamed over the target. An existing target
// keeps its permission bits; a new one gets 0666 less the umask. When `path` is a symbolic link,
// the file it finally points to is replaced and the link stays. On failure the target is left as
// it was and the temporary file is gone. A failing sync of the folder after the rename is no
// failure, since the target holds the new bytes: it comes back as why a crash could undo that.
ReplaceResult replaceFile(const std::string& path, std::span<const std::uint8_t> bytes,
                          const SystemCalls& calls = realSystemCalls());

}  // namespace blockedit::platform
