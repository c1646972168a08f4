// SPDX-License-Identifier: MIT
// Reading a file's start and replacing a file all-or-nothing through the Win32 calls, on real files
// in a fresh folder, with failures either injected through the system-call table or made real (a
// read-only file, a file another handle holds, a device, a pipe, a missing folder).
#include "platform/win32/level_io.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <numeric>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/utf16.h"
#include "platform/win32/windows_test_files.h"

namespace blockedit::platform {
namespace {

using namespace test_support;

using Bytes = std::vector<std::uint8_t>;

// The size readFileStart must fill in these tests and the length of newContents. The OneByteShort
// case spells out 563 and 564 in its expected text, so that text has to change along with this
// value.
constexpr std::size_t levelSize = 564;

// --- Helpers: files through the W functions with `\\?\` paths, so long paths work everywhere

// `count` bytes that differ from their neighbours, so a misplaced or missing byte shows.
Bytes patternBytes(std::size_t count, std::uint8_t seed = 1) {
    // Byte i is i * 7 + seed modulo 256: seed 1 gives 1, 8, 15, and byte 37 is 260, stored as 4.
    // Because 7 is odd, the sequence repeats only after 256 bytes, so a shift by an exact multiple
    // of 256 would not show.
    Bytes bytes(count);
    for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + seed);
    return bytes;
}

const Bytes oldContents = patternBytes(1000, 1);  // longer than a level, so truncation shows
// Seed 2 against seed 1 makes each byte differ by one from the byte at the same index in
// oldContents, so even a single byte left over from the old file breaks the comparison.
const Bytes newContents = patternBytes(levelSize, 2);

// For a path that does not exist the result is INVALID_FILE_ATTRIBUTES, which has all bits set. A
// check that some flag is set therefore says something only once the file is known to be there,
// for instance from namesIn or readWholeFile.
DWORD attributesOf(const std::string& path) { return ::GetFileAttributesW(longForm(path).c_str()); }

// Hidden files are listed too, so a leftover temporary file shows whatever its attributes. A
// folder that cannot be searched gives the same empty list as an empty one.
std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW found{};
    const HANDLE search = ::FindFirstFileW(longForm(folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        const std::wstring name = found.cFileName;
        // A wildcard search in a folder also reports the folder itself and its parent; dropping
        // them lets an empty folder compare equal to an empty list.
        if (name != L"." && name != L"..") names.push_back(narrow(name));
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    // The order in which Windows reports names depends on the file system. Sorting makes two
    // listings comparable, and the lists of names the tests expect must be written in sorted order
    // as well.
    std::sort(names.begin(), names.end());
    return names;
}

// Ends the test process, and so fails the test, if a call that must not wait hangs.
class HangGuard {
public:
    // The watcher thread starts inside the constructor and sleeps until the destructor sets
    // finished_ or ten seconds pass. A guard therefore belongs in a block of its own around just
    // the call that might hang.
    HangGuard()
        : watcher_([this] {
              std::unique_lock lock(mutex_);
              // The predicate is checked before the first wait, so a guard destroyed before the
              // watcher gets this far is still noticed. The result is false only if the time ran
              // out with finished_ still unset.
              if (!done_.wait_for(lock, std::chrono::seconds(10), [this] { return finished_; })) {
                  std::fputs("a call that must not wait hung\n", stderr);
                  // _Exit need not flush the C streams, so the message could be lost without this.
                  std::fflush(stderr);
                  // The hung call blocks the test's own thread, so no assertion there could ever
                  // report it. Leaving without destructors or exit handlers keeps the exit itself
                  // from waiting on that thread, and the non-zero code marks the run as failed.
                  std::_Exit(3);
              }
          }) {}
    ~HangGuard() {
        {
            // Setting the flag under the mutex closes the gap in which the watcher has just seen
            // false but is not yet waiting; a notification sent in that gap would be missed and
            // the destructor would then block for up to ten seconds.
            std::lock_guard lock(mutex_);
            finished_ = true;
        }
        done_.notify_one();
        // The watcher uses the other members through this, so it must have ended before they are
        // destroyed. Destroying a thread that is still joinable would also call std::terminate.
        watcher_.join();
    }
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    // Must stay the last member: members are initialised in the order of declaration, and the
    // thread may lock mutex_ and read finished_ as soon as it starts.
    std::thread watcher_;
};

// A folder of nested folders whose path is longer than 300 characters, and a file name in it.
std::string makeLongFolder(const std::string& base) {
    std::string path = base;
    // Each round adds 41 characters. A base of 40 grows to 286 after six folders, which is still
    // within 320, and to 327 after the seventh, named with g. Each name stays short enough for a
    // single path component while the whole path passes the classic limit of 260. At most eight
    // rounds are possible, so the letters never run past z.
    for (char letter = 'a'; path.size() <= 320; ++letter) {
        path += "\\" + std::string(40, letter);
        makeFolder(path);
    }
    return path;
}

// GoogleTest builds a new fixture object for each test, so the folder and the handle count start
// afresh every time. Tables returned by countingCalls point back into the fixture and must not
// outlive it.
class InTempFolder : public ::testing::Test {
protected:
    // The real calls, counting the handles they open and close; checked after every test.
    SystemCalls countingCalls(SystemCalls calls) {
        // inner takes the entry that was in the table before this assignment replaces it, so the
        // wrapper calls on to whatever was there, an injected fault included. Faults must
        // therefore be put in before countingCalls is applied, or they would replace the counting.
        calls.createFile = [this, inner = calls.createFile](LPCWSTR path, DWORD access, DWORD share,
                                                            LPSECURITY_ATTRIBUTES security, DWORD disposition,
                                                            DWORD flags, HANDLE templateFile) {
            const HANDLE handle = inner(path, access, share, security, disposition, flags, templateFile);
            // A refused open yields no handle and needs no close, so it must not count.
            if (handle != INVALID_HANDLE_VALUE) ++openHandles_;
            return handle;
        };
        calls.closeHandle = [this, inner = calls.closeHandle](HANDLE handle) {
            // Counted whatever the inner call reports, so a close that returns failure, as in the
            // CloseFails case, still balances its open.
            --openHandles_;
            return inner(handle);
        };
        return calls;
    }
    // A positive count means a handle was leaked; a negative one means more closes than successful
    // opens, such as the same handle closed twice.
    void TearDown() override { EXPECT_EQ(openHandles_, 0) << "handles left open"; }

    TempFolder folder;

private:
    int openHandles_ = 0;
};

// --- windowsPathFromUtf8 and windowsErrorText

TEST(WindowsPathTest, ConvertsSeparatorsAndPrefixesAbsolutePaths) {
    // Windows does no tidying behind a `\\?\` prefix, so drive and share paths must have slashes,
    // dots and doubled separators resolved first: C:\a\.\b\..\c\\d becomes \\?\C:\a\c\d. Going up
    // stops at the drive root or the share. Paths that already carry a prefix pass through
    // untouched, dots and all. Relative, rooted and drive-relative names get backslashes but no
    // prefix, since they depend on the current folder or drive.
    const struct {
        const char* utf8;
        const wchar_t* expected;
    } cases[] = {
        {"C:\\levels\\one.lvl", L"\\\\?\\C:\\levels\\one.lvl"},
        {"C:/levels/one.lvl", L"\\\\?\\C:\\levels\\one.lvl"},
        {"c:\\", L"\\\\?\\c:\\"},
        {"C:\\a\\.\\b\\..\\c\\\\d", L"\\\\?\\C:\\a\\c\\d"},
        {"C:\\..\\..\\a", L"\\\\?\\C:\\a"},
        {"C:\\a\\b\\", L"\\\\?\\C:\\a\\b\\"},
        {"\\\\server\\share\\levels\\one.lvl", L"\\\\?\\UNC\\server\\share\\levels\\one.lvl"},
        {"//server/share/levels/one.lvl", L"\\\\?\\UNC\\server\\share\\levels\\one.lvl"},
        {"\\\\server\\share\\..\\..\\one.lvl", L"\\\\?\\UNC\\server\\share\\one.lvl"},
        {"\\\\server\\share", L"\\\\?\\UNC\\server\\share"},
        {"\\\\?\\C:\\a\\..\\b", L"\\\\?\\C:\\a\\..\\b"},
        {"\\\\?\\UNC\\server\\share\\x", L"\\\\?\\UNC\\server\\share\\x"},
        {"\\\\.\\pipe\\name", L"\\\\.\\pipe\\name"},
        {"levels/one.lvl", L"levels\\one.lvl"},
        {"..\\one.lvl", L"..\\one.lvl"},
        {"one.lvl", L"one.lvl"},
        {"NUL", L"NUL"},
        {"\\levels\\one.lvl", L"\\levels\\one.lvl"},
        {"C:one.lvl", L"C:one.lvl"},
        {"", L""},
        {"C:\\Niveaus\\\xC3\xBC\xE6\x97\xA5\xF0\x9F\x98\x80.lvl", L"\\\\?\\C:\\Niveaus\\\u00FC\u65E5\U0001F600.lvl"},
    };
    for (const auto& c : cases) {
        // All rows share one test, so a failure message needs the input to tell which row it came
        // from.
        SCOPED_TRACE(c.utf8);
        const WindowsPath converted = windowsPathFromUtf8(c.utf8);
        EXPECT_EQ(converted.failure, "");
        EXPECT_EQ(converted.path, c.expected);
    }
}

// The byte FF can occur nowhere in UTF-8, and C3 opens a two-byte sequence that the second name
// cuts off at its end. Both must be refused rather than replaced by some other character, which
// would name a different file.
TEST(WindowsPathTest, RefusesInvalidUtf8AndNul) {
    EXPECT_EQ(windowsPathFromUtf8("C:\\bad\xFF.lvl").failure, "the file name is not valid UTF-8");
    EXPECT_EQ(windowsPathFromUtf8("C:\\bad\xC3").failure, "the file name is not valid UTF-8");
    // The length is passed because a string built from the bare literal would stop at the first
    // NUL and become the valid name C:\one.lvl. The 16 bytes are the 10 of that name, the NUL, the
    // 4 of .txt and the literal's own terminator.
    EXPECT_EQ(windowsPathFromUtf8(std::string("C:\\one.lvl\0.txt", 16)).failure,
              "the file name contains a NUL character");
}

TEST(WindowsErrorTextTest, IsTheSystemsTextWithoutTrailingPeriodOrWhitespace) {
    for (const DWORD error : {ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_DISK_FULL, ERROR_SHARING_VIOLATION}) {
        SCOPED_TRACE(error);
        const std::string text = windowsErrorText(error);
        // An assertion that ends the test, because calling back() on an empty string is undefined.
        ASSERT_FALSE(text.empty());
        EXPECT_NE(text.back(), '.');
        EXPECT_FALSE(std::isspace(static_cast<unsigned char>(text.back())));
        EXPECT_EQ(text.find('\n'), std::string::npos);
        // The fallback text would pass all the checks above, so it is ruled out by comparing with
        // it.
        EXPECT_NE(text, "error " + std::to_string(error));
    }
}

// 0x2000FFFF is 536936447 in decimal. It has bit 29 set, which Windows reserves for codes defined
// by applications, so the system has no text for it.
TEST(WindowsErrorTextTest, FallsBackToTheNumber) { EXPECT_EQ(windowsErrorText(0x2000FFFF), "error 536936447"); }

// --- readFileStart

struct ReadCase {
    // Also becomes the last part of the test's name, so it must be unique in the table and hold
    // only letters, digits and underscores.
    const char* name;
    // Makes what the path names in `folder` and returns the path.
    std::function<std::string(const std::string& folder)> makePath;
    // Counts what arrived even when the read fails as a whole: 563 in OneByteShort and 100 in
    // ReadFailsMidway.
    std::size_t expectedBytesRead;
    std::string expectedFailure;  // empty: the buffer is filled
    // Stays 0 when the failure comes before the size is known, as for a refused open or a wrong
    // file type. A failure during reading still reports the real size.
    std::uint64_t expectedFileSize;
    // Changes the table before the test wraps its own counters around it, so the counters see the
    // faulty behaviour.
    std::function<void(SystemCalls&)> injectFault{};  // none: the real calls
};

// The contents use the default seed, which the parameterised test relies on when it recomputes the
// expected bytes from their number alone.
std::string fileOf(const std::string& path, std::size_t size) {
    writeFile(path, patternBytes(size));
    return path;
}

// A read that delivers `limit` bytes and then fails with `error`.
std::function<void(SystemCalls&)> readFailingAfter(std::size_t limit, DWORD error) {
    return [=](SystemCalls& calls) {
        // The running total lives inside the lambda, hence mutable. It starts at zero each time a
        // case injects the fault, so nothing carries over between tests.
        calls.readFile = [=, delivered = std::size_t{0}](HANDLE file, LPVOID buffer, DWORD count, LPDWORD got,
                                                         LPOVERLAPPED overlapped) mutable -> BOOL {
            // Checked before reading, so the subtraction below cannot go under zero.
            if (delivered >= limit) {
                ::SetLastError(error);
                return FALSE;
            }
            // With a limit of 100 and a request for 564 bytes, the first call delivers 100. The
            // next call finds the limit reached and fails, which leaves a bytesRead of 100 for the
            // test to find.
            const BOOL ok = ::ReadFile(file, buffer, std::min<DWORD>(count, limit - delivered), got, overlapped);
            if (ok) delivered += *got;
            return ok;
        };
    };
}

// Holds UTF-8 sequences of one, two, three and four bytes. The four-byte one needs a surrogate
// pair in UTF-16, so the conversion is tried on every length there is.
const std::string nonAsciiName = "niveau \xC3\xA9\xC3\xBC \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80.lvl";

// The paths are lambdas because the temporary folder exists only once a test runs. The expected
// system messages are asked from windowsErrorText instead of being written out, so the table holds
// in any display language. Faults that strike after the open also test that the handle is closed,
// through the fixture's count.
const ReadCase readCases[] = {
    {"MissingFile", [](const std::string& f) { return f + "\\absent"; }, 0, windowsErrorText(ERROR_FILE_NOT_FOUND), 0},
    {"MissingFolder", [](const std::string& f) { return f + "\\absent\\level"; }, 0,
     windowsErrorText(ERROR_PATH_NOT_FOUND), 0},
    {"EmptyPath", [](const std::string&) { return std::string(); }, 0, windowsErrorText(ERROR_PATH_NOT_FOUND), 0},
    {"Folder", [](const std::string& f) { return f; }, 0, "it is a folder", 0},
    {"FolderWithTrailingSlash", [](const std::string& f) { return f + "/"; }, 0, "it is a folder", 0},
    {"DeviceNul", [](const std::string&) { return std::string("NUL"); }, 0, "it is a device, not a regular file", 0},
    {"InvalidUtf8Name", [](const std::string& f) { return f + "\\bad\xFF\xFE"; }, 0, "the file name is not valid UTF-8",
     0},
    {"NulInName", [](const std::string& f) { return fileOf(f + "\\level", levelSize) + std::string(1, '\0') + "x"; }, 0,
     "the file name contains a NUL character", 0},
    {"EmptyFile", [](const std::string& f) { return fileOf(f + "\\level", 0); }, 0, "the file is empty", 0},
    {"OneByteShort", [](const std::string& f) { return fileOf(f + "\\level", levelSize - 1); }, levelSize - 1,
     "the file is only 563 bytes long; 564 are needed", levelSize - 1},
    {"ExactSize", [](const std::string& f) { return fileOf(f + "\\level", levelSize); }, levelSize, "", levelSize},
    {"LongerFile", [](const std::string& f) { return fileOf(f + "\\level", levelSize + 436); }, levelSize, "",
     levelSize + 436},
    {"LargeFile",
     [](const std::string& f) {
         // The file starts as an ordinary level and is then stretched to 16,777,216 bytes without
         // writing them. The limits on requested and delivered bytes in the test then show that a
         // big file costs no more than one buffer to read.
         const std::string path = fileOf(f + "\\level", levelSize);
         const HANDLE file =
             ::CreateFileW(longForm(path).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
         LARGE_INTEGER size{};
         size.QuadPart = LONGLONG{1} << 24;
         // SetEndOfFile cuts or extends at the current file pointer, so the pointer has to be
         // moved first. The handle shares nothing, so it must also be closed before the path is
         // returned, or readFileStart would meet a sharing violation.
         EXPECT_TRUE(::SetFilePointerEx(file, size, nullptr, FILE_BEGIN) && ::SetEndOfFile(file));
         ::CloseHandle(file);
         return path;
     },
     levelSize, "", std::uint64_t{1} << 24},
    {"ForwardSlashes",
     [](const std::string& f) {
         std::string path = fileOf(f + "\\level", levelSize);
         std::replace(path.begin(), path.end(), '\\', '/');
         return path;
     },
     levelSize, "", levelSize},
    {"DotsInPath",
     [](const std::string& f) {
         makeFolder(f + "\\sub");
         fileOf(f + "\\level", levelSize);
         // The path steps into sub and out again, so f\sub\..\.\level names f\level.
         return f + "\\sub\\..\\.\\level";
     },
     levelSize, "", levelSize},
    {"NonAsciiName", [](const std::string& f) { return fileOf(f + "\\" + nonAsciiName, levelSize); }, levelSize, "",
     levelSize},
    {"LongPath", [](const std::string& f) { return fileOf(makeLongFolder(f) + "\\level", levelSize); }, levelSize, "",
     levelSize},
    {"LongPathWithForwardSlashes",
     [](const std::string& f) {
         std::string path = fileOf(makeLongFolder(f) + "\\level", levelSize);
         // Behind a `\\?\` prefix Windows does not accept forward slashes as separators, so a long
         // path given this way works only if they are converted as well as prefixed.
         std::replace(path.begin(), path.end(), '\\', '/');
         return path;
     },
     levelSize, "", levelSize},
    {"ReadFailsMidway", [](const std::string& f) { return fileOf(f + "\\level", levelSize); }, 100,
     windowsErrorText(ERROR_IO_DEVICE), levelSize, readFailingAfter(100, ERROR_IO_DEVICE)},
    {"ShortReads", [](const std::string& f) { return fileOf(f + "\\level", levelSize); }, levelSize, "", levelSize,
     [](SystemCalls& calls) {
         calls.readFile = [](HANDLE file, LPVOID buffer, DWORD count, LPDWORD got, LPOVERLAPPED overlapped) {
             // At most 5 bytes at a time means at least 113 reads for 564 bytes, the last one
             // delivering 4. A single read that returns less than was asked for must not be taken
             // for the end of the file.
             return ::ReadFile(file, buffer, std::min<DWORD>(count, 5), got, overlapped);
         };
     }},
    {"OpenRefused", [](const std::string& f) { return fileOf(f + "\\level", levelSize); }, 0,
     windowsErrorText(ERROR_SHARING_VIOLATION), 0,
     [](SystemCalls& calls) {
         // The real file is there and readable, so the reason reported can come only from the last
         // error set here.
         calls.createFile = [](LPCWSTR, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE) {
             ::SetLastError(ERROR_SHARING_VIOLATION);
             return INVALID_HANDLE_VALUE;
         };
     }},
    {"TypeIsPipe", [](const std::string& f) { return fileOf(f + "\\level", levelSize); }, 0,
     "it is a named pipe, not a regular file", 0,
     [](SystemCalls& calls) { calls.getFileType = [](HANDLE) -> DWORD { return FILE_TYPE_PIPE; }; }},
    {"TypeIsUnknown", [](const std::string& f) { return fileOf(f + "\\level", levelSize); }, 0,
     "it is not a regular file", 0,
     [](SystemCalls& calls) {
         // GetFileType returns FILE_TYPE_UNKNOWN both for a file of unknown type and for its own
         // failure, and only the last error tells them apart. NO_ERROR means the former, so the
         // wording about regular files is expected.
         calls.getFileType = [](HANDLE) -> DWORD {
             ::SetLastError(NO_ERROR);
             return FILE_TYPE_UNKNOWN;
         };
     }},
    {"TypeFails", [](const std::string& f) { return fileOf(f + "\\level", levelSize); }, 0,
     windowsErrorText(ERROR_INVALID_HANDLE), 0,
     [](SystemCalls& calls) {
         // The same return value as in TypeIsUnknown, but with an error set, so the system's
         // reason is expected instead.
         calls.getFileType = [](HANDLE) -> DWORD {
             ::SetLastError(ERROR_INVALID_HANDLE);
             return FILE_TYPE_UNKNOWN;
         };
     }},
    {"SizeFails", [](const std::string& f) { return fileOf(f + "\\level", levelSize); }, 0,
     windowsErrorText(ERROR_IO_DEVICE), 0,
     [](SystemCalls& calls) {
         // The type check has already passed on the real file, so this reaches the size query.
         // Without a size the read must not begin, hence 0 bytes read.
         calls.getFileSizeEx = [](HANDLE, PLARGE_INTEGER) -> BOOL {
             ::SetLastError(ERROR_IO_DEVICE);
             return FALSE;
         };
     }},
};

// GoogleTest finds this by the argument's type. Without it a failing case would be printed as the
// raw bytes of the struct.
void PrintTo(const ReadCase& readCase, std::ostream* out) { *out << readCase.name; }

class ReadFileStartTest : public InTempFolder, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadFileStartTest, FillsTheBufferOrGivesTheReason) {
    const ReadCase& readCase = GetParam();
    const std::string path = readCase.makePath(folder.path());
    SystemCalls calls = realSystemCalls();
    // The order of wrapping matters: the fault sits innermost, the read counter around it and the
    // handle counters outermost, so both kinds of counting see what readFileStart sees.
    if (readCase.injectFault) readCase.injectFault(calls);
    // Counts what is asked of the file and what it delivers: nothing past the buffer may be read.
    std::size_t largestRequest = 0, delivered = 0;
    calls.readFile = [&, inner = calls.readFile](HANDLE file, LPVOID buffer, DWORD count, LPDWORD got,
                                                 LPOVERLAPPED overlapped) {
        // Noted before the call, so a request that then fails is counted too.
        largestRequest = std::max<std::size_t>(largestRequest, count);
        const BOOL ok = inner(file, buffer, count, got, overlapped);
        if (ok) delivered += *got;
        return ok;
    };
    calls = countingCalls(calls);

    std::array<std::uint8_t, levelSize> buffer{};
    // Declared outside the block so that it survives the guard, whose ten seconds then cover the
    // read and nothing else.
    ReadResult result;
    {
        HangGuard guard;
        result = readFileStart(path, buffer, calls);
    }

    EXPECT_EQ(result.failure, readCase.expectedFailure);
    EXPECT_EQ(result.ok(), readCase.expectedFailure.empty());
    EXPECT_EQ(result.bytesRead, readCase.expectedBytesRead);
    EXPECT_EQ(result.fileSize, readCase.expectedFileSize);
    // Works for partial reads as well: after ReadFailsMidway the first 100 bytes of the buffer
    // must match the start of the file, and with 0 bytes read there is nothing to compare.
    const Bytes expected = patternBytes(result.bytesRead);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), buffer.begin()));
    // One request may not exceed the buffer, and the sum below may not either. LongerFile and
    // LargeFile would break these limits if the reading followed the file's size instead of the
    // buffer's.
    EXPECT_LE(largestRequest, levelSize);
    EXPECT_LE(delivered, levelSize);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadFileStartTest, ::testing::ValuesIn(readCases),
                         [](const ::testing::TestParamInfo<ReadCase>& info) { return info.param.name; });

