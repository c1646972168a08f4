// SPDX-License-Identifier: MIT
// blockedit-level in-process over real files: the command line, every finding of check, the exit
// statuses, and render and print on normal, odd and unreadable files.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "assets/load_embedded_image.h"
#include "assets/png.h"
#include "editor/block.h"
#include "leveltool/level_tool.h"
#include "support/scratch_files.h"

namespace blockedit::leveltool {
namespace {

namespace fs = std::filesystem;
using test_support::Bytes;
using Cells = std::vector<std::tuple<int, int, int>>;  // code, column, row

// Runs the level tool's entry point inside the test process and compares its exit status and
// output with exact text. Levels are built as bytes in memory, written to a temporary folder and
// passed by path. In the expected statuses, 0 means nothing to report, 1 means findings or a PNG
// that could not be written, and 2 means a wrong command line, an unreadable level or an output
// that is the level itself. The constant below bounds a single run in seconds.
constexpr unsigned hangLimitSeconds = 10;

// A level is a 4-byte header, then 14 columns by 10 rows of 4-byte cells in row order, the code in
// a cell's first byte and padding in the other three. Cell (5, 5) is 14 * 5 + 5 = 75, so its code
// lies at 4 + 4 * 75 = 304, and the last cell (13, 9) starts at 560. Neither argument is
// range-checked.
std::size_t offsetOf(int column, int row) { return 4 + 4 * (14 * static_cast<std::size_t>(row) + column); }

// Starts from a valid empty level: 564 zero bytes, which is 4 + 4 * 140, with 3 as the first
// header byte. Cells go straight to their offsets whatever their order in the list, so a later
// entry for the same cell would replace the earlier one.
Bytes levelWith(const Cells& cells) {
    Bytes bytes(564, 0);
    bytes[0] = 3;
    for (const auto& [code, column, row] : cells) bytes[offsetOf(column, row)] = static_cast<std::uint8_t>(code);
    return bytes;
}

struct ToolRun {
    int status;
    std::string out;
    std::string err;
};

class LevelToolTest : public ::testing::Test {
protected:
    // Fresh streams keep one command's output out of the next comparison. The alarm is cancelled
    // right after the command, so the limit covers this one call and not the whole test.
    ToolRun run(const std::vector<std::string>& arguments) {
        std::ostringstream out, err;
        ::alarm(hangLimitSeconds);  // should a command wait on a file, the test dies instead of hanging
        const int status = runLevelTool(arguments, out, err);
        ::alarm(0);
        return {status, out.str(), err.str()};
    }
    std::string write(const std::string& name, const Bytes& bytes) {
        const std::string path = pathOf(name);
        test_support::writeFile(path, bytes);
        return path;
    }
    std::string pathOf(const std::string& name) const { return (folder.path() / name).string(); }

