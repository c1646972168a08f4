// Files a level load must survive, loaded through L's command over real files: an unusable one
// leaves the grid as it was and says once which file and why, a usable one, however it is named,
// gives its level, and no load changes anything on disk or reads past the level's 564 bytes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "editor/block.h"
#include "editor/block_descriptor.h"
#include "editor/editor.h"
#include "levelfile/level_commands.h"
#include "levelfile/level_format.h"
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

constexpr unsigned hangLimitSeconds = 10;

Bytes levelBytes(const std::vector<Placed>& cells) {
    CellCodes codes{};
    for (const auto& [code, column, row] : cells) codes[gridColumns * row + column] = static_cast<std::uint8_t>(code);
    const auto bytes = encodeLevel(codes);
    return Bytes(bytes.begin(), bytes.end());
}

// What every usable file holds (an alias, a block past the right edge) and what it loads as.
const std::vector<Placed> storedCells{{69, 13, 0}, {53, 2, 3}, {120, 9, 9}};
const std::vector<Placed> storedLevel{{69, 13, 0}, {54, 2, 3}, {120, 9, 9}};
// The grid each load starts from.
const std::vector<Placed> gridBefore{{59, 0, 0}, {10, 13, 9}};

// Names a dialog may return that are no trouble to the file system.
const std::string nameWithSpaces = " a level  with spaces ";
const std::string nameWithNewline = "first line\nsecond line";
const std::string nameNotUtf8 = "caf\xE9 \xFF\xFE.lvl";

// Writes the stored level at `path`, cut or padded with 0xEE to `size` bytes.
std::string storedLevelAt(const fs::path& path, std::size_t size = levelFileSize) {
    Bytes bytes = levelBytes(storedCells);
    bytes.resize(size, 0xEE);
    test_support::writeFile(path, bytes);
    return path.string();
}

// A hash of the file's first 64 KiB: enough to see a change without reading a huge file whole.
std::size_t hashOfStart(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::string start(64 * 1024, '\0');
    file.read(start.data(), static_cast<std::streamsize>(start.size()));
    start.resize(static_cast<std::size_t>(file.gcount()));
    return std::hash<std::string>{}(start);
}

// One line per entry of the folder, links not followed: name, type, permissions and, for a
// regular file, its size, modification time and the hash of its start.
std::vector<std::string> folderState(const fs::path& folder) {
    std::vector<std::string> lines;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        const fs::file_status status = entry.symlink_status();
        std::string line = entry.path().filename().string() + " type " + std::to_string(int(status.type())) +
                           " perms " + std::to_string(int(status.permissions()));
        if (status.type() == fs::file_type::regular) {
            line += " size " + std::to_string(entry.file_size()) + " modified " +
                    std::to_string(entry.last_write_time().time_since_epoch().count()) + " hash " +
                    std::to_string(hashOfStart(entry.path()));
        }
        lines.push_back(line);
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

class LevelFileFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(editor::startUp(platform, state));
        place(gridBefore);
    }
    void TearDown() override { editor::shutDown(state); }

    std::vector<std::string> messageTexts() const {
        std::vector<std::string> texts;
        for (const test_support::ShownMessage& message : platform.shownMessages) texts.push_back(message.text);
        return texts;
    }

    test_support::TempFolder folder;
    test_support::FakePlatform platform;
    editor::EditorState state;
};

struct BadFile {
    const char* name;
    // Makes what the path names inside the test's folder and returns the path.
    std::function<std::string(const fs::path& folder)> makePath;
    std::string reason;  // empty: the file is usable and loads the stored level
    std::function<void(platform::SystemCalls&)> injectFault{};
};

void PrintTo(const BadFile& file, std::ostream* out) { *out << file.name; }