TEST_F(InTempFolder, ReadingABareNameReadsFromTheCurrentFolder) {
    writeFile(folder.path() + "\\level", patternBytes(levelSize));
    const CurrentFolder current(folder.path());
    std::array<std::uint8_t, levelSize> buffer{};
    // A bare name gets no `\\?\` prefix, as the path tests expect, so Windows resolves it against
    // the current folder.
    const ReadResult result = readFileStart("level", buffer, countingCalls(realSystemCalls()));
    EXPECT_TRUE(result.ok()) << result.failure;
    EXPECT_EQ(Bytes(buffer.begin(), buffer.end()), patternBytes(levelSize));
}

TEST_F(InTempFolder, ReadingOpensForReadingOnlyAndSharesEverything) {
    const std::string path = fileOf(folder.path() + "\\level", levelSize);
    SystemCalls calls = countingCalls(realSystemCalls());
    DWORD access = 0, share = 0, disposition = 0;
    // Wrapped around the counting entry, so the handle is still counted while the arguments are
    // noted.
    calls.createFile = [&, inner = calls.createFile](LPCWSTR name, DWORD a, DWORD s, LPSECURITY_ATTRIBUTES security,
                                                     DWORD d, DWORD flags, HANDLE templateFile) {
        access = a;
        share = s;
        disposition = d;
        return inner(name, a, s, security, d, flags, templateFile);
    };
    std::array<std::uint8_t, levelSize> buffer{};
    EXPECT_TRUE(readFileStart(path, buffer, calls).ok());
    EXPECT_EQ(access, DWORD{GENERIC_READ});
    // Sharing all three lets other programs go on reading, writing, renaming or deleting the file
    // while it is being read, and lets this open succeed when one of them already holds it for
    // writing.
    EXPECT_EQ(share, DWORD{FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE});
    // Of the dispositions only this one and TRUNCATE_EXISTING never create a file, so a mistyped
    // name leaves nothing behind.
    EXPECT_EQ(disposition, DWORD{OPEN_EXISTING});
}