    test_support::TempFolder folder;
};

// The test creates none of the files named here, so a command that opened its level before
// checking the arguments would complain about the file instead. The scale "04" is refused although
// its value is in range. A newline inside a bad option comes back as the three bytes of U+FFFD,
// which keeps the message on one line.
TEST_F(LevelToolTest, TheCommandLineIsCheckedBeforeAnyFile) {
    const struct {
        std::vector<std::string> arguments;
        int status;
        std::string errorStart;  // empty: nothing on standard error
    } cases[] = {
        {{"--help"}, 0, ""},
        {{"-h"}, 0, ""},
        {{"--version"}, 0, ""},
        {{}, 2, "blockedit-level: no command given\n"},
        {{"frobnicate"}, 2, "blockedit-level: unknown command \"frobnicate\"\n"},
        {{"--help", "x"}, 2, "blockedit-level: --help takes no arguments\n"},
        {{"render", "level"}, 2, "blockedit-level: render needs a level file and a PNG file\n"},
        {{"render", "level", "out.png", "--scale"},
         2,
         "blockedit-level: --scale needs a value, a whole number from 1 to 8\n"},
        {{"render", "level", "out.png", "--scale", "9"},
         2,
         "blockedit-level: --scale must be a whole number from 1 to 8, not \"9\"\n"},
        {{"render", "level", "out.png", "--scale", "0"},
         2,
         "blockedit-level: --scale must be a whole number from 1 to 8, not \"0\"\n"},
        {{"render", "level", "out.png", "--scale", "04"},
         2,
         "blockedit-level: --scale must be a whole number from 1 to 8, not \"04\"\n"},
        {{"check"}, 2, "blockedit-level: check needs at least one level file\n"},
        {{"check", "--scale", "1", "level"}, 2, "blockedit-level: unknown option \"--scale\" for check\n"},
        {{"print", "a", "b"}, 2, "blockedit-level: print needs exactly one level file\n"},
        {{"print", "--bad\nname"}, 2, "blockedit-level: unknown option \"--bad\xEF\xBF\xBDname\" for print\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        const ToolRun result = run(c.arguments);
        EXPECT_EQ(result.status, c.status);
        if (c.errorStart.empty()) {
            EXPECT_EQ(result.err, "");
        } else {
            EXPECT_EQ(result.err.substr(0, c.errorStart.size()), c.errorStart);
            EXPECT_NE(result.err.find("Usage: blockedit-level render"), std::string::npos) << "the usage follows";
            EXPECT_EQ(result.out, "");
        }
    }
    EXPECT_EQ(run({"--version"}).out, "blockedit-level 0.1.0\n");
    EXPECT_EQ(run({"--help"}).out.substr(0, 30), "Usage: blockedit-level render ");
}

// The whole output is compared, so an extra, missing or misplaced line fails the case. Header and
// padding findings name the first byte that differs, and an eviction is reported at the block that
// is lost, not at the one that displaces it.
TEST_F(LevelToolTest, CheckReportsEveryFindingOnItsOwnLineInByteOrder) {
    const struct {
        const char* name;
        std::function<Bytes()> makeLevel;
        std::vector<std::string> lines;  // after "FILE: "
    } cases[] = {
        {"a clean level",
         [] {
             return levelWith({{10, 0, 0}, {59, 4, 4}, {210, 13, 9}});
         },
         {}},
        {"an unknown code",
         [] {
             return levelWith({{7, 5, 5}});
         },
         {"cell (5, 5), byte 304: unknown code 7, dropped"}},
        {"an alias",
         [] {
             return levelWith({{53, 1, 0}});
         },
         {"cell (1, 0), byte 8: alias 53, loaded as 54 (2x2)"}},
        {"a record evicted by a later one",
         [] {
             // The 3x3 covers columns and rows 0 to 2. Cell (1, 1) comes later in the file and
             // lies inside it, so its block wins.
             return levelWith({{59, 0, 0}, {10, 1, 1}});
         },
         {"cell (0, 0), byte 4: code 59 (3x3) is evicted by code 10 of cell (1, 1)"}},
        {"past the right edge",
         [] {
             return levelWith({{69, 13, 4}});
         },
         {"cell (13, 4), byte 280: a 9x1 block (code 69) reaches past the right edge"}},
        {"past the bottom edge",
         [] {
             return levelWith({{79, 2, 9}});
         },
         {"cell (2, 9), byte 516: a 1x9 block (code 79) reaches past the bottom edge"}},
        {"past both edges, as an alias",
         [] {
             // One cell can give two findings. Overrunning both edges counts as one of them, and
             // that line names the stored code 53 rather than the 54 it loads as.
             return levelWith({{53, 13, 9}});
         },
         {"cell (13, 9), byte 560: alias 53, loaded as 54 (2x2)",
          "cell (13, 9), byte 560: a 2x2 block (code 53) reaches past the right and bottom edges"}},
        {"an odd header",
         [] {
             Bytes bytes = levelWith({});
             bytes[0] = 7;
             bytes[3] = 1;
             return bytes;
         },
         {"byte 0: header 7, 0, 0, 1, expected 3, 0, 0, 0"}},
        {"padding that is not 0",
         [] {
             Bytes bytes = levelWith({{10, 2, 0}});
             // The cell starts at 4 + 4 * 2 = 12, so this changes byte 14, the one the finding
             // names.
             bytes[offsetOf(2, 0) + 2] = 9;
             return bytes;
         },
         {"cell (2, 0), byte 14: padding 0, 9, 0, expected 0, 0, 0"}},
        {"bytes after the level",
         [] {
             Bytes bytes = levelWith({});
             bytes.resize(574, 0);
             return bytes;
         },
         {"byte 564: 10 bytes past the level's 564, ignored"}},
        {"several, in byte order",
         [] {
             // The list order differs from the file order: these cells start at bytes 60, 68 and
             // 4. The 4x1 covers columns 0 to 3 of row 1 and loses to the 10 in column 2. Its own
             // padding is also wrong at byte 63, so that cell yields two lines.
             Bytes bytes = levelWith({{64, 0, 1}, {10, 2, 1}, {7, 0, 0}});
             bytes[1] = 1;
             bytes[offsetOf(0, 1) + 3] = 255;
             bytes.push_back(0);
             return bytes;
         },
         {"byte 1: header 3, 1, 0, 0, expected 3, 0, 0, 0", "cell (0, 0), byte 4: unknown code 7, dropped",
          "cell (0, 1), byte 60: code 64 (4x1) is evicted by code 10 of cell (2, 1)",
          "cell (0, 1), byte 63: padding 0, 0, 255, expected 0, 0, 0",
          "byte 564: 1 bytes past the level's 564, ignored"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = write("level", c.makeLevel());
        const ToolRun result = run({"check", path});
        std::string expected;
        for (const std::string& line : c.lines) expected += path + ": " + line + "\n";
        EXPECT_EQ(result.out, expected);
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.status, c.lines.empty() ? 0 : 1);
    }
}

// Files that cannot be read as levels, for every command.
const struct Unreadable {
    const char* name;
    std::function<std::string(const fs::path& folder)> makePath;
    const char* reason;
} unreadableFiles[] = {
    {"missing", [](const fs::path& f) { return (f / "missing").string(); }, "No such file or directory"},
    {"folder", [](const fs::path& f) { return f.string(); }, "it is a folder"},
    {"named pipe",
     [](const fs::path& f) {
         ::mkfifo((f / "pipe").c_str(), 0644);
         // Nothing has the pipe open for writing, so an ordinary open for reading would block
         // until the alarm ends the test.
         return (f / "pipe").string();
     },
     "named pipe"},
    {"device", [](const fs::path&) { return std::string("/dev/zero"); }, "it is a device"},
    {"563 bytes",
     [](const fs::path& f) {
         // One byte short of the 564 a level needs; a file that is too long is still read and just
         // gets a finding.
         test_support::writeFile(f / "short", Bytes(563, 0));
         return (f / "short").string();
     },
     "563"},
};

// A read to the end of /dev/zero would not finish, so like the pipe it has to be refused by its
// file type.
TEST_F(LevelToolTest, AFileThatIsNoLevelIsNamedWithItsReasonAndGivesStatusTwo) {
    for (const Unreadable& file : unreadableFiles) {
        SCOPED_TRACE(file.name);
        const std::string path = file.makePath(folder.path());
        for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
                 {"check", path}, {"print", path}, {"render", path, pathOf("out.png")}}) {
            SCOPED_TRACE(arguments[0]);
            const ToolRun result = run(arguments);
            EXPECT_EQ(result.status, 2);
            EXPECT_EQ(result.out, "");
            EXPECT_EQ(result.err.rfind("blockedit-level: " + path + ": cannot be read as a level: ", 0), 0u)
                << result.err;
            EXPECT_NE(result.err.find(file.reason), std::string::npos) << result.err;
            // Unlike a wrong command line, an unreadable file is not followed by the usage text.
            EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << "one line";
        }
        // Of the three commands, render is the one given an output path; it must fail before
        // creating that file.
        EXPECT_FALSE(fs::exists(pathOf("out.png")));
    }
}

TEST_F(LevelToolTest, CheckGoesOnAfterAFileAndTheWorstStatusWins) {
    const std::string clean = write("clean", levelWith({{10, 0, 0}}));
    const std::string odd = write("odd", levelWith({{7, 0, 0}}));
    const std::string missing = pathOf("missing");
    const struct {
        std::vector<std::string> files;
        int status;
    } cases[] = {
        {{clean, clean}, 0}, {{clean, odd}, 1}, {{odd, clean}, 1}, {{missing, odd}, 2}, {{odd, missing, clean}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.files));
        std::vector<std::string> arguments{"check"};
        arguments.insert(arguments.end(), c.files.begin(), c.files.end());
        const ToolRun result = run(arguments);
        EXPECT_EQ(result.status, c.status);
        // An odd file holds one unknown code and so prints one line; the missing file reports on
        // standard error. For {missing, odd} the count of 1 proves that check went on after the
        // failure.
        const auto odds = std::count(c.files.begin(), c.files.end(), odd);
        EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), odds) << result.out;
    }
}

