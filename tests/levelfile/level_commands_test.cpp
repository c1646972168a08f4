// The L and S commands on a fake platform over real files: what reaches the disk and the grid,
// with the dialog answered, cancelled or failing, and with files that cannot be used.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <tuple>
#include <vector>

#include "editor/block.h"
#include "editor/block_descriptor.h"
#include "editor/editor.h"
#include "levelfile/level_commands.h"
#include "support/fake_platform.h"
#include "support/placed_blocks.h"
#include "support/scratch_files.h"

namespace blockedit::levelfile {
namespace {

namespace fs = std::filesystem;
using editor::TBlock;
using editor::TBlockDescriptor;
using test_support::Bytes;
using test_support::place;
using test_support::placed;
using test_support::Placed;

constexpr int keyL = 76, keyS = 83;

Bytes emptyLevel() {
    Bytes bytes(564, 0);
    bytes[0] = 3;
    return bytes;
}

// A level whose cells hold `codes` at (column, row), everything else empty.
Bytes levelWith(const std::vector<Placed>& codes) {
    Bytes bytes = emptyLevel();
    for (const auto& [code, column, row] : codes) bytes[4 + 4 * (14 * row + column)] = static_cast<std::uint8_t>(code);
    return bytes;
}

class LevelCommandsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(editor::startUp(platform, state)); }
    void TearDown() override { editor::shutDown(state); }

    std::string pathOf(const std::string& name) const { return (folder.path() / name).string(); }
    void answerDialog(const std::string& path) { platform.dialogAnswers.push_back({path, {}}); }
    Bytes saveToFile(const std::string& name) {
        answerDialog(pathOf(name));
        saveLevel(platform);
        return test_support::readWholeFile(pathOf(name));
    }
    void loadFile(const std::string& name, const Bytes& contents) {
        test_support::writeFile(pathOf(name), contents);
        answerDialog(pathOf(name));
        loadLevel(platform);
    }

    test_support::TempFolder folder;
    test_support::FakePlatform platform;
    editor::EditorState state;
};

TEST_F(LevelCommandsTest, AnEmptyGridSavesAsTheHeaderAndZerosAndLoadsAsEmpty) {
    EXPECT_EQ(saveToFile("empty.lvl"), emptyLevel());
    place({{10, 3, 3}});
    loadFile("empty.lvl", emptyLevel());
    EXPECT_TRUE(placed().empty());
    EXPECT_TRUE(platform.shownMessages.empty());
}

TEST_F(LevelCommandsTest, BothDialogsAreTitledAndOfferEveryFileFromTheSystemsFolder) {
    saveLevel(platform);
    loadLevel(platform);
    ASSERT_EQ(platform.shownDialogs.size(), 2u);
    for (const test_support::ShownDialog& dialog : platform.shownDialogs) {
        EXPECT_EQ(dialog.title, "Select level:");
        EXPECT_EQ(dialog.extensions, "");
        EXPECT_EQ(dialog.initialPath, "");
    }
    EXPECT_TRUE(platform.shownDialogs[0].save);
    EXPECT_FALSE(platform.shownDialogs[1].save);
}

TEST_F(LevelCommandsTest, ARoundTripGivesTheSameBlocksInRowMajorOrder) {
    const std::vector<Placed> blocks{{59, 5, 6}, {10, 13, 9}, {69, 0, 3}, {200, 12, 0}, {79, 13, 0}, {54, 0, 0}};
    place(blocks);
    saveToFile("level");
    TBlock::blockList.clear();
    loadFile("level", test_support::readWholeFile(pathOf("level")));
    EXPECT_EQ(placed(), (std::vector<Placed>{{54, 0, 0}, {200, 12, 0}, {79, 13, 0}, {69, 0, 3}, {59, 5, 6}, {10, 13, 9}}));
}

TEST_F(LevelCommandsTest, OnlyTheAnchorCellOfABlockHoldsItsCode) {
    place({{59, 0, 0}});
    const Bytes saved = saveToFile("level");
    EXPECT_EQ(saved[4], 59);
    for (std::size_t offset : {8, 12, 60, 64, 68, 116, 120, 124}) EXPECT_EQ(saved[offset], 0) << offset;
}

TEST_F(LevelCommandsTest, AliasesLoadAsTheirKindsAndUnknownCodesAreDropped) {
    loadFile("aliases", levelWith({{53, 0, 0}, {62, 3, 0}, {63, 6, 0}, {72, 0, 3}, {73, 2, 3}, {1, 5, 5}, {255, 9, 9}}));
    EXPECT_EQ(saveToFile("saved"), levelWith({{54, 0, 0}, {51, 3, 0}, {55, 6, 0}, {52, 0, 3}, {56, 2, 3}}));
}

