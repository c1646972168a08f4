// SPDX-License-Identifier: MIT
// Reading a file's start and replacing a file all-or-nothing, on real files, with failures either
// injected through the system-call table or made real (a read-only mount, a full tmpfs, a user
// without permission).
#include "platform/posix/level_io.h"

#include "support/scratch_files.h"
#include "support/scratch_tmpfs.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <system_error>
#include <vector>

namespace blockedit::platform {
namespace {

namespace fs = std::filesystem;
using test_support::Bytes;
using test_support::readWholeFile;
using test_support::ScratchTmpfs;
using test_support::TempFolder;
using test_support::writeFile;

// The tests build files, links, pipes or small mounts in a temporary folder, call readFileStart or
// replaceFile on them, and compare the failure text, the bytes and the folder's listing with what
// is expected. Faults come in through a SystemCalls table that starts as the real calls and has
// entries swapped before it is passed on. Two parameterized tests run the tables of cases, while
// single tests cover links, permissions and disks that are full or read-only. File contents come
// from one byte pattern, so a test can recompute what it should find.
constexpr std::size_t levelSize = 564;
// Serves as both the user id and the group id that runUnprivileged changes to.
constexpr uid_t nobody = 65534;

// `count` bytes that differ from their neighbours, so a misplaced or missing byte shows.
Bytes patternBytes(std::size_t count, std::uint8_t seed = 1) {
    Bytes bytes(count);
    // The cast wraps at 256: with seed 1 the bytes run 1, 8, 15, and index 37 gives 260, stored as
    // 4. As 7 is odd, the pattern repeats only after 256 bytes.
    for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + seed);
    return bytes;
}

const Bytes oldContents = patternBytes(1000, 1);  // longer than a level, so truncation shows
// The seed is one more than the old contents' seed, so old and new bytes differ at every offset
// and a leftover old byte cannot pass for a new one.
const Bytes newContents = patternBytes(levelSize, 2);

// Sorted because a directory iterator promises no order. A temporary file left behind shows up as
// an extra name.
std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// The iterator's own descriptor is counted too, but equally in each call, so comparing a count
// before with one after still reveals a leak.
std::size_t openDescriptorCount() {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator("/proc/self/fd"), {}));
}

// Runs `body` and returns its answer. Under root, which passes every permission check, it runs in
// a child process as the unprivileged user 65534 so that permission bits are a real barrier.
std::string runUnprivileged(const std::function<std::string()>& body) {
    // Without root the permission bits already apply, so no child is needed.
    if (::geteuid() != 0) return body();
    // Carries the answer from the child to the parent. After the fork the child has its own copy
    // of memory, so whatever else `body` changes in captured variables stays invisible to the
    // parent.
    int channel[2];
    if (::pipe(channel) != 0) return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        // The user id goes last: once it is given up, the process may no longer change its groups.
        // The first step that fails stops the rest, and `body` is then not run.
        const bool dropped = ::setgroups(0, nullptr) == 0 && ::setresgid(nobody, nobody, nobody) == 0 &&
                             ::setresuid(nobody, nobody, nobody) == 0;
        const std::string answer = dropped ? body() : "could not become an unprivileged user";
        // A short write counts as failure and becomes exit status 1. The child leaves through
        // _exit so that it neither runs the test program's exit handlers nor flushes its copied
        // output buffers.
        const bool sent = ::write(channel[1], answer.data(), answer.size()) == static_cast<ssize_t>(answer.size());
        ::_exit(sent ? 0 : 1);
    }
    ::close(channel[1]);
    // The parent has closed its own write end by now; while that stayed open, the reads below
    // would never reach the end of the stream.
    std::string answer;
    char chunk[256];
    // Reading comes before waiting, so a child whose answer overfills the pipe is not left blocked
    // while the parent waits for it.
    for (ssize_t count; (count = ::read(channel[0], chunk, sizeof chunk)) > 0;) answer.append(chunk, count);
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child killed by a signal, or one that could not send its whole answer, gives this text
    // instead of a partial answer.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? answer : "the child process failed";
}

// Kills the test process, and so fails the test, if a call that must not wait hangs.
class HangGuard {
public:
    // SIGALRM ends the process by default. A process has only one alarm, so guards must not be
    // nested: the inner one's end would cancel the outer one's.
    HangGuard() { ::alarm(10); }
    ~HangGuard() { ::alarm(0); }
};

