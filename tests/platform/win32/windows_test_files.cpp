// SPDX-License-Identifier: MIT
#include "platform/win32/windows_test_files.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <random>

#include "platform/win32/utf16.h"

namespace blockedit::platform::test_support {

// Gives the tests real files through Win32 calls, taking UTF-8 paths and converting them to UTF-16
// for the system. Text that does not convert becomes a name with question marks, which Windows
// allows in no file name. TempFolder and CurrentFolder undo their work in their destructors, so a
// CurrentFolder set to a TempFolder has to end first.
std::wstring wide(const std::string& utf8) { return utf16FromUtf8(utf8).value_or(L"?invalid?"); }
std::string narrow(const std::wstring& utf16) { return utf8FromUtf16(utf16).value_or("?invalid?"); }

// The prefix switches off path clean-up by Windows, so slashes and dot parts in the argument would
// be taken literally.
std::wstring longForm(const std::string& absolutePath) { return L"\\\\?\\" + wide(absolutePath); }

void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    const HANDLE file = ::CreateFileW(longForm(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << "cannot create " << path << ": " << ::GetLastError();
    DWORD written = 0;
    // An empty vector skips the write and leaves written at 0, which matches its size.
    const BOOL ok =
        bytes.empty() || ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    ::CloseHandle(file);
    ASSERT_TRUE(ok && written == bytes.size()) << "cannot write " << path;
}

std::vector<std::uint8_t> readWholeFile(const std::string& path) {
    const HANDLE file = ::CreateFileW(longForm(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        ADD_FAILURE() << "cannot open " << path << ": " << ::GetLastError();
        return {};
    }
    std::vector<std::uint8_t> bytes;
    std::array<std::uint8_t, 4096> chunk{};
    DWORD count = 0;
    // Success with a count of 0 is the end of the file: 5000 bytes arrive as 4096, 904 and then 0.
    while (::ReadFile(file, chunk.data(), chunk.size(), &count, nullptr) && count > 0) {
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + count);
    }
    ::CloseHandle(file);
    return bytes;
}

void makeFolder(const std::string& path) {
    ASSERT_TRUE(::CreateDirectoryW(longForm(path).c_str(), nullptr)) << "cannot create " << path;
}

// Works depth first, since RemoveDirectoryW takes only empty folders, and closes the search first
// because its open handle would hold the folder.
void removeTree(const std::wstring& longPath) {
    WIN32_FIND_DATAW found{};
    const HANDLE search = ::FindFirstFileW((longPath + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            if (name == L"." || name == L"..") continue;
            // The attributes are reset before deletion because DeleteFileW refuses read-only
            // files.
            const std::wstring child = longPath + L"\\" + name;
            ::SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
                removeTree(child);
            } else {
                ::DeleteFileW(child.c_str());
            }
        } while (::FindNextFileW(search, &found));
        ::FindClose(search);
    }
    ::RemoveDirectoryW(longPath.c_str());
}

TempFolder::TempFolder() {
    std::random_device random;
    char name[32];
    // Fits exactly: 15 characters of text, 16 hex digits and the NUL fill the 32 bytes.
    std::snprintf(name, sizeof name, "blockedit-test-%08x%08x", random(), random());
    std::string base = narrow(std::filesystem::temp_directory_path().wstring());
    while (!base.empty() && (base.back() == '\\' || base.back() == '/')) base.pop_back();
    std::replace(base.begin(), base.end(), '/', '\\');
    path_ = base + "\\" + name;
    makeFolder(path_);
}

TempFolder::~TempFolder() { removeTree(longForm(path_)); }

CurrentFolder::CurrentFolder(const std::string& folder) {
    const DWORD length = ::GetCurrentDirectoryW(0, nullptr);
    previous_.resize(length);
    // The first call counts the terminating NUL and this one does not, so C:\Work gives 8 and then
    // 7, and the resize drops the NUL.
    previous_.resize(::GetCurrentDirectoryW(length, previous_.data()));
    // EXPECT rather than ASSERT, whose return statement a constructor does not allow.
    EXPECT_TRUE(::SetCurrentDirectoryW(wide(folder).c_str()));
}

CurrentFolder::~CurrentFolder() { ::SetCurrentDirectoryW(previous_.c_str()); }

}  // namespace blockedit::platform::test_support