TEST_F(InTempFolder, ReadingAFileHeldWithoutSharingFails) {
    const std::string path = fileOf(folder.path() + "\\level", levelSize);
    // A share mode of 0 makes every later open fail with a sharing violation until this handle is
    // closed. It is opened directly, not through the table, so the fixture's count does not
    // include it.
    const HANDLE holder = ::CreateFileW(longForm(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    std::array<std::uint8_t, levelSize> buffer{};
    const ReadResult result = readFileStart(path, buffer, countingCalls(realSystemCalls()));
    ::CloseHandle(holder);
    EXPECT_EQ(result.failure, windowsErrorText(ERROR_SHARING_VIOLATION));
    EXPECT_EQ(result.bytesRead, 0u);
}

TEST_F(InTempFolder, ReadingANamedPipeIsRefusedWithoutWaiting) {
    char name[64];
    // The process id keeps test runs at the same time from meeting on one pipe name. The longest
    // result is 24 characters, 10 digits and the terminator, which fits the 64.
    std::snprintf(name, sizeof name, "\\\\.\\pipe\\blockedit-test-%lu", ::GetCurrentProcessId());
    // A server that never writes: reading from it would wait for ever.
    const HANDLE server = ::CreateNamedPipeW(wide(name).c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1,
                                             4096, 4096, 0, nullptr);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    std::array<std::uint8_t, levelSize> buffer{};
    ReadResult result;
    {
        HangGuard guard;
        // The server end is outbound, so a client may open the pipe for reading. The open thus
        // succeeds, and the refusal has to come from the handle's type before any read is tried.
        result = readFileStart(name, buffer, countingCalls(realSystemCalls()));
    }
    ::CloseHandle(server);
    EXPECT_EQ(result.failure, "it is a named pipe, not a regular file");
    EXPECT_EQ(result.bytesRead, 0u);
}

TEST_F(InTempFolder, ReadingTheConsoleIsRefusedWithoutWaiting) {
    std::array<std::uint8_t, levelSize> buffer{};
    ReadResult result;
    {
        HangGuard guard;
        // CONIN$ names the console's input buffer, where a read would wait for someone to type.
        // The exact reason is left unchecked because it depends on whether the test runs with a
        // console.
        result = readFileStart("CONIN$", buffer, countingCalls(realSystemCalls()));
    }
    // Without a console it cannot even be opened; with one, it is no disk file.
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.bytesRead, 0u);
}

// --- replaceFile

// Replaces `target` expecting `expectedFailure`, then checks that the target kept its bytes and
// attributes and that nothing but what was there is left in its folder.
void expectFailedReplaceLeavesTarget(const std::string& target, const std::string& expectedFailure,
                                     const std::function<std::string()>& replace) {
    // The target must be written with backslashes and must already hold oldContents; a path with
    // forward slashes would give the wrong parent here.
    const std::string parent = target.substr(0, target.rfind('\\'));
    const DWORD attributesBefore = attributesOf(target);
    const auto namesBefore = namesIn(parent);
    // The replacing is passed in as a function so that it runs between the two snapshots.
    EXPECT_EQ(replace(), expectedFailure);
    EXPECT_EQ(readWholeFile(target), oldContents);
    EXPECT_EQ(attributesOf(target), attributesBefore);
    // A temporary file that was not cleaned up shows here as an extra name.
    EXPECT_EQ(namesIn(parent), namesBefore);
}

struct ReplaceFault {
    const char* name;
    std::function<void(SystemCalls&)> inject;
    // The whole text that replaceFile gives. Only failures to create the temporary file carry
    // words in front of the system's reason.
    std::string expectedFailure;
};

// Returns BOOL so that a fake call can set the error and fail in one return statement, with the
// same return type as the real call beside it.
BOOL failWith(DWORD error) {
    ::SetLastError(error);
    return FALSE;
}

// The rows follow the steps of a replacement: create the temporary file, write, flush, close,
// move, and delete the temporary file after a failure. In each of them the target must keep its
// old bytes.
const ReplaceFault replaceFaults[] = {
    {"TemporaryFileRefused",
     [](SystemCalls& calls) {
         calls.createFile = [](LPCWSTR, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE) {
             ::SetLastError(ERROR_ACCESS_DENIED);
             return INVALID_HANDLE_VALUE;
         };
     },
     "cannot create a temporary file in its folder: " + windowsErrorText(ERROR_ACCESS_DENIED)},
    {"TemporaryNameAlwaysTaken",
     [](SystemCalls& calls) {
         // Every name is reported as taken, so the search for a free one has to give up after some
         // number of tries instead of looping for ever.
         calls.createFile = [](LPCWSTR, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE) {
             ::SetLastError(ERROR_FILE_EXISTS);
             return INVALID_HANDLE_VALUE;
         };
     },
     "cannot create a temporary file in its folder: " + windowsErrorText(ERROR_FILE_EXISTS)},
    {"ShortWriteThenDiskFull",
     [](SystemCalls& calls) {
         calls.writeFile = [first = true](HANDLE file, LPCVOID buffer, DWORD count, LPDWORD written,
                                          LPOVERLAPPED overlapped) mutable -> BOOL {
             // The first call takes 100 of the 564 bytes and reports success, so the rest must be
             // asked for in a second call. That one fails, which shows that a partly written
             // temporary file never reaches the target.
             if (!first) return failWith(ERROR_DISK_FULL);
             first = false;
             return ::WriteFile(file, buffer, std::min<DWORD>(count, 100), written, overlapped);
         };
     },
     windowsErrorText(ERROR_DISK_FULL)},
    {"DiskFull",
     [](SystemCalls& calls) {
         calls.writeFile = [](HANDLE, LPCVOID, DWORD, LPDWORD written, LPOVERLAPPED) -> BOOL {
             *written = 0;
             return failWith(ERROR_DISK_FULL);
         };
     },
     windowsErrorText(ERROR_DISK_FULL)},
    {"WriteTakesNothing",
     [](SystemCalls& calls) {
         // Success with nothing written makes no progress. A loop that looked only at the return
         // value would repeat this call without end.
         calls.writeFile = [](HANDLE, LPCVOID, DWORD, LPDWORD written, LPOVERLAPPED) -> BOOL {
             *written = 0;
             return TRUE;
         };
     },
     "the device took no more bytes"},
    {"FlushFails",
     [](SystemCalls& calls) { calls.flushFileBuffers = [](HANDLE) { return failWith(ERROR_IO_DEVICE); }; },
     windowsErrorText(ERROR_IO_DEVICE)},
    {"CloseFails",
     [](SystemCalls& calls) {
         // The handle really is closed before the failure is reported; left open, it could keep
         // the temporary file from being deleted. The expected result shows that a failed close
         // counts as a failed write and stops the move.
         calls.closeHandle = [](HANDLE handle) {
             ::CloseHandle(handle);
             return failWith(ERROR_IO_DEVICE);
         };
     },
     windowsErrorText(ERROR_IO_DEVICE)},
    {"MoveFails",
     [](SystemCalls& calls) {
         calls.moveFileEx = [](LPCWSTR, LPCWSTR, DWORD) { return failWith(ERROR_WRITE_PROTECT); };
     },
     windowsErrorText(ERROR_WRITE_PROTECT)},
    {"MoveKeepsMeetingASharingViolation",
     [](SystemCalls& calls) {
         // Nothing really holds the target here, and the system's own text is expected. The test
         // with a real holder, further down, expects the words about another program instead.
         calls.moveFileEx = [](LPCWSTR, LPCWSTR, DWORD) { return failWith(ERROR_SHARING_VIOLATION); };
     },
     windowsErrorText(ERROR_SHARING_VIOLATION)},
    {"MoveFailsAndTheFirstDeletesToo",
     [](SystemCalls& calls) {
         calls.moveFileEx = [](LPCWSTR, LPCWSTR, DWORD) { return failWith(ERROR_WRITE_PROTECT); };
         calls.deleteFile = [failures = 2](LPCWSTR path) mutable {
             // Two calls fail as the counter goes from 2 to 0, and the third deletes for real. The
             // folder comes out clean only if the deletion is tried again, and the reason reported
             // must still be the move's, not the deletion's.
             if (failures-- > 0) return failWith(ERROR_SHARING_VIOLATION);
             return ::DeleteFileW(path);
         };
     },
     windowsErrorText(ERROR_WRITE_PROTECT)},
};

void PrintTo(const ReplaceFault& fault, std::ostream* out) { *out << fault.name; }

class ReplaceFaultTest : public InTempFolder, public ::testing::WithParamInterface<ReplaceFault> {};

TEST_P(ReplaceFaultTest, LeavesTheTargetAsItWas) {
    const std::string target = folder.path() + "\\level";
    writeFile(target, oldContents);
    SystemCalls calls = realSystemCalls();
    GetParam().inject(calls);
    // Retries then follow one another at once, so the cases that exhaust them take no time.
    calls.sleep = [](DWORD) {};
    // Applied last, so that an injected createFile or closeHandle is counted as well.
    calls = countingCalls(calls);

    expectFailedReplaceLeavesTarget(target, GetParam().expectedFailure,
                                    [&] { return replaceFile(target, newContents, calls).failure; });
}

INSTANTIATE_TEST_SUITE_P(Faults, ReplaceFaultTest, ::testing::ValuesIn(replaceFaults),
                         [](const ::testing::TestParamInfo<ReplaceFault>& info) { return info.param.name; });

// Replaces `target` with newContents and checks that it holds them and that `expectedNames` are
// all its folder holds.
void expectReplaced(const std::string& path, const std::string& fileOnDisk,
                    const std::vector<std::string>& expectedNames, const SystemCalls& calls) {
    // path may be any spelling of the file, relative or with forward slashes, while fileOnDisk
    // must be its full name with backslashes, because the folder to list is cut from it.
    const ReplaceResult result = replaceFile(path, newContents, calls);
    EXPECT_TRUE(result.ok()) << result.failure;
    EXPECT_EQ(readWholeFile(fileOnDisk), newContents);
    EXPECT_EQ(namesIn(fileOnDisk.substr(0, fileOnDisk.rfind('\\'))), expectedNames);
}

TEST_F(InTempFolder, ReplacingCreatesANewFile) {
    expectReplaced(folder.path() + "\\new level", folder.path() + "\\new level", {"new level"},
                   countingCalls(realSystemCalls()));
}

TEST_F(InTempFolder, ReplacingALongerFileLeavesExactlyTheNewBytesAndNoTemporaryFile) {
    const std::string target = folder.path() + "\\level";
    writeFile(target, oldContents);
    expectReplaced(target, target, {"level"}, countingCalls(realSystemCalls()));
}

TEST_F(InTempFolder, ReplacingUsesANewTemporaryFileInTheTargetsFolderAndOneMove) {
    // With the target one level down, a temporary file put in the outer folder or in the system's
    // temporary folder cannot be mistaken for one beside the target.
    makeFolder(folder.path() + "\\sub");
    const std::string target = folder.path() + "\\sub\\level";
    writeFile(target, oldContents);
    SystemCalls calls = countingCalls(realSystemCalls());
    std::vector<std::wstring> created;
    std::vector<DWORD> createFlags, dispositions;
    calls.createFile = [&, inner = calls.createFile](LPCWSTR name, DWORD access, DWORD share,
                                                     LPSECURITY_ATTRIBUTES security, DWORD disposition, DWORD flags,
                                                     HANDLE templateFile) {
        created.push_back(name);
        createFlags.push_back(flags);
        dispositions.push_back(disposition);
        return inner(name, access, share, security, disposition, flags, templateFile);
    };
    std::vector<std::pair<std::wstring, std::wstring>> moves;
    std::vector<DWORD> moveFlags;
    calls.moveFileEx = [&, inner = calls.moveFileEx](LPCWSTR from, LPCWSTR to, DWORD flags) {
        moves.emplace_back(from, to);
        moveFlags.push_back(flags);
        return inner(from, to, flags);
    };
    int flushes = 0;
    calls.flushFileBuffers = [&, inner = calls.flushFileBuffers](HANDLE file) {
        ++flushes;
        return inner(file);
    };

    expectReplaced(target, target, {"level"}, calls);

    // Ends the test if the count is wrong, because the lines below index the first entry.
    ASSERT_EQ(created.size(), 1u);
    // The closing backslash makes the prefix end at a whole folder name. The search for another
    // backslash after it then shows that the file lies directly in sub and not deeper.
    const std::wstring folderPrefix = longForm(folder.path() + "\\sub\\");
    EXPECT_EQ(created[0].substr(0, folderPrefix.size()), folderPrefix);
    EXPECT_EQ(created[0].find(L'\\', folderPrefix.size()), std::wstring::npos);
    // CREATE_NEW fails when the name exists, so a file that happens to have the chosen name is
    // never overwritten.
    EXPECT_EQ(dispositions[0], DWORD{CREATE_NEW});
    // Attributes stay with a file when it is renamed, so this one would end up on the level
    // itself. It also tells Windows to avoid writing the data to disk, the opposite of what is
    // wanted here.
    EXPECT_EQ(createFlags[0] & FILE_ATTRIBUTE_TEMPORARY, 0u);
    EXPECT_EQ(flushes, 1);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].first, created[0]);
    EXPECT_EQ(moves[0].second, longForm(target));
    // The first flag lets the move take the place of an existing file, the second makes it return
    // only once the move is on the disk. MOVEFILE_COPY_ALLOWED must stay out: a move done as a
    // copy could stop halfway.
    EXPECT_EQ(moveFlags[0], DWORD{MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH});
}