TEST_F(LevelCommandsTest, ALaterCellInFileOrderEvictsAnEarlierBlockItOverlaps) {
    const struct {
        const char* name;
        std::vector<Placed> file;
        std::vector<Placed> loaded;
    } cases[] = {
        {"1x1 inside a 3x3", {{59, 0, 0}, {10, 1, 1}}, {{10, 1, 1}}},
        {"1x1 on a 4x1", {{64, 0, 0}, {10, 2, 0}}, {{10, 2, 0}}},
        {"9x1 past the right edge", {{69, 13, 4}}, {{69, 13, 4}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        loadFile("overlaps", levelWith(c.file));
        EXPECT_EQ(placed(), c.loaded);
        EXPECT_EQ(saveToFile("resaved"), levelWith(c.loaded));
    }
}

TEST_F(LevelCommandsTest, TheHeaderPaddingAndTrailingBytesMakeNoDifference) {
    Bytes noisy = levelWith({{10, 4, 2}, {120, 13, 9}});
    for (std::size_t i = 0; i < noisy.size(); ++i) {
        if (i < 4 || (i - 4) % 4 != 0) noisy[i] = static_cast<std::uint8_t>(0xA5 + i);
    }
    noisy.insert(noisy.end(), 1000, 0x59);
    loadFile("noisy", noisy);
    EXPECT_EQ(placed(), (std::vector<Placed>{{10, 4, 2}, {120, 13, 9}}));
}

TEST_F(LevelCommandsTest, SavingOverALongerFileLeavesExactlyTheLevel) {
    test_support::writeFile(pathOf("long"), Bytes(4096, 0x77));
    place({{10, 1, 1}});
    EXPECT_EQ(saveToFile("long"), levelWith({{10, 1, 1}}));
}

TEST_F(LevelCommandsTest, CancellingChangesNothingShowsNothingAndKeepsTheKeys) {
    place({{10, 1, 1}});
    platform.pressKey('W');
    loadLevel(platform);
    saveLevel(platform);
    EXPECT_EQ(placed(), (std::vector<Placed>{{10, 1, 1}}));
    EXPECT_TRUE(fs::is_empty(folder.path()));
    EXPECT_TRUE(platform.shownMessages.empty());
    EXPECT_TRUE(platform.isKeyHeld('W'));
}

TEST_F(LevelCommandsTest, ACompletedCommandForgetsTheKeyboard) {
    platform.pressKey('W');
    saveToFile("level");
    EXPECT_FALSE(platform.isKeyHeld('W'));
    platform.pressKey('Q');
    loadFile("level", emptyLevel());
    EXPECT_FALSE(platform.isKeyHeld('Q'));
}

TEST_F(LevelCommandsTest, AFileThatCannotBeLoadedLeavesTheGridAndSaysWhy) {
    const struct {
        const char* name;
        std::function<std::string(const fs::path& folder)> makePath;
        const char* reason;
    } cases[] = {
        {"missing", [](const fs::path& f) { return (f / "missing").string(); }, "No such file or directory"},
        {"folder", [](const fs::path& f) { fs::create_directory(f / "sub"); return (f / "sub").string(); },
         "it is a folder"},
        {"named pipe", [](const fs::path& f) { ::mkfifo((f / "pipe").c_str(), 0644); return (f / "pipe").string(); },
         "named pipe"},
        {"empty file", [](const fs::path& f) { test_support::writeFile(f / "empty", {}); return (f / "empty").string(); },
         "the file is empty"},
        {"563 bytes", [](const fs::path& f) { test_support::writeFile(f / "short", Bytes(563, 10)); return (f / "short").string(); },
         "563"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TBlock::blockList.clear();
        platform.shownMessages.clear();
        place({{59, 0, 0}, {10, 13, 9}});
        platform.pressKey('W');
        const std::string path = c.makePath(folder.path());
        answerDialog(path);
        loadLevel(platform);
        EXPECT_EQ(placed(), (std::vector<Placed>{{59, 0, 0}, {10, 13, 9}}));
        ASSERT_EQ(platform.shownMessages.size(), 1u);
        EXPECT_EQ(platform.shownMessages[0].title, "Level not loaded");
        EXPECT_NE(platform.shownMessages[0].text.find("\"" + path + "\""), std::string::npos)
            << platform.shownMessages[0].text;
        EXPECT_NE(platform.shownMessages[0].text.find(c.reason), std::string::npos) << platform.shownMessages[0].text;
        EXPECT_FALSE(platform.isKeyHeld('W'));
        platform.releaseKey('W');
    }
}

// A system call that fails with `error` from its `failAt`-th call on.
template <typename Signature>
std::function<Signature> failingFrom(std::function<Signature> real, int failAt, int error) {
    auto calls = std::make_shared<int>(0);
    return [=](auto... arguments) {
        if (++*calls >= failAt) {
            errno = error;
            return static_cast<decltype(real(arguments...))>(-1);
        }
        return real(arguments...);
    };
}

TEST_F(LevelCommandsTest, AFailedSaveLeavesTheOldFileAndNoTemporaryFileAndSaysWhy) {
    const Bytes good = levelWith({{10, 0, 0}});
    const struct {
        const char* name;
        std::function<void(platform::SystemCalls&)> inject;
        const char* reason;
    } cases[] = {
        {"no permission", [](platform::SystemCalls& c) { c.open = failingFrom(c.open, 1, EACCES); }, "Permission denied"},
        {"a write failing midway",
         [](platform::SystemCalls& c) {
             auto real = c.write;
             c.write = [real](int fd, const void* data, std::size_t count) -> ssize_t {
                 if (count > 100) return real(fd, data, 100);
                 errno = EIO;
                 return -1;
             };
         },
         "Input/output error"},
        {"a failing sync", [](platform::SystemCalls& c) { c.fsync = failingFrom(c.fsync, 1, EIO); }, "Input/output error"},
        {"a failing close", [](platform::SystemCalls& c) { c.close = failingFrom(c.close, 1, ENOSPC); },
         "No space left on device"},
    };
    place({{59, 3, 3}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::writeFile(pathOf("good"), good);
        platform.systemCalls = platform::realSystemCalls();
        c.inject(platform.systemCalls);
        platform.shownMessages.clear();
        answerDialog(pathOf("good"));
        saveLevel(platform);
        EXPECT_EQ(test_support::readWholeFile(pathOf("good")), good);
        EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), {}), 1);
        EXPECT_EQ(placed(), (std::vector<Placed>{{59, 3, 3}}));
        ASSERT_EQ(platform.shownMessages.size(), 1u);
        EXPECT_EQ(platform.shownMessages[0].title, "Level not saved");
        EXPECT_NE(platform.shownMessages[0].text.find(c.reason), std::string::npos) << platform.shownMessages[0].text;
    }
}

TEST_F(LevelCommandsTest, SavingOnAFullDiskOrAReadOnlyFolderLeavesTheOldFile) {
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "read-only" : "full");
        const fs::path mountPoint = folder.path() / (readOnly ? "readonly" : "full");
        test_support::ScratchTmpfs disk(mountPoint);
        if (!disk.skipReason().empty()) GTEST_SKIP() << disk.skipReason();
        const Bytes good = levelWith({{10, 0, 0}});
        test_support::writeFile(mountPoint / "good", good);
        if (readOnly) {
            ASSERT_TRUE(disk.remountReadOnly());
        } else {
            test_support::writeFile(mountPoint / "filler", Bytes(64 * 1024, 1));  // takes what space is left
        }
        place({{59, 3, 3}});
        platform.shownMessages.clear();
        answerDialog((mountPoint / "good").string());
        saveLevel(platform);
        EXPECT_EQ(test_support::readWholeFile(mountPoint / "good"), good);
        ASSERT_EQ(platform.shownMessages.size(), 1u);
        EXPECT_NE(platform.shownMessages[0].text.find(readOnly ? "Read-only file system" : "No space left on device"),
                  std::string::npos)
            << platform.shownMessages[0].text;
    }
}