class InTempFolder : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so no test shares this member with
    // another.
    TempFolder folder;
};

// --- readFileStart

struct ReadCase {
    // Also becomes part of the test's name, so it must be unique and hold only letters and digits.
    const char* name;
    // Makes what the path names in `folder` and returns the path.
    std::function<std::string(const fs::path& folder)> makePath;
    // Counts what arrived before a failure too: 563 for the file one byte short, 100 for the read
    // that fails midway.
    std::size_t expectedBytesRead;
    std::string expectedFailure;                      // empty: the buffer is filled
    std::function<void(SystemCalls&)> injectFault{};  // none: the real calls
};

// Uses the default seed, which the test relies on when it recomputes the expected bytes.
std::string fileOf(const fs::path& folder, std::size_t size) {
    writeFile(folder / "level", patternBytes(size));
    return folder / "level";
}

// A read that delivers `limit` bytes and then fails with `error`.
std::function<void(SystemCalls&)> readFailingAfter(std::size_t limit, int error) {
    return [=](SystemCalls& calls) {
        // The count lives inside the callable, hence `mutable`, and starts at zero for each table
        // the fault is injected into.
        calls.read = [=, delivered = std::size_t{0}](int fd, void* buffer, std::size_t count) mutable -> ssize_t {
            if (delivered >= limit) {
                errno = error;
                return -1;
            }
            // With a limit of 100 and a request for 564, this read asks for 100; the next call
            // finds the limit reached and fails.
            const ssize_t got = ::read(fd, buffer, std::min(count, limit - delivered));
            if (got > 0) delivered += static_cast<std::size_t>(got);
            return got;
        };
    };
}

const ReadCase readCases[] = {
    {"MissingFile", [](const fs::path& f) { return f / "absent"; }, 0, "No such file or directory"},
    {"EmptyPath", [](const fs::path&) { return std::string(); }, 0, "No such file or directory"},
    {"Folder", [](const fs::path& f) { return f; }, 0, "it is a folder"},
    {"NamedPipe",
     [](const fs::path& f) {
         ::mkfifo((f / "pipe").c_str(), 0644);
         // Opening a pipe for reading normally waits for a writer, and there is none here, so a
         // plain blocking open would hang until the guard's alarm.
         return f / "pipe";
     },
     0, "it is a named pipe, not a regular file"},
    {"DeviceZero", [](const fs::path&) { return std::string("/dev/zero"); }, 0, "it is a device, not a regular file"},
    {"SymlinkLoop",
     [](const fs::path& f) {
         // The two links name each other, so following either one never reaches a file.
         fs::create_symlink("b", f / "a");
         fs::create_symlink("a", f / "b");
         return f / "a";
     },
     0, "Too many levels of symbolic links"},
    {"EmptyFile", [](const fs::path& f) { return fileOf(f, 0); }, 0, "the file is empty"},
    {"OneByteShort", [](const fs::path& f) { return fileOf(f, levelSize - 1); }, levelSize - 1,
     "the file is only 563 bytes long; 564 are needed"},
    {"ExactSize", [](const fs::path& f) { return fileOf(f, levelSize); }, levelSize, ""},
    {"LongerFile", [](const fs::path& f) { return fileOf(f, levelSize + 436); }, levelSize, ""},
    {"SparseGibibyte",
     [](const fs::path& f) {
         const std::string path = fileOf(f, levelSize);
         // Growing the file adds a hole that takes up hardly any disk space. The first 564 bytes
         // keep the pattern, and reading the whole gibibyte would break the limit on delivered
         // bytes.
         fs::resize_file(path, std::uintmax_t{1} << 30);
         return path;
     },
     levelSize, ""},
    {"ReadFailsMidway", [](const fs::path& f) { return fileOf(f, levelSize); }, 100, "Input/output error",
     readFailingAfter(100, EIO)},
    {"ShortReadsAndInterruptions", [](const fs::path& f) { return fileOf(f, levelSize); }, levelSize, "",
     [](SystemCalls& calls) {
         // The flag flips before it is tested, so the first call is interrupted and every second
         // one delivers at most 5 bytes. Filling 564 bytes takes 112 reads of 5 and one of 4, each
         // after an interruption.
         calls.read = [interrupt = false](int fd, void* buffer, std::size_t count) mutable -> ssize_t {
             interrupt = !interrupt;
             if (interrupt) {
                 errno = EINTR;
                 return -1;
             }
             return ::read(fd, buffer, std::min<std::size_t>(count, 5));
         };
     }},
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in its messages
// instead of the object's raw bytes.
void PrintTo(const ReadCase& readCase, std::ostream* out) { *out << readCase.name; }

class ReadFileStartTest : public InTempFolder, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadFileStartTest, FillsTheBufferOrGivesTheReason) {
    const ReadCase& readCase = GetParam();
    const std::string path = readCase.makePath(folder.path());
    SystemCalls calls = realSystemCalls();
    // The fault goes in before the counting wrapper, so the wrapper sees the requests that
    // readFileStart makes, including those the fault then refuses.
    if (readCase.injectFault) readCase.injectFault(calls);
    // Counts what is asked of the file and what it delivers: nothing past the buffer may be read.
    std::size_t largestRequest = 0, delivered = 0;
    // `inner` copies the present entry before the assignment replaces it; capturing `calls` alone
    // would make the wrapper call itself.
    calls.read = [&, inner = calls.read](int fd, void* buffer, std::size_t count) {
        largestRequest = std::max(largestRequest, count);
        const ssize_t got = inner(fd, buffer, count);
        if (got > 0) delivered += static_cast<std::size_t>(got);
        return got;
    };
    // Taken after the case has made its file, so only descriptors that readFileStart leaves open
    // can change the count.
    const std::size_t descriptorsBefore = openDescriptorCount();