TEST_F(InTempFolder, TemporaryNamesAreRandomAndATakenOneIsSkipped) {
    const std::string target = folder.path() + "\\level";
    SystemCalls calls = countingCalls(realSystemCalls());
    std::vector<std::wstring> tried;
    calls.createFile = [&, inner = calls.createFile](LPCWSTR name, DWORD access, DWORD share,
                                                     LPSECURITY_ATTRIBUTES security, DWORD disposition, DWORD flags,
                                                     HANDLE templateFile) {
        tried.push_back(name);
        // The first two names are refused as if taken and the third goes to the real call, so
        // exactly three tries are expected, each with a fresh name.
        if (tried.size() <= 2) {
            ::SetLastError(ERROR_FILE_EXISTS);
            return INVALID_HANDLE_VALUE;
        }
        return inner(name, access, share, security, disposition, flags, templateFile);
    };
    expectReplaced(target, target, {"level"}, calls);
    ASSERT_EQ(tried.size(), 3u);
    EXPECT_NE(tried[0], tried[1]);
    EXPECT_NE(tried[1], tried[2]);
}

TEST_F(InTempFolder, ReplacingWithForwardSlashesAndDots) {
    makeFolder(folder.path() + "\\sub");
    writeFile(folder.path() + "\\level", oldContents);
    std::string path = folder.path() + "\\sub\\..\\.\\level";
    std::replace(path.begin(), path.end(), '\\', '/');
    expectReplaced(path, folder.path() + "\\level", {"level", "sub"}, countingCalls(realSystemCalls()));
    // The path passes through sub only by name, so nothing may have been written there.
    EXPECT_EQ(namesIn(folder.path() + "\\sub"), std::vector<std::string>{});
}

