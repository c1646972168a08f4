// SPDX-License-Identifier: MIT
// The L and S commands on a fake platform over real files: the codes they hand back or write,
// with the dialog answered, cancelled or failing, and with files that cannot be used.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "levelfile/level_commands.h"
#include "levelfile/level_format.h"
#include "platform/posix/level_io.h"
#include "support/fake_platform.h"
#include "support/scratch_files.h"
#include "support/scratch_tmpfs.h"

namespace blockedit::levelfile {
namespace {

namespace fs = std::filesystem;
using test_support::Bytes;

// Runs loadLevel and saveLevel with a fake platform that records dialogs and messages, while the
// file work happens in a real scratch folder. A test queues a dialog answer, runs a command, then
// checks the outcome, the messages, the held keys and the bytes on disk; with no answer queued,
// the command ends as cancelled. Entries of the platform's system-call table can be replaced,
// which is how refusals and failing writes are produced. Loads of odd or unusable files are rows
// of one table, each compared with a snapshot of the folder taken before the load.
constexpr unsigned hangLimitSeconds = 10;

// Codes at (code, column, row); every other cell 0.
CellCodes codesWith(const std::vector<std::tuple<int, int, int>>& cells) {
    CellCodes codes{};
    // Cells are stored row by row: (53, 2, 3) lands at index 14 * 3 + 2 = 44. Nothing checks the
    // range, and a later entry for the same cell replaces an earlier one.
    for (const auto& [code, column, row] : cells) codes[gridColumns * row + column] = static_cast<std::uint8_t>(code);
    return codes;
}

Bytes bytesOf(const CellCodes& codes) {
    const auto bytes = encodeLevel(codes);
    return Bytes(bytes.begin(), bytes.end());
}

// What every usable file of the bad-file table holds: an alias, a block past the right edge and
// a code that names no kind, all handed back as stored.
const CellCodes storedCodes = codesWith({{69, 13, 0}, {53, 2, 3}, {1, 5, 5}, {120, 9, 9}});

// Names a dialog may return that are no trouble to the file system.
const std::string nameWithSpaces = " a level  with spaces ";
const std::string nameWithNewline = "first line\nsecond line";
// 0xE9 followed by a space is a broken UTF-8 sequence, and 0xFF and 0xFE never occur in UTF-8, so
// any step that converts the name would change or refuse it.
const std::string nameNotUtf8 = "caf\xE9 \xFF\xFE.lvl";

// Writes the stored level at `path`, cut or padded with 0xEE to `size` bytes.
std::string storedLevelAt(const fs::path& path, std::size_t size = levelFileSize) {
    Bytes bytes = bytesOf(storedCodes);
    // At 563 bytes only the last padding byte is lost, since the last code lies at offset 560: a
    // refusal is then about the size alone. At 565 one 0xEE follows the level, and at 0 the file
    // is empty.
    bytes.resize(size, 0xEE);
    test_support::writeFile(path, bytes);
    return path.string();
}

// A hash of the file's first 64 KiB: enough to see a change without reading a huge file whole.
std::size_t hashOfStart(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::string start(64 * 1024, '\0');
    file.read(start.data(), static_cast<std::streamsize>(start.size()));
    // A file shorter than the buffer ends the read early, so the string is cut to what arrived and
    // the unused zeros stay out of the hash. A file that cannot be opened gives the hash of an
    // empty string.
    start.resize(static_cast<std::size_t>(file.gcount()));
    return std::hash<std::string>{}(start);
}

// One line per entry of the folder, links not followed: name, type, permissions and, for a
// regular file, its size, modification time and the hash of its start.
std::vector<std::string> folderState(const fs::path& folder) {
    std::vector<std::string> lines;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        // Asking about the link itself lets a looping link be listed; following it would fail.
        const fs::file_status status = entry.symlink_status();
        std::string line = entry.path().filename().string() + " type " + std::to_string(int(status.type())) +
                           " perms " + std::to_string(int(status.permissions()));
        // Pipes, folders and links have no contents to hash here, and opening a pipe with no
        // writer would block the snapshot itself.
        if (status.type() == fs::file_type::regular) {
            line += " size " + std::to_string(entry.file_size()) + " modified " +
                    std::to_string(entry.last_write_time().time_since_epoch().count()) + " hash " +
                    std::to_string(hashOfStart(entry.path()));
        }
        lines.push_back(line);
    }
    // Directory iteration has no fixed order, so two snapshots can only be compared once sorted.
    std::sort(lines.begin(), lines.end());
    return lines;
}

// Each test gets its own empty folder and its own fake platform, so queued answers, recorded
// messages, held keys and replaced system calls do not carry over between tests or table rows.
class LevelCommandsTest : public ::testing::Test {
protected:
    std::string pathOf(const std::string& name) const { return (folder.path() / name).string(); }
    // Queues one answer, so it must come before the command that is to use it. The second member
    // is the dialog's own failure text, left empty for a dialog that works.
    void answerDialog(const std::string& path) { platform.dialogAnswers.push_back({path, {}}); }
    LoadOutcome load() { return loadLevel(platform, platform); }
    SaveOutcome save(const CellCodes& codes) { return saveLevel(platform, platform, codes); }
    // Returns the bytes found on disk instead of trusting the outcome alone. The check is an
    // EXPECT because GoogleTest's ASSERT macros only work in functions that return void, so the
    // read goes ahead even after a failed save.
    Bytes saveToFile(const std::string& name, const CellCodes& codes) {
        answerDialog(pathOf(name));
        EXPECT_EQ(save(codes).result, CommandResult::done);
        return test_support::readWholeFile(pathOf(name));
    }
    LoadOutcome loadFile(const std::string& name, const Bytes& contents) {
        test_support::writeFile(pathOf(name), contents);
        answerDialog(pathOf(name));
        return load();
    }
    // Comparing the texts with an empty list, instead of only counting them, makes a failing test
    // print what was said.
    std::vector<std::string> messageTexts() const {
        std::vector<std::string> texts;
        for (const test_support::ShownMessage& message : platform.shownMessages) texts.push_back(message.text);
        return texts;
    }