    std::array<std::uint8_t, levelSize> buffer{};
    ReadResult result;
    {
        // The guard covers just this call, so the time limit does not extend to the checks below.
        HangGuard guard;
        result = readFileStart(path, buffer, calls);
    }

    EXPECT_EQ(result.failure, readCase.expectedFailure);
    EXPECT_EQ(result.ok(), readCase.expectedFailure.empty());
    EXPECT_EQ(result.bytesRead, readCase.expectedBytesRead);
    // Sized by what was reported as read, so the bytes before a failure are checked as well; with
    // zero bytes the comparison passes trivially.
    const Bytes expected = patternBytes(result.bytesRead);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), buffer.begin()));
    EXPECT_LE(largestRequest, levelSize);
    EXPECT_LE(delivered, levelSize);
    // Holds for the failing cases too: an error must not leave the file open.
    EXPECT_EQ(openDescriptorCount(), descriptorsBefore);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadFileStartTest, ::testing::ValuesIn(readCases),
                         [](const ::testing::TestParamInfo<ReadCase>& info) { return info.param.name; });

TEST_F(InTempFolder, ReadingAFileWithoutReadPermissionFails) {
    const fs::path path = folder.path() / "level";
    writeFile(path, patternBytes(levelSize), fs::perms::none);
    // Only the failure text comes back from the child, so the buffer can live inside the callable.
    const std::string failure = runUnprivileged([&] {
        std::array<std::uint8_t, levelSize> buffer{};
        return readFileStart(path, buffer).failure;
    });
    EXPECT_EQ(failure, "Permission denied");
}

// --- replaceFile

// Replaces `target` expecting `expectedFailure`, then checks that the target kept its bytes and
// permissions and that nothing but the target is left in its folder.
void expectFailedReplaceLeavesTarget(const fs::path& target, const std::string& expectedFailure,
                                     const std::function<std::string()>& replace) {
    // The replacement is passed as a callable so that this state is recorded before it runs.
    const auto permissionsBefore = fs::status(target).permissions();
    const auto namesBefore = namesIn(target.parent_path());
    EXPECT_EQ(replace(), expectedFailure);
    // The caller must have written `oldContents` to the target beforehand.
    EXPECT_EQ(readWholeFile(target), oldContents);
    EXPECT_EQ(fs::status(target).permissions(), permissionsBefore);
    // Compares with the earlier listing, not with the target's name alone, so other files may
    // already be in the folder.
    EXPECT_EQ(namesIn(target.parent_path()), namesBefore);
}