TEST_F(InTempFolder, ReplacingABareNameWritesInTheCurrentFolder) {
    writeFile(folder.path() + "\\level", oldContents);
    const CurrentFolder current(folder.path());
    // The name has no folder part to put the temporary file in, so the current folder has to
    // serve.
    expectReplaced("level", folder.path() + "\\level", {"level"}, countingCalls(realSystemCalls()));
}

TEST_F(InTempFolder, ReplacingARelativePathWritesInItsFolder) {
    makeFolder(folder.path() + "\\sub");
    const CurrentFolder current(folder.path());
    expectReplaced("sub/level", folder.path() + "\\sub\\level", {"level"}, countingCalls(realSystemCalls()));
    // Only sub may be there: a temporary file left in the current folder, or a level written
    // there, would show.
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"sub"});
}

TEST_F(InTempFolder, ReplacingAFileWithANonAsciiName) {
    const std::string target = folder.path() + "\\" + nonAsciiName;
    writeFile(target, oldContents);
    expectReplaced(target, target, {nonAsciiName}, countingCalls(realSystemCalls()));
    std::array<std::uint8_t, levelSize> buffer{};
    // No table is passed here, so this read runs on the function's default and the fixture does
    // not count its handles.
    EXPECT_TRUE(readFileStart(target, buffer).ok());
    EXPECT_EQ(Bytes(buffer.begin(), buffer.end()), newContents);
}

