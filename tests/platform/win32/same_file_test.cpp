// Whether two paths name one file, on real files in a fresh folder: one file however its path is
// written (separators, case, dots, a relative path, a long path, a hard link), and different or
// missing files, devices and invalid names are never the same.
#include "platform/win32/same_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "platform/win32/utf16.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace blockedit::platform {
namespace {

std::wstring wide(const std::string& utf8) { return utf16FromUtf8(utf8).value_or(L"?invalid?"); }
std::string narrow(const std::wstring& utf16) { return utf8FromUtf16(utf16).value_or("?invalid?"); }
std::wstring longForm(const std::string& absolutePath) { return L"\\\\?\\" + wide(absolutePath); }

void makeFile(const std::string& path) {
    const HANDLE file = ::CreateFileW(longForm(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << "cannot create " << path;
    DWORD written = 0;
    ::WriteFile(file, "level", 5, &written, nullptr);
    ::CloseHandle(file);
}

void makeFolder(const std::string& path) {
    ASSERT_TRUE(::CreateDirectoryW(longForm(path).c_str(), nullptr)) << "cannot create " << path;
}

void removeTree(const std::wstring& longPath) {
    WIN32_FIND_DATAW found{};
    const HANDLE search = ::FindFirstFileW((longPath + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            if (name == L"." || name == L"..") continue;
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

class SameFileTest : public ::testing::Test {
protected:
    SameFileTest() {
        std::random_device random;
        char name[32];
        std::snprintf(name, sizeof name, "blockedit-test-%08x%08x", random(), random());
        std::string base = narrow(std::filesystem::temp_directory_path().wstring());
        while (!base.empty() && (base.back() == '\\' || base.back() == '/')) base.pop_back();
        std::replace(base.begin(), base.end(), '/', '\\');
        folder = base + "\\" + name;
        makeFolder(folder);
        makeFile(folder + "\\Level.lvl");
        makeFile(folder + "\\other.lvl");
    }
    ~SameFileTest() override { removeTree(longForm(folder)); }

    std::string folder;  // UTF-8, `\` separators
};

TEST_F(SameFileTest, OneFileIsTheSameHoweverItIsWritten) {
    const std::string file = folder + "\\Level.lvl";
    std::string slashes = file;
    std::replace(slashes.begin(), slashes.end(), '\\', '/');
    std::string lower = file.substr(0, file.size() - 9) + "level.LVL";
    EXPECT_TRUE(namesSameFile(file, file));
    EXPECT_TRUE(namesSameFile(file, slashes));
    EXPECT_TRUE(namesSameFile(file, "\\\\?\\" + file));
    EXPECT_TRUE(namesSameFile(folder + "\\.\\sub\\..\\Level.lvl", file));
    EXPECT_TRUE(namesSameFile(file, lower));
}

TEST_F(SameFileTest, ARelativePathNamesTheSameFileAsTheAbsoluteOne) {
    std::wstring previous(::GetCurrentDirectoryW(0, nullptr), L'\0');
    previous.resize(::GetCurrentDirectoryW(static_cast<DWORD>(previous.size()), previous.data()));
    ASSERT_TRUE(::SetCurrentDirectoryW(wide(folder).c_str()));
    const bool same = namesSameFile("Level.lvl", folder + "\\Level.lvl");
    const bool different = namesSameFile("other.lvl", folder + "\\Level.lvl");
    ::SetCurrentDirectoryW(previous.c_str());
    EXPECT_TRUE(same);
    EXPECT_FALSE(different);
}

TEST_F(SameFileTest, AHardLinkIsTheSameFile) {
    if (!::CreateHardLinkW(longForm(folder + "\\link.lvl").c_str(), longForm(folder + "\\Level.lvl").c_str(),
                           nullptr)) {
        GTEST_SKIP() << "no hard links here: " << ::GetLastError();
    }
    EXPECT_TRUE(namesSameFile(folder + "\\link.lvl", folder + "\\Level.lvl"));
}

TEST_F(SameFileTest, DifferentFilesAreNotTheSame) {
    EXPECT_FALSE(namesSameFile(folder + "\\Level.lvl", folder + "\\other.lvl"));
    EXPECT_FALSE(namesSameFile(folder + "\\Level.lvl", folder));
}

TEST_F(SameFileTest, AFolderIsTheSameAsItself) {
    EXPECT_TRUE(namesSameFile(folder, folder + "\\"));
    EXPECT_TRUE(namesSameFile(folder, folder + "\\sub\\.."));
}

TEST_F(SameFileTest, MissingFilesDevicesAndBadNamesAreNeverTheSame) {
    const std::string file = folder + "\\Level.lvl";
    EXPECT_FALSE(namesSameFile(folder + "\\absent", folder + "\\absent"));
    EXPECT_FALSE(namesSameFile(file, folder + "\\absent"));
    EXPECT_FALSE(namesSameFile(folder + "\\absent", file));
    EXPECT_FALSE(namesSameFile("NUL", "NUL"));
    EXPECT_FALSE(namesSameFile("", ""));
    EXPECT_FALSE(namesSameFile(file + "\xFF", file + "\xFF"));
    EXPECT_FALSE(namesSameFile(file + std::string(1, '\0'), file));
}

TEST_F(SameFileTest, NonAsciiAndLongPathsWork) {
    std::string longFolder = folder;
    for (char letter = 'a'; longFolder.size() <= 320; ++letter) {
        longFolder += "\\" + std::string(40, letter);
        makeFolder(longFolder);
    }
    const std::string file = longFolder + "\\niveau \xC3\xA9 \xE6\x97\xA5 \xF0\x9F\x98\x80.lvl";
    makeFile(file);
    std::string slashes = file;
    std::replace(slashes.begin(), slashes.end(), '\\', '/');
    EXPECT_TRUE(namesSameFile(file, slashes));
    EXPECT_FALSE(namesSameFile(file, folder + "\\Level.lvl"));
}

}  // namespace
}  // namespace blockedit::platform