struct ReplaceFault {
    const char* name;
    std::function<void(SystemCalls&)> inject;
    std::string expectedFailure;
};

const ReplaceFault replaceFaults[] = {
    {"TemporaryFileRefused",
     [](SystemCalls& calls) {
         // Refuses every open, whatever its path or flags.
         calls.open = [](const char*, int, mode_t) {
             errno = EACCES;
             return -1;
         };
     },
     "cannot create a temporary file in its folder: Permission denied"},
    {"WriteFailsMidway",
     [](SystemCalls& calls) {
         // The first write takes 100 of the 564 bytes and the second fails, so a partly written
         // temporary file exists by then and must be gone afterwards.
         calls.write = [first = true](int fd, const void* buffer, std::size_t count) mutable -> ssize_t {
             if (!first) {
                 errno = ENOSPC;
                 return -1;
             }
             first = false;
             return ::write(fd, buffer, std::min<std::size_t>(count, 100));
         };
     },
     "No space left on device"},
    {"WriteTakesNothing",
     [](SystemCalls& calls) { calls.write = [](int, const void*, std::size_t) -> ssize_t { return 0; }; },
     "the device took no more bytes"},
    {"PermissionCopyFails",
     [](SystemCalls& calls) {
         calls.fchmod = [](int, mode_t) {
             errno = EPERM;
             return -1;
         };
     },
     "cannot give the new file the old one's permissions: Operation not permitted"},
    {"SyncFails",
     [](SystemCalls& calls) {
         // Every sync fails here, the new file's own included, and that one counts as a failure of
         // the replacement. A sync that fails only for the folder does not, as a later test shows.
         calls.fsync = [](int) {
             errno = EIO;
             return -1;
         };
     },
     "Input/output error"},
    {"CloseFails",
     [](SystemCalls& calls) {
         calls.close = [](int fd) {
             ::close(fd);
             errno = EIO;
             return -1;
         };
     },
     "Input/output error"},
    {"RenameFails",
     [](SystemCalls& calls) {
         // Fails at the point where the new contents are complete but not yet under the target's
         // name.
         calls.rename = [](const char*, const char*) {
             errno = EBUSY;
             return -1;
         };
     },
     "Device or resource busy"},
};

void PrintTo(const ReplaceFault& fault, std::ostream* out) { *out << fault.name; }

class ReplaceFaultTest : public InTempFolder, public ::testing::WithParamInterface<ReplaceFault> {};

TEST_P(ReplaceFaultTest, LeavesTheTargetAsItWas) {
    const fs::path target = folder.path() / "level";
    // The helper below compares these bytes and permissions after the failed replacement.
    writeFile(target, oldContents, fs::perms(0640));
    SystemCalls calls = realSystemCalls();
    GetParam().inject(calls);
    const std::size_t descriptorsBefore = openDescriptorCount();

    // The callable uses the table by reference, so the fault injected above is in force when the
    // helper runs it.
    expectFailedReplaceLeavesTarget(target, GetParam().expectedFailure,
                                    [&] { return replaceFile(target, newContents, calls).failure; });
    EXPECT_EQ(openDescriptorCount(), descriptorsBefore);
}

INSTANTIATE_TEST_SUITE_P(Faults, ReplaceFaultTest, ::testing::ValuesIn(replaceFaults),
                         [](const ::testing::TestParamInfo<ReplaceFault>& info) { return info.param.name; });

TEST_F(InTempFolder, ReplacingCreatesANewFileWithTheUmasksPermissions) {
    // The mask belongs to the whole process, so it is put back before the checks. Masking 0666
    // with 027 leaves the 0640 expected below, where the common mask 022 would leave 0644.
    const mode_t previousMask = ::umask(027);
    const fs::path target = folder.path() / "new level";
    const ReplaceResult result = replaceFile(target, newContents);
    ::umask(previousMask);

    EXPECT_TRUE(result.ok()) << result.failure;
    EXPECT_EQ(readWholeFile(target), newContents);
    EXPECT_EQ(fs::status(target).permissions(), fs::perms(0640));
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"new level"});
}

