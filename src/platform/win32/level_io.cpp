// SPDX-License-Identifier: MIT
// Bounded reads and atomic replaces of files, through a table of Win32 calls that tests replace.
#include "platform/win32/level_io.h"

#include <bcrypt.h>

#include <algorithm>
#include <cwctype>
#include <optional>
#include <vector>

#include "platform/win32/utf16.h"

namespace blockedit::platform {

namespace {

constexpr int maxTempNameAttempts = 8;  // a clash of 64 random bits means something else is wrong
// Between attempts at a rename or a delete that a virus scanner or an indexer, holding the file
// for a moment, can make fail: 10 + 20 + 40 + 80 + 160 = 310 ms in all before giving up.
constexpr DWORD firstRetryDelayMs = 10;
constexpr int maxRetries = 5;
// What the new file takes over from an existing target. A read-only target is refused, and every
// new file is marked for archiving anyway.
constexpr DWORD keptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
constexpr DWORD maxChunk = DWORD{1} << 30;  // per ReadFile or WriteFile call

std::string lastErrorText() { return windowsErrorText(::GetLastError()); }

std::string notDiskFileReason(DWORD type) {
    if (type == FILE_TYPE_PIPE) return "it is a named pipe, not a regular file";
    if (type == FILE_TYPE_CHAR) return "it is a device, not a regular file";
    return "it is not a regular file";
}

bool isSeparator(wchar_t c) { return c == L'\\'; }

bool isDriveLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

bool startsWith(std::wstring_view text, std::wstring_view start) { return text.substr(0, start.size()) == start; }

// `rest` with its empty and `.` components dropped and each `..` taking away the component before
// it, as Windows itself does for paths without the `\\?\` prefix.
std::wstring resolveDots(std::wstring_view rest) {
    std::vector<std::wstring_view> components;
    std::size_t start = 0;
    while (start <= rest.size()) {
        const std::size_t end = std::min(rest.find(L'\\', start), rest.size());
        const std::wstring_view component = rest.substr(start, end - start);
        if (component == L"..") {
            if (!components.empty()) components.pop_back();
        } else if (!component.empty() && component != L".") {
            components.push_back(component);
        }
        start = end + 1;
    }
    std::wstring resolved;
    for (std::size_t i = 0; i < components.size(); ++i) {
        if (i > 0) resolved += L'\\';
        resolved += components[i];
    }
    if (!resolved.empty() && !rest.empty() && isSeparator(rest.back())) resolved += L'\\';
    return resolved;
}

// The path, still without a prefix, of the folder that holds `path`, ending in its separator; a
// drive-relative name keeps its drive; a bare name gives an empty string, the current folder.
std::wstring folderPrefixOf(const std::wstring& path) {
    const std::size_t separator = path.rfind(L'\\');
    if (separator != std::wstring::npos) return path.substr(0, separator + 1);
    if (path.size() >= 2 && path[1] == L':' && isDriveLetter(path[0])) return path.substr(0, 2);
    return {};
}

bool hasLongPathPrefix(const std::wstring& path) { return startsWith(path, L"\\\\?\\"); }

// A name that Windows maps to a device (NUL, CON, COM1, and in older versions also `nul.txt` in
// any folder), or a path in the device namespace `\\.\`. Prefixed paths are taken literally, so
// for them no device name is special.
bool namesADevice(const std::wstring& path) {
    if (hasLongPathPrefix(path)) return false;
    if (startsWith(path, L"\\\\.\\")) return true;
    const DWORD length = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (length == 0) return false;
    std::wstring full(length, L'\0');
    const DWORD written = ::GetFullPathNameW(path.c_str(), length, full.data(), nullptr);
    if (written == 0 || written >= length) return false;
    return startsWith(full, L"\\\\.\\");
}

ReadResult readOpenedFile(HANDLE file, std::span<std::uint8_t> buffer, const SystemCalls& calls) {
    const DWORD type = calls.getFileType(file);
    if (type == FILE_TYPE_UNKNOWN && ::GetLastError() != NO_ERROR) return {0, lastErrorText(), 0};
    if (type != FILE_TYPE_DISK) return {0, notDiskFileReason(type), 0};

    LARGE_INTEGER size{};
    if (!calls.getFileSizeEx(file, &size)) return {0, lastErrorText(), 0};
    const auto fileSize = static_cast<std::uint64_t>(size.QuadPart);

    std::size_t filled = 0;
    while (filled < buffer.size()) {
        const auto wanted = static_cast<DWORD>(std::min<std::size_t>(buffer.size() - filled, maxChunk));
        DWORD count = 0;
        if (!calls.readFile(file, buffer.data() + filled, wanted, &count, nullptr)) {
            return {filled, lastErrorText(), fileSize};
        }
        if (count == 0) return {filled, shortFileReason(filled, buffer.size()), fileSize};
        filled += std::min<std::size_t>(count, wanted);
    }
    return {filled, {}, fileSize};
}

std::optional<std::uint64_t> randomNumber() {
    std::uint64_t random = 0;
    const NTSTATUS status =
        ::BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(&random), sizeof random, BCRYPT_USE_SYSTEM_PREFERRED_RNG);
    if (status < 0) return std::nullopt;  // !NT_SUCCESS
    return random;
}

struct TempFile {
    HANDLE handle = INVALID_HANDLE_VALUE;
    std::wstring path;
    std::string failure;  // empty when handle is open
};

// A new file with an unguessable name in the folder `folderPrefix` names, created exclusively so
// nothing else's is reused. No FILE_ATTRIBUTE_TEMPORARY: the file becomes the target, and the
// attribute would stay with it.
TempFile createTempFile(const std::wstring& folderPrefix, DWORD attributes, const SystemCalls& calls) {
    for (int attempt = 0; attempt < maxTempNameAttempts; ++attempt) {
        const std::optional<std::uint64_t> random = randomNumber();
        if (!random) return {INVALID_HANDLE_VALUE, {}, "cannot make a name for a temporary file"};
        constexpr wchar_t hexDigits[] = L"0123456789abcdef";
        std::wstring name = folderPrefix + L".level-";
        for (int shift = 60; shift >= 0; shift -= 4) name += hexDigits[(*random >> shift) & 0xf];
        name += L".tmp";

        const HANDLE handle =
            calls.createFile(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, attributes, nullptr);
        if (handle != INVALID_HANDLE_VALUE) return {handle, name, {}};
        const DWORD error = ::GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
            return {
                INVALID_HANDLE_VALUE, {}, "cannot create a temporary file in its folder: " + windowsErrorText(error)};
        }
    }
    return {INVALID_HANDLE_VALUE,
            {},
            "cannot create a temporary file in its folder: " + windowsErrorText(ERROR_FILE_EXISTS)};
}

