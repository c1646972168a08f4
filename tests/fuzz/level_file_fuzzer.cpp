// SPDX-License-Identifier: MIT
// libFuzzer target: each input is written to a file and loaded the way L loads one (the load
// command, then its codes placed), over a grid
// that starts empty or filled. Afterwards the grid must hold the rules of placed blocks, match
// what the format gives for those bytes (or be untouched when the file is too short), survive a
// save and a reload unchanged, and the file on disk must be as it was. A broken rule aborts,
// which libFuzzer reports as a finding with the input that caused it.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "editor/block.h"
#include "editor/block_descriptor.h"
#include "editor/editor.h"
#include "editor/level_blocks.h"
#include "levelfile/level_commands.h"
#include "support/fake_platform.h"
#include "support/scratch_files.h"

namespace {

using blockedit::editor::TBlock;
using blockedit::editor::TBlockDescriptor;
using blockedit::test_support::Bytes;

constexpr std::size_t levelFileSize = 564;
constexpr int columns = 14;
constexpr int rows = 10;
constexpr int widestKind = 9;  // a block anchored in the grid reaches at most 8 cells past it

struct Block {
    int code, x, y, width, height;
    auto operator<=>(const Block&) const = default;
};
using Grid = std::vector<Block>;  // in blockList order

void require(bool holds, const char* rule) {
    if (holds) return;
    std::fprintf(stderr, "level_file_fuzzer: broken rule: %s\n", rule);
    std::abort();
}

Grid currentGrid() {
    Grid grid;
    for (const TBlock& b : TBlock::blockList) grid.push_back({b.savefileId, b.x, b.y, b.width, b.height});
    return grid;
}

// The size of the kind a catalogue code names, from the code patterns rather than the catalogue
// table, so that a wrong table entry shows up too.
std::optional<std::pair<int, int>> kindSize(int code) {
    const bool arrowTile = code >= 100 && code <= 123 && code % 10 <= 3;
    if (code == 10 || code == 50 || arrowTile || code == 200 || code == 210 || code == 220) return {{1, 1}};
    switch (code) {
        case 51: return {{2, 1}};
        case 52: return {{1, 2}};
        case 54: return {{2, 2}};
        case 55: return {{3, 1}};
        case 56: return {{1, 3}};
        case 57: return {{3, 2}};
        case 58: return {{2, 3}};
        case 59: return {{3, 3}};
        default: break;
    }
    if (code >= 64 && code <= 69) return {{code - 60, 1}};
    if (code >= 74 && code <= 79) return {{1, code - 70}};
    return std::nullopt;
}

int unaliased(int code) {
    switch (code) {
        case 53: return 54;
        case 62: return 51;
        case 63: return 55;
        case 72: return 52;
        case 73: return 56;
        default: return code;
    }
}

bool overlap(const Block& a, const Block& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The grid a level file describes: every cell's block in file order, kept unless a block of a
// later cell overlaps it.
Grid expectedGrid(std::span<const std::uint8_t> bytes) {
    Grid inFileOrder;
    for (int cell = 0; cell < columns * rows; ++cell) {
        const int code = unaliased(bytes[4 + 4 * static_cast<std::size_t>(cell)]);
        if (const auto size = kindSize(code)) {
            inFileOrder.push_back({code, cell % columns, cell / columns, size->first, size->second});
        }
    }
    Grid kept;
    for (auto block = inFileOrder.begin(); block != inFileOrder.end(); ++block) {
        const bool evicted = std::any_of(std::next(block), inFileOrder.end(),
                                         [&](const Block& later) { return overlap(*block, later); });
        if (!evicted) kept.push_back(*block);
    }
    return kept;
}

void requireGridRules(const Grid& grid) {
    require(grid.size() <= static_cast<std::size_t>(columns * rows), "at most 140 blocks");
    // Cells past the right and bottom edges count too: blocks loaded there may still not overlap.
    std::array<std::array<bool, rows + widestKind>, columns + widestKind> taken{};
    for (const Block& block : grid) {
        require(block.x < columns && block.y < rows, "every anchor lies in the grid");
        const auto size = kindSize(block.code);
        require(size.has_value(), "every block carries a catalogue code");
        require(*size == std::pair(block.width, block.height), "every block has its kind's size");
        for (int x = block.x; x < block.x + block.width; ++x) {
            for (int y = block.y; y < block.y + block.height; ++y) {
                require(!taken[x][y], "no two blocks share a cell");
                taken[x][y] = true;
            }
        }
    }
}

// Blocks on every row, some reaching past the edges, so that a load that keeps any of them shows.
void fillGrid() {
    const std::tuple<int, int, int> blocks[] = {{59, 0, 0}, {10, 4, 1},  {69, 13, 2}, {79, 6, 3},
                                                {54, 9, 5}, {200, 1, 7}, {68, 7, 9},  {113, 13, 9}};
    for (const auto& [code, x, y] : blocks) {
        TBlockDescriptor::loadBlock(static_cast<std::uint8_t>(code), static_cast<std::uint8_t>(x),
                                    static_cast<std::uint8_t>(y));
    }
}

struct Session {
    blockedit::test_support::TempFolder folder;
    blockedit::test_support::FakePlatform platform;
    blockedit::editor::EditorState state;

    std::string pathOf(const char* name) const { return (folder.path() / name).string(); }

    // L with the dialog answering `path`, as the frame runs it.
    void load(const std::string& path) {
        answerNextDialog(path);
        const auto outcome = blockedit::levelfile::loadLevel(platform, platform);
        if (outcome.result == blockedit::levelfile::CommandResult::done) blockedit::editor::placeLevel(outcome.codes);
    }
    // S with the dialog answering `path`, as the frame runs it.
    void save(const std::string& path) {
        answerNextDialog(path);
        blockedit::levelfile::saveLevel(platform, platform, blockedit::editor::levelOfPlacedBlocks());
    }
    // Forgets what the platform recorded before.
    void answerNextDialog(const std::string& path) {
        platform.calls.clear();
        platform.shownDialogs.clear();
        platform.shownMessages.clear();
        platform.dialogAnswers = {{path, {}}};
    }
};

// One for the whole run, as the editor has: building the catalogue decodes every block image.
Session& session() {
    static Session theSession;
    return theSession;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    require(blockedit::editor::startUp(session().platform, session().state), "the editor starts");
    // The oracle's kinds are the catalogue's: the same codes with the same sizes, and no others.
    for (int code = 0; code <= 255; ++code) {
        std::optional<std::pair<int, int>> catalogueSize;
        for (const auto& kind : TBlockDescriptor::descriptorList) {
            if (kind->savefileId == code) catalogueSize = {{kind->width, kind->height}};
        }
        require(catalogueSize == kindSize(code), "the fuzzer's kind sizes are the catalogue's");
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Bytes input(data, data + size);
    const std::span<const std::uint8_t> bytes(input);
    const std::string levelPath = session().pathOf("level");
    const std::string resavedPath = session().pathOf("resaved");

    // The header byte, which a load ignores, picks the grid the load starts from.
    TBlock::blockList.clear();
    if (size > 0 && (data[0] & 1) != 0) fillGrid();
    const Grid before = currentGrid();

    blockedit::test_support::writeFile(levelPath, input);
    session().load(levelPath);
    const Grid loaded = currentGrid();
    requireGridRules(loaded);
    require(blockedit::test_support::readWholeFile(levelPath) == input, "a load leaves the file as it was");

    const auto& messages = session().platform.shownMessages;
    if (size < levelFileSize) {
        require(loaded == before, "a file shorter than 564 bytes leaves the grid as it was");
        require(messages.size() == 1 && messages[0].text.find('"' + levelPath + '"') != std::string::npos,
                "a file shorter than 564 bytes is reported once, by name");
        return 0;
    }
    require(messages.empty(), "a level file loads without a message");
    require(loaded == expectedGrid(bytes), "the grid is what the format gives for the file");

    session().save(resavedPath);
    require(messages.empty(), "saving into a writable folder succeeds");
    const Bytes saved = blockedit::test_support::readWholeFile(resavedPath);
    require(saved.size() == levelFileSize, "a saved level is 564 bytes long");
    session().load(resavedPath);
    require(currentGrid() == loaded, "saving and loading again gives the same grid");
    return 0;
}