TEST_F(InTempFolder, ReplacingALongerFileLeavesExactlyTheNewBytesAndItsPermissions) {
    const fs::path target = folder.path() / "level";
    // Others may read but the group may not, which a common mask such as 022 would not produce, so
    // finding 0604 again shows that the old file's permissions were carried over.
    writeFile(target, oldContents, fs::perms(0604));

    const ReplaceResult result = replaceFile(target, newContents);

    EXPECT_TRUE(result.ok()) << result.failure;
    // The old file had 1000 bytes and the new one has 564, so overwriting in place without
    // truncating would leave 436 old bytes at the end.
    EXPECT_EQ(readWholeFile(target), newContents);
    EXPECT_EQ(fs::status(target).permissions(), fs::perms(0604));
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"level"});
}

TEST_F(InTempFolder, PartialAndInterruptedWritesAreContinued) {
    const fs::path target = folder.path() / "level";
    SystemCalls calls = realSystemCalls();
    // Every odd call is interrupted and every even one takes at most 7 bytes, so 564 bytes need 80
    // writes of 7 and one of 4. Continuing from a wrong offset would break the pattern.
    calls.write = [interrupt = false](int fd, const void* buffer, std::size_t count) mutable -> ssize_t {
        interrupt = !interrupt;
        if (interrupt) {
            errno = EINTR;
            return -1;
        }
        return ::write(fd, buffer, std::min<std::size_t>(count, 7));
    };

    const ReplaceResult result = replaceFile(target, newContents, calls);

    EXPECT_TRUE(result.ok()) << result.failure;
    EXPECT_EQ(readWholeFile(target), newContents);
}

TEST_F(InTempFolder, ReplacingThroughSymlinksReplacesTheFileTheyPointToAndKeepsThem) {
    // first -> (absolute) links/second -> (relative to links/) ../files/level
    fs::create_directory(folder.path() / "links");
    fs::create_directory(folder.path() / "files");
    const fs::path file = folder.path() / "files" / "level";
    writeFile(file, oldContents, fs::perms(0600));
    // A relative link is resolved from the folder that holds it, here links/, not from the folder
    // of the first link or the working directory.
    fs::create_symlink("../files/level", folder.path() / "links" / "second");
    fs::create_symlink(folder.path() / "links" / "second", folder.path() / "first");

    const ReplaceResult result = replaceFile(folder.path() / "first", newContents);

    EXPECT_TRUE(result.ok()) << result.failure;
    EXPECT_EQ(readWholeFile(file), newContents);
    EXPECT_EQ(fs::status(file).permissions(), fs::perms(0600));
    // The links must keep their exact text: renaming the new file over `first` would have turned
    // that link into a regular file.
    EXPECT_EQ(fs::read_symlink(folder.path() / "first"), folder.path() / "links" / "second");
    EXPECT_EQ(fs::read_symlink(folder.path() / "links" / "second"), "../files/level");
    // Both folders are listed, so a temporary file left beside the target or beside a link would
    // be noticed.
    EXPECT_EQ(namesIn(folder.path() / "files"), std::vector<std::string>{"level"});
    EXPECT_EQ(namesIn(folder.path() / "links"), std::vector<std::string>{"second"});
}

TEST_F(InTempFolder, ReplacingThroughADanglingSymlinkCreatesItsTarget) {
    // Nothing named `level` exists yet, so the link's target has to be worked out from its text.
    fs::create_symlink("level", folder.path() / "link");

    const ReplaceResult result = replaceFile(folder.path() / "link", newContents);

    EXPECT_TRUE(result.ok()) << result.failure;
    EXPECT_TRUE(fs::is_symlink(folder.path() / "link"));
    EXPECT_EQ(readWholeFile(folder.path() / "level"), newContents);
}