TEST_F(LevelCommandsTest, AMessageShowsAPathThatIsNotUtf8Readably) {
    const std::string name = std::string("bad\xFF") + "\nname";
    answerDialog(pathOf(name));
    loadLevel(platform);
    ASSERT_EQ(platform.shownMessages.size(), 1u);
    EXPECT_NE(platform.shownMessages[0].text.find("bad\xEF\xBF\xBD\xEF\xBF\xBDname"), std::string::npos);
}

TEST_F(LevelCommandsTest, ADialogThatCannotBeShownIsReported) {
    platform.dialogAnswers.push_back({"", "GTK could not connect to the X display"});
    place({{10, 1, 1}});
    loadLevel(platform);
    EXPECT_EQ(placed(), (std::vector<Placed>{{10, 1, 1}}));
    ASSERT_EQ(platform.shownMessages.size(), 1u);
    EXPECT_NE(platform.shownMessages[0].text.find("GTK could not connect"), std::string::npos);
}

// L and S hit between two frames: the frame runs the load first.
class LevelKeysInOneFrame : public LevelCommandsTest {};

TEST_F(LevelKeysInOneFrame, ACompletedLoadClearsThePendingSave) {
    test_support::writeFile(pathOf("level"), emptyLevel());
    answerDialog(pathOf("level"));
    platform.tapKey(keyL);
    platform.tapKey(keyS);
    ASSERT_TRUE(editor::runFrame(platform, state));
    ASSERT_EQ(platform.shownDialogs.size(), 1u);
    ASSERT_TRUE(editor::runFrame(platform, state));
    EXPECT_EQ(platform.shownDialogs.size(), 1u);
}

TEST_F(LevelKeysInOneFrame, ACancelledLoadOpensTheSaveDialogInTheSameFrame) {
    platform.tapKey(keyL);
    platform.tapKey(keyS);
    ASSERT_TRUE(editor::runFrame(platform, state));
    ASSERT_EQ(platform.shownDialogs.size(), 2u);
    EXPECT_FALSE(platform.shownDialogs[0].save);
    EXPECT_TRUE(platform.shownDialogs[1].save);
}

}  // namespace
}  // namespace blockedit::levelfile