// Goes on after short writes; a write that takes no byte at all is a failure.
std::string writeAll(HANDLE file, std::span<const std::uint8_t> bytes, const SystemCalls& calls) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const auto wanted = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - written, maxChunk));
        DWORD count = 0;
        if (!calls.writeFile(file, bytes.data() + written, wanted, &count, nullptr)) return lastErrorText();
        if (count == 0) return "the device took no more bytes";
        if (count > wanted) return "the system reported more bytes written than were given";
        written += count;
    }
    return {};
}

bool isTransientError(DWORD error) { return error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION; }

// Runs `attempt` until it succeeds, fails for a reason other than a file held open for a moment,
// or has been retried enough. Returns 0 on success, else the last error.
DWORD withRetries(const std::function<BOOL()>& attempt, const SystemCalls& calls) {
    DWORD delay = firstRetryDelayMs;
    for (int retry = 0;; ++retry) {
        if (attempt()) return NO_ERROR;
        const DWORD error = ::GetLastError();
        if (!isTransientError(error) || retry == maxRetries) return error == NO_ERROR ? ERROR_GEN_FAILURE : error;
        calls.sleep(delay);
        delay *= 2;
    }
}

// Why the move over an existing target failed for good: a program holding the target open
// without allowing its deletion is named as such, since Windows calls it just "access denied".
std::string moveFailureReason(DWORD error, const std::wstring& target, bool targetExists, const SystemCalls& calls) {
    if (isTransientError(error) && targetExists) {
        const HANDLE probe =
            calls.createFile(target.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (probe != INVALID_HANDLE_VALUE) {
            calls.closeHandle(probe);
        } else if (::GetLastError() == ERROR_SHARING_VIOLATION) {
            return "another program is using the file";
        }
    }
    return windowsErrorText(error);
}

// Puts the temporary file in the target's place. MoveFileExW and not ReplaceFileW: ReplaceFileW
// fails when the target does not exist yet, and it is not one atomic step (it moves the target
// aside and then the new file in; ERROR_UNABLE_TO_MOVE_REPLACEMENT_2 leaves no file under the
// name at all), while MoveFileExW with MOVEFILE_REPLACE_EXISTING is one rename on one volume.
// What ReplaceFileW would add, the old file's security descriptor and streams, is not worth that.
// MOVEFILE_WRITE_THROUGH asks for the move to reach the disk before the call returns; Windows
// promises that only for a move that copies, which never happens here (no COPY_ALLOWED).
std::string moveIntoPlace(const std::wstring& temp, const std::wstring& target, bool targetExists,
                          const SystemCalls& calls) {
    const DWORD error = withRetries(
        [&] {
            return calls.moveFileEx(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
        },
        calls);
    if (error == NO_ERROR) return {};
    return moveFailureReason(error, target, targetExists, calls);
}

}  // namespace

WindowsPath windowsPathFromUtf8(std::string_view path) {
    std::optional<std::wstring> converted = utf16FromUtf8(path);
    if (!converted) return {{}, "the file name is not valid UTF-8"};
    std::wstring& wide = *converted;
    if (wide.find(L'\0') != std::wstring::npos) return {{}, "the file name contains a NUL character"};
    std::replace(wide.begin(), wide.end(), L'/', L'\\');

    if (startsWith(wide, L"\\\\?\\") || startsWith(wide, L"\\\\.\\")) return {wide, {}};
    if (wide.size() >= 3 && isDriveLetter(wide[0]) && wide[1] == L':' && isSeparator(wide[2])) {
        return {L"\\\\?\\" + wide.substr(0, 3) + resolveDots(std::wstring_view(wide).substr(3)), {}};
    }
    if (startsWith(wide, L"\\\\")) {
        // \\server\share\rest: `..` in the rest stops at the share.
        const std::wstring_view unc = std::wstring_view(wide).substr(2);
        std::size_t rootEnd = unc.find(L'\\');
        if (rootEnd != std::wstring_view::npos) rootEnd = unc.find(L'\\', rootEnd + 1);
        if (rootEnd == std::wstring_view::npos) return {L"\\\\?\\UNC\\" + std::wstring(unc), {}};
        return {L"\\\\?\\UNC\\" + std::wstring(unc.substr(0, rootEnd + 1)) + resolveDots(unc.substr(rootEnd + 1)), {}};
    }
    return {wide, {}};
}

std::string windowsErrorText(DWORD error) {
    LPWSTR buffer = nullptr;
    const DWORD length =
        ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER,
                         nullptr, error, 0, reinterpret_cast<LPWSTR>(&buffer), 0, nullptr);
    std::wstring message;
    if (length > 0 && buffer != nullptr) message.assign(buffer, length);
    if (buffer != nullptr) ::LocalFree(buffer);

    while (!message.empty() && std::iswspace(message.back())) message.pop_back();
    if (!message.empty() && message.back() == L'.') message.pop_back();
    while (!message.empty() && std::iswspace(message.back())) message.pop_back();
    const std::optional<std::string> text = utf8FromUtf16(message);
    if (!text || text->empty()) return "error " + std::to_string(error);
    return *text;
}