// Empty, 563-byte, folder and named-pipe files are rows of level_commands_test.cpp.
const BadFile badFiles[] = {
    {"Exactly564Bytes", [](const fs::path& f) { return storedLevelAt(f / "level"); }, ""},
    {"OneBytePast564", [](const fs::path& f) { return storedLevelAt(f / "level", levelFileSize + 1); }, ""},
    {"SparseGibibyte",
     [](const fs::path& f) {
         const std::string path = storedLevelAt(f / "level");
         fs::resize_file(path, std::uintmax_t{1} << 30);
         return path;
     },
     ""},
    {"DevZero", [](const fs::path&) { return std::string("/dev/zero"); }, "it is a device, not a regular file"},
    {"DevUrandom", [](const fs::path&) { return std::string("/dev/urandom"); }, "it is a device, not a regular file"},
    {"SymlinkLoop",
     [](const fs::path& f) {
         fs::create_symlink("b", f / "a");
         fs::create_symlink("a", f / "b");
         return (f / "a").string();
     },
     "Too many levels of symbolic links"},
    // Root reads whatever the permission bits say, so the refusal an ordinary user gets is injected.
    {"NoReadPermission",
     [](const fs::path& f) {
         const std::string path = storedLevelAt(f / "level");
         fs::permissions(path, fs::perms::none);
         return path;
     },
     "Permission denied",
     [](platform::SystemCalls& calls) {
         calls.open = [](const char*, int, mode_t) {
             errno = EACCES;
             return -1;
         };
     }},
    {"NameWithSpaces", [](const fs::path& f) { return storedLevelAt(f / nameWithSpaces); }, ""},
    {"NameWithNewline", [](const fs::path& f) { return storedLevelAt(f / nameWithNewline); }, ""},
    {"NameNotUtf8", [](const fs::path& f) { return storedLevelAt(f / nameNotUtf8); }, ""},
};

class BadLevelFileTest : public LevelFileFixture, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadLevelFileTest, LeavesTheGridAndTheDiskAsTheRulesSay) {
    const BadFile& file = GetParam();
    const std::string path = file.makePath(folder.path());
    if (file.injectFault) file.injectFault(platform.systemCalls);
    std::size_t bytesRead = 0;
    platform.systemCalls.read = [&, inner = platform.systemCalls.read](int fd, void* buffer, std::size_t count) {
        const ssize_t got = inner(fd, buffer, count);
        if (got > 0) bytesRead += static_cast<std::size_t>(got);
        return got;
    };
    const std::vector<std::string> diskBefore = folderState(folder.path());

    platform.dialogAnswers.push_back({path, {}});
    ::alarm(hangLimitSeconds);  // should the load wait on the file, the test dies instead of hanging
    loadLevel(platform);
    ::alarm(0);

    EXPECT_EQ(folderState(folder.path()), diskBefore);
    EXPECT_LE(bytesRead, levelFileSize);
    if (file.reason.empty()) {
        EXPECT_EQ(placed(), storedLevel);
        EXPECT_EQ(messageTexts(), std::vector<std::string>{});
    } else {
        EXPECT_EQ(placed(), gridBefore);
        const std::vector<std::string> texts = messageTexts();
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_NE(texts[0].find('"' + path + '"'), std::string::npos) << texts[0];
        EXPECT_NE(texts[0].find(file.reason), std::string::npos) << texts[0];
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, BadLevelFileTest, ::testing::ValuesIn(badFiles),
                         [](const ::testing::TestParamInfo<BadFile>& info) { return info.param.name; });

using SavingUnderOddNames = LevelFileFixture;

TEST_F(SavingUnderOddNames, TheFileAppearsUnderExactlyTheNamesBytes) {
    for (const std::string& name : {nameWithSpaces, nameWithNewline, nameNotUtf8}) {
        SCOPED_TRACE(::testing::PrintToString(name));
        platform.dialogAnswers.push_back({(folder.path() / name).string(), {}});
        saveLevel(platform);
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder.path())) {
            names.push_back(entry.path().filename().string());
        }
        EXPECT_EQ(names, std::vector<std::string>{name});
        EXPECT_EQ(test_support::readWholeFile(folder.path() / name), levelBytes(gridBefore));
        EXPECT_EQ(messageTexts(), std::vector<std::string>{});
        fs::remove(folder.path() / name);
    }
}

}  // namespace
}  // namespace blockedit::levelfile