TEST_F(InTempFolder, ReplacingInALongPath) {
    const std::string longFolder = makeLongFolder(folder.path());
    const std::string target = longFolder + "\\level";
    // Makes sure the path really is beyond the usual limit; with a shorter one the test would pass
    // without proving anything.
    ASSERT_GT(target.size(), 300u);
    writeFile(target, oldContents);
    expectReplaced(target, target, {"level"}, countingCalls(realSystemCalls()));
    // And a new file there, named with forward slashes.
    std::string other = longFolder + "\\other";
    std::replace(other.begin(), other.end(), '\\', '/');
    // This target does not exist yet, and the level replaced just before is still in the folder,
    // so both names are expected.
    expectReplaced(other, longFolder + "\\other", {"level", "other"}, countingCalls(realSystemCalls()));
}

TEST_F(InTempFolder, ReplacingKeepsTheHiddenAttribute) {
    const std::string target = folder.path() + "\\level";
    writeFile(target, oldContents);
    ::SetFileAttributesW(longForm(target).c_str(), FILE_ATTRIBUTE_HIDDEN);
    if ((attributesOf(target) & FILE_ATTRIBUTE_HIDDEN) == 0) GTEST_SKIP() << "this file system keeps no hidden flag";
    expectReplaced(target, target, {"level"}, countingCalls(realSystemCalls()));
    // The moved file is a new one, so the old file's attribute survives only if it is carried over
    // on purpose.
    EXPECT_NE(attributesOf(target) & FILE_ATTRIBUTE_HIDDEN, 0u);
}