const SystemCalls& realSystemCalls() {
    static const SystemCalls calls{
        .createFile =
            [](LPCWSTR path, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES security, DWORD disposition,
               DWORD flagsAndAttributes, HANDLE templateFile) {
                return ::CreateFileW(path, access, shareMode, security, disposition, flagsAndAttributes, templateFile);
            },
        .getFileType = [](HANDLE file) { return ::GetFileType(file); },
        .getFileSizeEx = [](HANDLE file, PLARGE_INTEGER size) { return ::GetFileSizeEx(file, size); },
        .readFile = [](HANDLE file, LPVOID buffer, DWORD count, LPDWORD countRead,
                       LPOVERLAPPED overlapped) { return ::ReadFile(file, buffer, count, countRead, overlapped); },
        .writeFile = [](HANDLE file, LPCVOID buffer, DWORD count, LPDWORD countWritten,
                        LPOVERLAPPED overlapped) { return ::WriteFile(file, buffer, count, countWritten, overlapped); },
        .flushFileBuffers = [](HANDLE file) { return ::FlushFileBuffers(file); },
        .closeHandle = [](HANDLE handle) { return ::CloseHandle(handle); },
        .getFileAttributes = [](LPCWSTR path) { return ::GetFileAttributesW(path); },
        .moveFileEx = [](LPCWSTR from, LPCWSTR to, DWORD flags) { return ::MoveFileExW(from, to, flags); },
        .deleteFile = [](LPCWSTR path) { return ::DeleteFileW(path); },
        .sleep = [](DWORD milliseconds) { ::Sleep(milliseconds); },
    };
    return calls;
}