TEST_F(LevelToolTest, FileNamesOfAnyBytesWork) {
    for (const std::string name : {" spaces  and more ", "a\nnewline", "not utf-8 \xFF\xFE", "-starts with a dash"}) {
        SCOPED_TRACE(::testing::PrintToString(name));
        const std::string path = write(name, levelWith({{7, 0, 0}}));
        const ToolRun checked = run({"check", "--", path});
        EXPECT_EQ(checked.status, 1);
        // A newline in the name must not reach the output as it is, or the count would be 2.
        EXPECT_EQ(std::count(checked.out.begin(), checked.out.end(), '\n'), 1) << "one line: " << checked.out;
        EXPECT_EQ(run({"print", "--", path}).status, 0);
        EXPECT_EQ(run({"render", "--", path, path + ".png"}).status, 0);
        EXPECT_TRUE(fs::exists(path + ".png"));
    }
}

// Codes are right-aligned in three characters with a space between columns, and a cell holding 0
// shows a dot. The codes come straight from the file: alias 53 stays 53, unknown 7 is kept, and 69
// at the right edge is printed like the others.
TEST_F(LevelToolTest, PrintWritesTheStoredCodesInAlignedColumns) {
    const std::string path = write("level", levelWith({{10, 0, 0}, {200, 13, 0}, {53, 1, 1}, {7, 2, 9}, {69, 13, 9}}));
    const ToolRun result = run({"print", path});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    const std::string empty = "  .   .   .   .   .   .   .   .   .   .   .   .   .   .\n";
    std::string expected = " 10   .   .   .   .   .   .   .   .   .   .   .   . 200\n";
    expected += "  .  53   .   .   .   .   .   .   .   .   .   .   .   .\n";
    for (int row = 2; row < 9; ++row) expected += empty;
    expected += "  .   .   7   .   .   .   .   .   .   .   .   .   .  69\n";
    EXPECT_EQ(result.out, expected);
}