TEST_F(InTempFolder, ReplacingARegularFileLeavesItWithoutTheTemporaryAttribute) {
    const std::string target = folder.path() + "\\level";
    expectReplaced(target, target, {"level"}, countingCalls(realSystemCalls()));
    // The target did not exist, so there was nothing to carry over. A missing file would fail here
    // too, since its attributes read as all bits set.
    EXPECT_EQ(attributesOf(target) & (FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY), 0u);
}

TEST_F(InTempFolder, AReadOnlyTargetIsRefusedBeforeAnythingIsWritten) {
    const std::string target = folder.path() + "\\level";
    writeFile(target, oldContents);
    ASSERT_TRUE(::SetFileAttributesW(longForm(target).c_str(), FILE_ATTRIBUTE_READONLY));
    SystemCalls calls = countingCalls(realSystemCalls());
    int created = 0;
    calls.createFile = [&, inner = calls.createFile](LPCWSTR name, DWORD access, DWORD share,
                                                     LPSECURITY_ATTRIBUTES security, DWORD disposition, DWORD flags,
                                                     HANDLE templateFile) {
        // Counts attempts, not successes, so a temporary file that was tried and refused would
        // show as well.
        ++created;
        return inner(name, access, share, security, disposition, flags, templateFile);
    };
    expectFailedReplaceLeavesTarget(target, "the file is read-only",
                                    [&] { return replaceFile(target, newContents, calls).failure; });
    // The refusal must come from looking at the attributes, before any file is created, and not
    // from a move that fails after the writing is done.
    EXPECT_EQ(created, 0);
    EXPECT_NE(attributesOf(target) & FILE_ATTRIBUTE_READONLY, 0u);
}