TEST_F(InTempFolder, ReplacingRefusesWhatIsNotARegularFileAndLeavesIt) {
    fs::create_directory(folder.path() / "folder");
    ::mkfifo((folder.path() / "pipe").c_str(), 0644);
    // The link names itself, which is the shortest possible loop.
    fs::create_symlink("loop", folder.path() / "loop");
    const struct {
        const char* name;
        std::string failure;
    } targets[] = {{"folder", "it is a folder"},
                   {"pipe", "it is a named pipe, not a regular file"},
                   {"loop", "Too many levels of symbolic links"},
                   {"", "no file name was given"}};
    const auto namesBefore = namesIn(folder.path());
    for (const auto& target : targets) {
        SCOPED_TRACE(target.name);
        // The empty name must stay an empty path; joined to the folder it would name the folder
        // itself and test the wrong refusal.
        const std::string path = *target.name ? (folder.path() / target.name).string() : "";
        EXPECT_EQ(replaceFile(path, newContents).failure, target.failure);
    }
    // One listing after the loop covers all four targets, so a file created by any of them would
    // show.
    EXPECT_EQ(namesIn(folder.path()), namesBefore);
    EXPECT_TRUE(fs::is_directory(folder.path() / "folder"));
    EXPECT_TRUE(fs::is_fifo(folder.path() / "pipe"));
}

TEST_F(InTempFolder, AFailingSyncOfTheFolderIsNoFailureButSaysTheReplaceMayNotLast) {
    const fs::path target = folder.path() / "level";
    writeFile(target, oldContents);
    SystemCalls calls = realSystemCalls();
    // The counter is kept inside the callable: call 1 is the real sync, and call 2 onwards fails.
    calls.fsync = [syncs = 0](int fd) mutable {
        if (++syncs == 1) return ::fsync(fd);  // the new file's own sync succeeds
        errno = EIO;
        return -1;
    };

    const ReplaceResult result = replaceFile(target, newContents, calls);

    // By the time the folder is synced the new file already has the target's name, so the result
    // is a success and the warning travels in its own field.
    EXPECT_TRUE(result.ok()) << result.failure;
    EXPECT_EQ(result.notDurable, "a crash could still undo it: syncing its folder failed: Input/output error");
    EXPECT_EQ(readWholeFile(target), newContents);
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"level"});
}

TEST_F(InTempFolder, ReplacingInAFolderWithoutWritePermissionFails) {
    const fs::path target = folder.path() / "level";
    writeFile(target, oldContents);
    // Creating or renaming a file needs write permission on its folder, not on the file, so the
    // target's own permissions do not matter here.
    fs::permissions(folder.path(), fs::perms(0555));
    expectFailedReplaceLeavesTarget(target, "cannot create a temporary file in its folder: Permission denied", [&] {
        // Only the replacement runs as the other user. What it does to the file system is visible
        // to the parent, which makes the checks.
        return runUnprivileged([&] { return replaceFile(target, newContents).failure; });
    });
    fs::permissions(folder.path(), fs::perms(0755));  // so that the folder can be emptied
}

TEST_F(InTempFolder, ReplacingOnAReadOnlyFileSystemFails) {
    const ScratchTmpfs disk(folder.path() / "disk");
    if (!disk.skipReason().empty()) GTEST_SKIP() << disk.skipReason();
    const fs::path target = folder.path() / "disk" / "level";
    // Has to be written before the remount, after which nothing on the disk can change.
    writeFile(target, oldContents);
    ASSERT_TRUE(disk.remountReadOnly()) << std::generic_category().message(errno);

    expectFailedReplaceLeavesTarget(target, "cannot create a temporary file in its folder: Read-only file system",
                                    [&] { return replaceFile(target, newContents).failure; });
}

TEST_F(InTempFolder, ReplacingOnAFullDiskFails) {
    const ScratchTmpfs disk(folder.path() / "disk");
    if (!disk.skipReason().empty()) GTEST_SKIP() << disk.skipReason();
    const fs::path target = folder.path() / "disk" / "level";
    // Written while there is still room; once the filler has taken the space, these 1000 bytes
    // could not be stored.
    writeFile(target, oldContents);
    {
        const int filler = ::open((folder.path() / "disk" / "filler").c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(filler, 0);
        const Bytes chunk(4096, 0xff);
        while (::write(filler, chunk.data(), chunk.size()) > 0) continue;
        // Checked before the close, which could change errno. It makes sure that the loop ended
        // because the disk was full and not through some other error.
        ASSERT_EQ(errno, ENOSPC);
        ::close(filler);
    }

    // The expected text is that of a failing write, not of a refused temporary file. The filler is
    // part of the listing both before and after.
    expectFailedReplaceLeavesTarget(target, "No space left on device",
                                    [&] { return replaceFile(target, newContents).failure; });
}

}  // namespace
}  // namespace blockedit::platform