// The PNG of `path` decoded.
assets::RgbaImage decodedPng(const std::string& path) {
    const auto image = assets::decodePng(test_support::readWholeFile(path));
    // An ASSERT cannot be used in a function that returns a value, so a failed decode is recorded
    // here and an empty image is returned, which the caller's size checks then stop on.
    EXPECT_TRUE(image.has_value()) << path;
    return image.value_or(assets::RgbaImage{});
}

// The commands place the level's blocks on grids of their own.
TEST_F(LevelToolTest, RenderAndCheckLeaveTheEditorsGridAlone) {
    editor::TBlock mine;
    mine.x = 6;
    mine.y = 7;
    mine.width = mine.height = 1;
    mine.savefileId = 50;
    // The list is shared by the whole process, so blocks left by another test are removed first.
    editor::TBlock::blockList.clear();
    editor::TBlock::blockList.add(mine);
    // The 3x3 at (5, 6) covers columns 5 to 7 and rows 6 to 8, including the editor's block at (6,
    // 7), so placing it on the shared list would disturb that block.
    const std::string level = write("level", levelWith({{59, 5, 6}, {10, 13, 9}}));
    EXPECT_EQ(run({"render", level, pathOf("out.png")}).status, 0);
    EXPECT_EQ(run({"check", level}).status, 0);
    EXPECT_EQ(editor::TBlock::blockList.level(), [] {
        levelfile::CellCodes codes{};
        codes[7 * 14 + 6] = 50;
        return codes;
    }());
    editor::TBlock::blockList.clear();
}