    test_support::TempFolder folder;
    test_support::FakePlatform platform;
};

TEST_F(LevelCommandsTest, CodesRoundTripThroughAFileAsStored) {
    // An empty grid still gives a full 564-byte file, and the name is used as answered, with or
    // without an extension.
    EXPECT_EQ(saveToFile("empty.lvl", {}), bytesOf({}));
    const Bytes saved = saveToFile("level", storedCodes);
    EXPECT_EQ(saved, bytesOf(storedCodes));
    answerDialog(pathOf("level"));
    const LoadOutcome loaded = load();
    EXPECT_EQ(loaded.result, CommandResult::done);
    EXPECT_EQ(loaded.path, pathOf("level"));
    EXPECT_EQ(loaded.codes, storedCodes);
    EXPECT_TRUE(platform.shownMessages.empty());
}

// No answers are queued, so both commands are cancelled, but the fake has recorded what each
// dialog was asked to show. Saving goes first, which is why entry 0 is the save dialog.
TEST_F(LevelCommandsTest, BothDialogsAreTitledAndOfferEveryFileFromTheSystemsFolder) {
    save({});
    load();
    ASSERT_EQ(platform.shownDialogs.size(), 2u);
    for (const test_support::ShownDialog& dialog : platform.shownDialogs) {
        EXPECT_EQ(dialog.title, "Select level:");
        EXPECT_EQ(dialog.extensions, "");
        EXPECT_EQ(dialog.initialPath, "");
    }
    EXPECT_TRUE(platform.shownDialogs[0].save);
    EXPECT_FALSE(platform.shownDialogs[1].save);
}

TEST_F(LevelCommandsTest, TheHeaderPaddingAndTrailingBytesMakeNoDifference) {
    Bytes noisy = bytesOf(codesWith({{10, 4, 2}, {120, 13, 9}}));
    for (std::size_t i = 0; i < noisy.size(); ++i) {
        // Offsets 4, 8, 12 and so on hold the codes and are left alone; the header and the three
        // bytes after each code are overwritten, offset 5 for example with 0xAA.
        if (i < 4 || (i - 4) % 4 != 0) noisy[i] = static_cast<std::uint8_t>(0xA5 + i);
    }
    noisy.insert(noisy.end(), 1000, 0x59);
    EXPECT_EQ(loadFile("noisy", noisy).codes, codesWith({{10, 4, 2}, {120, 13, 9}}));
}

// The old file is 4096 bytes long, so writing over it without replacing or shortening it would
// leave a tail of 0x77 after the 564 bytes.
TEST_F(LevelCommandsTest, SavingOverALongerFileLeavesExactlyTheLevel) {
    test_support::writeFile(pathOf("long"), Bytes(4096, 0x77));
    EXPECT_EQ(saveToFile("long", codesWith({{10, 1, 1}})), bytesOf(codesWith({{10, 1, 1}})));
}

// One key press covers both commands: if either of them cleared the keyboard on cancelling, the
// last check would fail.
TEST_F(LevelCommandsTest, CancellingShowsNothingWritesNothingAndKeepsTheKeys) {
    platform.pressKey('W');
    EXPECT_EQ(load().result, CommandResult::cancelled);
    EXPECT_EQ(save(storedCodes).result, CommandResult::cancelled);
    EXPECT_TRUE(fs::is_empty(folder.path()));
    EXPECT_TRUE(platform.shownMessages.empty());
    EXPECT_TRUE(platform.isKeyHeld('W'));
}

// Each command gets its own key press, so that the load is not credited with what the save already
// cleared.
TEST_F(LevelCommandsTest, ACompletedCommandForgetsTheKeyboard) {
    platform.pressKey('W');
    saveToFile("level", {});
    EXPECT_FALSE(platform.isKeyHeld('W'));
    platform.pressKey('Q');
    loadFile("level", bytesOf({}));
    EXPECT_FALSE(platform.isKeyHeld('Q'));
}

TEST_F(LevelCommandsTest, AMessageShowsAPathThatIsNotUtf8Readably) {
    const std::string name = std::string("bad\xFF") + "\nname";
    answerDialog(pathOf(name));
    EXPECT_EQ(load().result, CommandResult::failed);
    ASSERT_EQ(platform.shownMessages.size(), 1u);
    // EF BF BD is the replacement character U+FFFD in UTF-8. It stands once for the stray 0xFF and
    // once for the newline, so the path stays on one line of the message.
    EXPECT_NE(platform.shownMessages[0].text.find("bad\xEF\xBF\xBD\xEF\xBF\xBDname"), std::string::npos);
}

TEST_F(LevelCommandsTest, ADialogThatCannotBeShownIsReported) {
    for (const bool saving : {false, true}) {
        SCOPED_TRACE(saving ? "save" : "load");
        platform.shownMessages.clear();
        // An answer with a failure text is a dialog that never appeared, which must count as
        // failed and not as cancelled: it is reported, and the keyboard is forgotten.
        platform.dialogAnswers.push_back({"", "GTK could not connect to the X display"});
        platform.pressKey('W');
        EXPECT_EQ(saving ? save({}).result : load().result, CommandResult::failed);
        ASSERT_EQ(platform.shownMessages.size(), 1u);
        EXPECT_EQ(platform.shownMessages[0].title, saving ? "Level not saved" : "Level not loaded");
        EXPECT_NE(platform.shownMessages[0].text.find("GTK could not connect"), std::string::npos);
        EXPECT_FALSE(platform.isKeyHeld('W'));
        platform.releaseKey('W');
    }
}

struct LevelFile {
    const char* name;
    // Makes what the path names inside the test's folder and returns the path.
    std::function<std::string(const fs::path& folder)> makePath;
    std::string reason;  // empty: the file is usable and loads the stored codes
    // Applied after makePath, to the test's own system-call table. Rows whose trouble is real
    // leave it empty, which the test checks before calling it.
    std::function<void(platform::SystemCalls&)> injectFault{};
};

// GoogleTest finds this by its name and prints the row's name with it; otherwise it would dump the
// raw bytes of the struct.
void PrintTo(const LevelFile& file, std::ostream* out) { *out << file.name; }

const LevelFile levelFiles[] = {
    {"Exactly564Bytes", [](const fs::path& f) { return storedLevelAt(f / "level"); }, ""},
    {"OneBytePast564", [](const fs::path& f) { return storedLevelAt(f / "level", levelFileSize + 1); }, ""},
    {"SparseGibibyte",
     [](const fs::path& f) {
         const std::string path = storedLevelAt(f / "level");
         // Growing the file to 2^30 bytes leaves the level at its start and a hole after it, so
         // the row costs little disk space but exposes a load that reads the whole file.
         fs::resize_file(path, std::uintmax_t{1} << 30);
         return path;
     },
     ""},
    {"NameWithSpaces", [](const fs::path& f) { return storedLevelAt(f / nameWithSpaces); }, ""},
    {"NameWithNewline", [](const fs::path& f) { return storedLevelAt(f / nameWithNewline); }, ""},
    {"NameNotUtf8", [](const fs::path& f) { return storedLevelAt(f / nameNotUtf8); }, ""},
    {"Missing", [](const fs::path& f) { return (f / "missing").string(); }, "No such file or directory"},
    {"Folder",
     [](const fs::path& f) {
         fs::create_directory(f / "sub");
         return (f / "sub").string();
     },
     "it is a folder"},
    {"NamedPipe",
     [](const fs::path& f) {
         ::mkfifo((f / "pipe").c_str(), 0644);
         // Nothing ever opens the pipe for writing, so a plain blocking open for reading would
         // wait until the alarm kills the test.
         return (f / "pipe").string();
     },
     "named pipe"},
    {"EmptyFile", [](const fs::path& f) { return storedLevelAt(f / "empty", 0); }, "the file is empty"},
    {"OneByteShort", [](const fs::path& f) { return storedLevelAt(f / "short", levelFileSize - 1); }, "563"},
    {"DevZero", [](const fs::path&) { return std::string("/dev/zero"); }, "it is a device, not a regular file"},
    {"DevUrandom", [](const fs::path&) { return std::string("/dev/urandom"); }, "it is a device, not a regular file"},
    {"SymlinkLoop",
     [](const fs::path& f) {
         // The targets are relative to the folder holding the links, so a leads to b and b back to
         // a.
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
};

class LoadingALevelFile : public LevelCommandsTest, public ::testing::WithParamInterface<LevelFile> {};

TEST_P(LoadingALevelFile, GivesItsCodesOrSaysOnceWhichFileAndWhy) {
    const LevelFile& file = GetParam();
    const std::string path = file.makePath(folder.path());
    if (file.injectFault) file.injectFault(platform.systemCalls());
    std::size_t bytesRead = 0;
    // The capture copies the current read before the assignment replaces it; captured by
    // reference, the wrapper would call itself without end. It is installed after the row's fault
    // so that it counts whatever read is then in force.
    platform.systemCalls().read = [&, inner = platform.systemCalls().read](int fd, void* buffer, std::size_t count) {
        const ssize_t got = inner(fd, buffer, count);
        if (got > 0) bytesRead += static_cast<std::size_t>(got);
        return got;
    };
    // Taken after makePath, whose new entries would otherwise look like changes made by the load.
    const std::vector<std::string> diskBefore = folderState(folder.path());
    platform.pressKey('W');

    answerDialog(path);
    ::alarm(hangLimitSeconds);  // should the load wait on the file, the test dies instead of hanging
    const LoadOutcome outcome = load();
    ::alarm(0);

    EXPECT_EQ(folderState(folder.path()), diskBefore);
    // An upper bound, because a refused file may be turned away before anything is read.
    EXPECT_LE(bytesRead, levelFileSize);
    EXPECT_EQ(outcome.path, path);
    EXPECT_FALSE(platform.isKeyHeld('W'));
    if (file.reason.empty()) {
        EXPECT_EQ(outcome.result, CommandResult::done);
        EXPECT_EQ(outcome.codes, storedCodes);
        EXPECT_EQ(messageTexts(), std::vector<std::string>{});
    } else {
        EXPECT_EQ(outcome.result, CommandResult::failed);
        ASSERT_EQ(platform.shownMessages.size(), 1u);
        EXPECT_EQ(platform.shownMessages[0].title, "Level not loaded");
        const std::string& text = platform.shownMessages[0].text;
        // The path can be searched for byte by byte because the rows with odd names all load; in a
        // message their unprintable bytes could be shown differently.
        EXPECT_NE(text.find('"' + path + '"'), std::string::npos) << text;
        EXPECT_NE(text.find(file.reason), std::string::npos) << text;
    }
}

// The row's name becomes part of the test's name, so it must be unique in the table and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Rows, LoadingALevelFile, ::testing::ValuesIn(levelFiles),
                         [](const ::testing::TestParamInfo<LevelFile>& info) { return info.param.name; });

// A system call that fails with `error` from its `failAt`-th call on.
template <typename Signature>
std::function<Signature> failingFrom(std::function<Signature> real, int failAt, int error) {
    // Copies of a std::function must all count the same calls, so the counter lives behind a
    // shared pointer. With failAt 1 every call fails; with 3 the first two reach the real
    // function.
    auto calls = std::make_shared<int>(0);
    return [=](auto... arguments) {
        if (++*calls >= failAt) {
            errno = error;
            // Both returns must have one type for the lambda's return type to be deduced, so -1 is
            // cast to what the real call returns, an int or an ssize_t.
            return static_cast<decltype(real(arguments...))>(-1);
        }
        return real(arguments...);
    };
}

TEST_F(LevelCommandsTest, AFailedSaveLeavesTheOldFileAndNoTemporaryFileAndSaysWhy) {
    const Bytes good = bytesOf(codesWith({{10, 0, 0}}));
    const struct {
        const char* name;
        std::function<void(platform::SystemCalls&)> inject;
        const char* reason;
    } cases[] = {
        {"no permission", [](platform::SystemCalls& c) { c.open = failingFrom(c.open, 1, EACCES); },
         "Permission denied"},
        {"a write failing midway",
         [](platform::SystemCalls& c) {
             auto real = c.write;
             c.write = [real](int fd, const void* data, std::size_t count) -> ssize_t {
                 // Short writes let the save get partway: if it carries on with the rest each
                 // time, five calls store 500 of the 564 bytes, and the sixth, asking for 64,
                 // fails.
                 if (count > 100) return real(fd, data, 100);
                 errno = EIO;
                 return -1;
             };
         },
         "Input/output error"},
        {"a failing sync", [](platform::SystemCalls& c) { c.fsync = failingFrom(c.fsync, 1, EIO); },
         "Input/output error"},
        {"a failing close", [](platform::SystemCalls& c) { c.close = failingFrom(c.close, 1, ENOSPC); },
         "No space left on device"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::writeFile(pathOf("good"), good);
        // Starts each case from the real calls, since inject wraps whatever is in the table and
        // the faults would otherwise pile up.
        platform.systemCalls() = platform::realSystemCalls();
        c.inject(platform.systemCalls());
        platform.shownMessages.clear();
        answerDialog(pathOf("good"));
        EXPECT_EQ(save(codesWith({{59, 3, 3}})).result, CommandResult::failed);
        EXPECT_EQ(test_support::readWholeFile(pathOf("good")), good);
        // The default-constructed iterator marks the end, so this counts the folder's entries: one
        // is the old file, and a leftover temporary file would make it two.
        EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), {}), 1);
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
        // Mounting may not be possible where the tests run; the skip then ends the whole test, not
        // just this round.
        if (!disk.skipReason().empty()) GTEST_SKIP() << disk.skipReason();
        const Bytes good = bytesOf(codesWith({{10, 0, 0}}));
        // The old file has to be written first, while the disk still has space and accepts writes.
        test_support::writeFile(mountPoint / "good", good);
        if (readOnly) {
            ASSERT_TRUE(disk.remountReadOnly());
        } else {
            test_support::writeFile(mountPoint / "filler", Bytes(64 * 1024, 1));  // takes what space is left
        }
        platform.shownMessages.clear();
        answerDialog((mountPoint / "good").string());
        EXPECT_EQ(save(codesWith({{59, 3, 3}})).result, CommandResult::failed);
        EXPECT_EQ(test_support::readWholeFile(mountPoint / "good"), good);
        ASSERT_EQ(platform.shownMessages.size(), 1u);
        // No system call is replaced here, so the wording comes from the file system's own
        // refusal.
        EXPECT_NE(platform.shownMessages[0].text.find(readOnly ? "Read-only file system" : "No space left on device"),
                  std::string::npos)
            << platform.shownMessages[0].text;
    }
}

TEST_F(LevelCommandsTest, SavingUnderAnOddNameMakesExactlyThatName) {
    for (const std::string& name : {nameWithSpaces, nameWithNewline, nameNotUtf8}) {
        SCOPED_TRACE(::testing::PrintToString(name));
        answerDialog(pathOf(name));
        const SaveOutcome outcome = save(storedCodes);
        EXPECT_EQ(outcome.result, CommandResult::done);
        EXPECT_EQ(outcome.path, pathOf(name));
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder.path())) {
            names.push_back(entry.path().filename().string());
        }
        // Comparing the full listing shows both that the name was kept byte for byte and that no
        // temporary file stayed beside it.
        EXPECT_EQ(names, std::vector<std::string>{name});
        EXPECT_EQ(test_support::readWholeFile(folder.path() / name), bytesOf(storedCodes));
        EXPECT_EQ(messageTexts(), std::vector<std::string>{});
        // The next name's listing must again hold a single entry.
        fs::remove(folder.path() / name);
    }
}

}  // namespace
}  // namespace blockedit::levelfile