TEST_F(InTempFolder, ATargetHeldOpenWithoutShareDeleteIsLeftAsItWas) {
    const std::string target = folder.path() + "\\level";
    writeFile(target, oldContents);
    // As an editor or a viewer might hold it: reading and writing shared, deleting not.
    const HANDLE holder = ::CreateFileW(longForm(target).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    SystemCalls calls = countingCalls(realSystemCalls());
    int moves = 0;
    calls.moveFileEx = [&, inner = calls.moveFileEx](LPCWSTR from, LPCWSTR to, DWORD flags) {
        ++moves;
        return inner(from, to, flags);
    };
    std::vector<DWORD> delays;
    calls.sleep = [&, inner = calls.sleep](DWORD milliseconds) {
        delays.push_back(milliseconds);
        // The real sleep is kept here, unlike in the fault cases, so that the elapsed time
        // measured below means something.
        inner(milliseconds);
    };

    const auto start = std::chrono::steady_clock::now();
    expectFailedReplaceLeavesTarget(target, "another program is using the file",
                                    [&] { return replaceFile(target, newContents, calls).failure; });
    const auto elapsed = std::chrono::steady_clock::now() - start;
    ::CloseHandle(holder);

    EXPECT_GT(moves, 1);  // retried, as a scanner's moment would pass
    // A pause belongs between two tries and not after the last one, where it would only delay the
    // answer: four moves go with three pauses.
    EXPECT_EQ(delays.size(), static_cast<std::size_t>(moves - 1));
    EXPECT_TRUE(std::is_sorted(delays.begin(), delays.end()));
    // Limits the pauses asked for. The elapsed time below has a looser limit, because sleeps
    // overrun and the file checks take time too.
    EXPECT_LT(std::accumulate(delays.begin(), delays.end(), DWORD{0}), 500u);
    EXPECT_LT(elapsed, std::chrono::seconds(1));
}

TEST_F(InTempFolder, AMoveThatFailsForAMomentIsRetried) {
    const std::string target = folder.path() + "\\level";
    writeFile(target, oldContents);
    SystemCalls calls = countingCalls(realSystemCalls());
    calls.moveFileEx = [failures = 2, inner = calls.moveFileEx](LPCWSTR from, LPCWSTR to, DWORD flags) mutable {
        // The counter has already gone down when it is compared: the first call sees 1 and reports
        // access denied, the second sees 0 and reports a sharing violation, and the third makes
        // the real move. Both errors must count as passing ones.
        if (failures-- > 0) return failWith(failures == 1 ? ERROR_ACCESS_DENIED : ERROR_SHARING_VIOLATION);
        return inner(from, to, flags);
    };
    std::vector<DWORD> delays;
    // Notes the pause without taking it, so the test does not wait.
    calls.sleep = [&](DWORD milliseconds) { delays.push_back(milliseconds); };

    expectReplaced(target, target, {"level"}, calls);
    ASSERT_EQ(delays.size(), 2u);
    // Stricter than in the test with a real holder, where equal pauses would pass: the second must
    // be longer than the first.
    EXPECT_LT(delays[0], delays[1]);
}

TEST_F(InTempFolder, AMoveThatFailsForAnotherReasonIsNotRetried) {
    const std::string target = folder.path() + "\\level";
    writeFile(target, oldContents);
    SystemCalls calls = countingCalls(realSystemCalls());
    int moves = 0;
    calls.moveFileEx = [&](LPCWSTR, LPCWSTR, DWORD) {
        ++moves;
        // Waiting cannot change which volume a file is on, so this error must end the attempt at
        // once.
        return failWith(ERROR_NOT_SAME_DEVICE);
    };
    // Marks the test as failed but lets it go on, so the later checks still report.
    calls.sleep = [](DWORD) { ADD_FAILURE() << "slept"; };
    expectFailedReplaceLeavesTarget(target, windowsErrorText(ERROR_NOT_SAME_DEVICE),
                                    [&] { return replaceFile(target, newContents, calls).failure; });
    EXPECT_EQ(moves, 1);
}

TEST_F(InTempFolder, ReplacingRefusesWhatIsNotAFileAndLeavesIt) {
    makeFolder(folder.path() + "\\folder");
    // The bytes C0 AF are an overlong form that UTF-8 forbids. In the last row a NUL let through
    // would end the name early for Windows, and a file called level would be written. The empty
    // path has its own wording here, while reading one gives the system's text for a missing path.
    const struct {
        std::string path;
        std::string failure;
    } targets[] = {{folder.path() + "\\folder", "it is a folder"},
                   {folder.path() + "\\folder\\", "it is a folder"},
                   {"NUL", "it is a device, not a regular file"},
                   {"\\\\.\\NUL", "it is a device, not a regular file"},
                   {"", "no file name was given"},
                   {folder.path() + "\\bad\xC0\xAF", "the file name is not valid UTF-8"},
                   {folder.path() + "\\level" + std::string(1, '\0'), "the file name contains a NUL character"}};
    const auto namesBefore = namesIn(folder.path());
    for (const auto& target : targets) {
        SCOPED_TRACE(target.path);
        EXPECT_EQ(replaceFile(target.path, newContents, countingCalls(realSystemCalls())).failure, target.failure);
    }
    // One listing after all the rows is enough, since no row may leave anything behind, neither a
    // target nor a temporary file.
    EXPECT_EQ(namesIn(folder.path()), namesBefore);
    EXPECT_NE(attributesOf(folder.path() + "\\folder") & FILE_ATTRIBUTE_DIRECTORY, 0u);
}

TEST_F(InTempFolder, ReplacingInAMissingFolderFails) {
    const std::string target = folder.path() + "\\absent\\level";
    // The temporary file is the first thing to need the folder, so its creation is what fails. The
    // empty listing below shows that the missing folder is not made along the way.
    EXPECT_EQ(replaceFile(target, newContents, countingCalls(realSystemCalls())).failure,
              "cannot create a temporary file in its folder: " + windowsErrorText(ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{});
}

TEST_F(InTempFolder, ReplacingWithNoBytesLeavesAnEmptyFile) {
    const std::string target = folder.path() + "\\level";
    writeFile(target, oldContents);
    // With nothing to write, success is expected. It must not be confused with a device that takes
    // no bytes, which the WriteTakesNothing case treats as a failure.
    const ReplaceResult result = replaceFile(target, {}, countingCalls(realSystemCalls()));
    EXPECT_TRUE(result.ok()) << result.failure;
    EXPECT_EQ(readWholeFile(target), Bytes{});
}

}  // namespace
}  // namespace blockedit::platform