TEST_F(LevelToolTest, RenderDrawsTheLevelAsALoadPlacesItAtEveryScale) {
    // A 3x3 evicted by a 1x1 inside it, an alias, a wall block in the last cell, a 9x1 clipped.
    const std::string level =
        write("level", levelWith({{59, 0, 0}, {10, 1, 1}, {53, 4, 0}, {210, 13, 9}, {69, 10, 5}, {7, 8, 8}}));
    const assets::RgbaImage wall = *assets::loadEmbeddedImagePixels("block.png");
    const assets::RgbaImage flower = *assets::loadEmbeddedImagePixels("blueFlower.png");
    const assets::RgbaImage twoByTwo = *assets::loadEmbeddedImagePixels("2x2.png");
    const assets::RgbaImage nineByOne = *assets::loadEmbeddedImagePixels("9x1.png");
    const assets::Rgba black = assets::Rgba::opaque(0);
    for (const int scale : {1, 2, 3, 4, 8}) {
        SCOPED_TRACE(::testing::Message() << "scale " << scale);
        std::vector<std::string> arguments{"render", level, pathOf("out.png")};
        // Scale 2 is run without the option, which pins it as the default.
        if (scale != 2) arguments.insert(arguments.end(), {"--scale", std::to_string(scale)});
        const ToolRun result = run(arguments);
        // The same out.png is reused for every scale, so a failed run must end the test before the
        // previous scale's picture is read.
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out + result.err, "");
        const assets::RgbaImage png = decodedPng(pathOf("out.png"));
        ASSERT_EQ(png.width, 336 * scale);
        ASSERT_EQ(png.height, 240 * scale);
        // What a canvas pixel at (x, y) shows, and the image pixel it must equal at every scale.
        const auto expectPixel = [&](int x, int y, assets::Rgba expected) {
            // Enlarging must repeat pixels without smoothing: at scale 3, canvas pixel (24, 24)
            // fills x and y 72 to 74 of the PNG with one colour.
            for (int dy = 0; dy < scale; ++dy)
                for (int dx = 0; dx < scale; ++dx)
                    ASSERT_EQ(png.at(x * scale + dx, y * scale + dy), expected) << x << "," << y;
        };
        // Fully transparent image pixels show the black background; others must appear unchanged,
        // with no blending.
        const auto over = [&](const assets::RgbaImage& image, int u, int v) {
            const assets::Rgba pixel = image.at(u, v);
            return pixel.a == 0 ? black : pixel;
        };
        for (int v = 0; v < 24; ++v) {
            for (int u = 0; u < 24; ++u) {
                expectPixel(24 + u, 24 + v, wall.at(u, v));                // the 1x1 that evicted the 3x3
                expectPixel(13 * 24 + u, 9 * 24 + v, over(flower, u, v));  // the last cell
                expectPixel(u, v, black);                                  // the evicted 3x3 is gone
                expectPixel(8 * 24 + u, 8 * 24 + v, black);                // the unknown code
            }
        }
        for (int v = 0; v < 48; ++v)
            for (int u = 0; u < 48; ++u) expectPixel(4 * 24 + u, v, over(twoByTwo, u, v));         // the alias's kind
        // Four columns, 10 to 13, are left for a block nine wide, so 4 * 24 = 96 of its 216 pixels
        // are visible. A single image row, 7, is compared.
        for (int u = 0; u < 96; ++u) expectPixel(10 * 24 + u, 5 * 24 + 7, over(nineByOne, u, 7));  // cut at the edge
    }
}

TEST_F(LevelToolTest, RenderRefusesToWriteOverTheLevelItself) {
    const Bytes bytes = levelWith({{10, 0, 0}});
    const std::string level = write("level", bytes);
    fs::create_symlink("level", folder.path() / "link.png");
    // The three paths differ as text but lead to one file, so comparing strings would not catch
    // the last two.
    for (const std::string& output : {level, pathOf("link.png"), pathOf("./level")}) {
        SCOPED_TRACE(output);
        const ToolRun result = run({"render", level, output});
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.err, "blockedit-level: " + output + ": is the level file itself; it is not overwritten\n");
        EXPECT_EQ(test_support::readWholeFile(level), bytes);
    }
}

TEST_F(LevelToolTest, RenderSaysWhyItCannotWriteThePng) {
    const std::string level = write("level", levelWith({}));
    // The missing parent folder makes the write fail. The level itself was read, so the status is
    // 1, not the 2 of an unreadable input.
    const std::string output = pathOf("no such folder/out.png");
    const ToolRun result = run({"render", level, output});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err.rfind("blockedit-level: " + output + ": cannot be written: ", 0), 0u) << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1);
}

}  // namespace
}  // namespace blockedit::leveltool
