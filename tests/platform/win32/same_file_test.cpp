// SPDX-License-Identifier: MIT
// Whether two paths name one file, on real files in a fresh folder: one file however its path is
// written (separators, case, dots, a relative path, a long path, a hard link), and different or
// missing files, devices and invalid names are never the same.
#include "platform/win32/same_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/win32/windows_test_files.h"

#include <windows.h>

namespace blockedit::platform {
namespace {

using namespace test_support;

// Puts real files on disk and asks namesSameFile about pairs of paths. The fixture makes a new
// folder with two files for each test, and its TempFolder member removes everything when the test
// ends. Both files hold the same five bytes, so a comparison by content would match them and only
// identity can tell them apart.
void makeFile(const std::string& path) { writeFile(path, {'l', 'e', 'v', 'e', 'l'}); }

class SameFileTest : public ::testing::Test {
protected:
    SameFileTest() {
        makeFile(folder + "\\Level.lvl");
        makeFile(folder + "\\other.lvl");
    }

    TempFolder temp;
    // Bound to the string inside temp, so temp must stay declared above it: members are
    // initialised in declaration order.
    const std::string& folder = temp.path();
};

TEST_F(SameFileTest, OneFileIsTheSameHoweverItIsWritten) {
    const std::string file = folder + "\\Level.lvl";
    std::string slashes = file;
    std::replace(slashes.begin(), slashes.end(), '\\', '/');
    // The last 9 characters are "Level.lvl", so only the case of the name changes.
    std::string lower = file.substr(0, file.size() - 9) + "level.LVL";
    EXPECT_TRUE(namesSameFile(file, file));
    EXPECT_TRUE(namesSameFile(file, slashes));
    EXPECT_TRUE(namesSameFile(file, "\\\\?\\" + file));
    // Nothing creates sub, so the dots have to be resolved as text.
    EXPECT_TRUE(namesSameFile(folder + "\\.\\sub\\..\\Level.lvl", file));
    EXPECT_TRUE(namesSameFile(file, lower));
}

TEST_F(SameFileTest, ARelativePathNamesTheSameFileAsTheAbsoluteOne) {
    // Puts the old current folder back before the fixture removes this one; Windows does not
    // delete a folder that is a process's current one.
    const CurrentFolder inFolder(folder);
    const bool same = namesSameFile("Level.lvl", folder + "\\Level.lvl");
    const bool different = namesSameFile("other.lvl", folder + "\\Level.lvl");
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
    // Equal text is not enough: a path that leads to no file does not match even itself.
    EXPECT_FALSE(namesSameFile(folder + "\\absent", folder + "\\absent"));
    EXPECT_FALSE(namesSameFile(file, folder + "\\absent"));
    EXPECT_FALSE(namesSameFile(folder + "\\absent", file));
    EXPECT_FALSE(namesSameFile("NUL", "NUL"));
    EXPECT_FALSE(namesSameFile("", ""));
    EXPECT_FALSE(namesSameFile(file + "\xFF", file + "\xFF"));
    // Text cut at the NUL would name the existing file and match, so the whole string has to be
    // refused.
    EXPECT_FALSE(namesSameFile(file + std::string(1, '\0'), file));
}

TEST_F(SameFileTest, NonAsciiAndLongPathsWork) {
    std::string longFolder = folder;
    // Each pass adds 41 characters and makes one level, as CreateDirectoryW needs the parent to
    // exist; the path ends above 320, past the 260 of MAX_PATH.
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