ReadResult readFileStart(const std::string& path, std::span<std::uint8_t> buffer, const SystemCalls& calls) {
    const WindowsPath windowsPath = windowsPathFromUtf8(path);
    if (!windowsPath.failure.empty()) return {0, windowsPath.failure, 0};
    const std::wstring& name = windowsPath.path;

    // A folder opens only with FILE_FLAG_BACKUP_SEMANTICS, which is not asked for, so it is
    // recognised by its attributes: before opening, and again when the open was refused, in case
    // the path became a folder in between. Failing to read the attributes is left to the open.
    const auto isFolder = [&] {
        const DWORD attributes = calls.getFileAttributes(name.c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    };
    if (isFolder()) return {0, "it is a folder", 0};

    // Opening neither waits nor reads: a device or a pipe is refused by its type before ReadFile.
    // SECURITY_ANONYMOUS: should the path name a pipe, its server cannot act as this user.
    const HANDLE file =
        calls.createFile(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | SECURITY_SQOS_PRESENT | SECURITY_ANONYMOUS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_ACCESS_DENIED && isFolder()) return {0, "it is a folder", 0};
        return {0, windowsErrorText(error), 0};
    }
    ReadResult result = readOpenedFile(file, buffer, calls);
    calls.closeHandle(file);  // nothing was written, so a failing close loses nothing
    return result;
}

ReplaceResult replaceFile(const std::string& path, std::span<const std::uint8_t> bytes, const SystemCalls& calls) {
    if (path.empty()) return {"no file name was given"};
    const WindowsPath windowsPath = windowsPathFromUtf8(path);
    if (!windowsPath.failure.empty()) return {windowsPath.failure};
    const std::wstring& target = windowsPath.path;
    if (namesADevice(target)) return {"it is a device, not a regular file"};

    // Refused here, before anything is written: Windows refuses to move a file over a read-only
    // one, but Wine does not, and the all-or-nothing promise should not depend on which runs.
    const DWORD attributes = calls.getFileAttributes(target.c_str());
    bool targetExists = true;
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = ::GetLastError();
        // A missing folder is left to the temporary file's creation, which names it.
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) return {windowsErrorText(error)};
        targetExists = false;
    } else if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return {"it is a folder"};
    } else if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        return {"the file is read-only"};
    }
    const DWORD newAttributes =
        targetExists && (attributes & keptAttributes) != 0 ? attributes & keptAttributes : FILE_ATTRIBUTE_NORMAL;

    const TempFile temp = createTempFile(folderPrefixOf(target), newAttributes, calls);
    if (temp.handle == INVALID_HANDLE_VALUE) return {temp.failure};

    std::string failure = writeAll(temp.handle, bytes, calls);
    if (failure.empty() && !calls.flushFileBuffers(temp.handle)) failure = lastErrorText();
    // A failed write can also show only when the file is closed.
    if (!calls.closeHandle(temp.handle) && failure.empty()) failure = lastErrorText();
    if (failure.empty()) failure = moveIntoPlace(temp.path, target, targetExists, calls);
    if (!failure.empty()) {
        // Retried like the move: a scanner may be looking at the new file.
        withRetries([&] { return calls.deleteFile(temp.path.c_str()); }, calls);
        return {failure};
    }
    return {};
}

}  // namespace blockedit::platform
