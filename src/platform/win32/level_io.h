// SPDX-License-Identifier: MIT
// Win32 file access for level files: a bounded read of a file's start, and an atomic replace.
// Paths come in as UTF-8, with `\` or `/` separators. Failures come back as short reasons fit to
// end a sentence such as `Could not save "<path>": <reason>.`
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "platform/file_results.h"

namespace blockedit::platform {

// The Win32 calls whose failure tests must be able to force. Each behaves as its namesake
// (CreateFileW, GetFileType, GetFileSizeEx, ReadFile, WriteFile, FlushFileBuffers, CloseHandle,
// GetFileAttributesW, MoveFileExW, DeleteFileW, Sleep), with SetLastError on failure. Tests copy
// realSystemCalls() and replace one entry.
struct SystemCalls {
    std::function<HANDLE(LPCWSTR path, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES security, DWORD disposition,
                         DWORD flagsAndAttributes, HANDLE templateFile)>
        createFile;
    std::function<DWORD(HANDLE file)> getFileType;
    std::function<BOOL(HANDLE file, PLARGE_INTEGER size)> getFileSizeEx;
    std::function<BOOL(HANDLE file, LPVOID buffer, DWORD count, LPDWORD countRead, LPOVERLAPPED overlapped)> readFile;
    std::function<BOOL(HANDLE file, LPCVOID buffer, DWORD count, LPDWORD countWritten, LPOVERLAPPED overlapped)>
        writeFile;
    std::function<BOOL(HANDLE file)> flushFileBuffers;
    std::function<BOOL(HANDLE handle)> closeHandle;
    std::function<DWORD(LPCWSTR path)> getFileAttributes;
    std::function<BOOL(LPCWSTR from, LPCWSTR to, DWORD flags)> moveFileEx;
    std::function<BOOL(LPCWSTR path)> deleteFile;
    std::function<void(DWORD milliseconds)> sleep;  // between retries of a rename or a delete
};

// The real calls.
const SystemCalls& realSystemCalls();

// Fills `buffer` from the start of the disk file at `path`, reading no byte past the buffer's end
// however long the file is. A folder is refused before anything is opened; anything else that is
// not a disk file (a device such as NUL or CONIN$, a pipe, a console) is refused once opened and
// before it is read, so nothing here waits on a writer. A file shorter than the buffer fails with
// the count of bytes it holds.
ReadResult readFileStart(const std::string& path, std::span<std::uint8_t> buffer,
                         const SystemCalls& calls = realSystemCalls());

// Makes the file at `path` hold exactly `bytes`, all or nothing: the bytes go to a new temporary
// file in the same folder, which is flushed, closed and then moved over the target in one step.
// A read-only target, a folder and a device are refused before anything is written. An existing
// target keeps its hidden, system and not-indexed attributes; its security descriptor is not
// copied, so the new file gets the folder's inherited one (as a new file would). Unlike on POSIX,
// a target that is itself a symbolic link is replaced by the file rather than followed. On failure
// the target is left as it was and the temporary file is gone.
ReplaceResult replaceFile(const std::string& path, std::span<const std::uint8_t> bytes,
                          const SystemCalls& calls = realSystemCalls());

// --- Helpers, also for the other Win32 sources

struct WindowsPath {
    std::wstring path;    // what to hand to the W functions; empty when failure is set
    std::string failure;  // empty when the path converted
};

// A UTF-8 path as the W functions take it: `/` turned into `\`, then an absolute drive path
// (`C:\…`) given the `\\?\` prefix and a UNC path (`\\server\share\…`) the `\\?\UNC\` prefix,
// so that paths far beyond MAX_PATH work. Since the prefix turns off Windows' own normalisation,
// empty, `.` and `..` components of those paths are resolved here first (`..` stops at the drive
// or the share); a trailing separator is kept. Relative paths, rooted ones without a drive (`\x`),
// drive-relative ones (`C:x`) and paths already starting with `\\?\` or `\\.\` are left as they
// are. Fails for text that is not valid UTF-8 and for a NUL character, which would cut the path.
WindowsPath windowsPathFromUtf8(std::string_view path);

// FormatMessageW's text for a Win32 error code in UTF-8, without its trailing whitespace and final
// period, or "error N" when the system has none.
std::string windowsErrorText(DWORD error);

}  // namespace blockedit::platform
