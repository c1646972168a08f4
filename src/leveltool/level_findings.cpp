// SPDX-License-Identifier: MIT
#include "leveltool/level_findings.h"

#include <algorithm>
#include <array>

#include "editor/block.h"
#include "editor/block_descriptor.h"

namespace blockedit::leveltool {

namespace {

using levelfile::gridColumns;
using levelfile::gridRows;
using levelfile::headerSize;
using levelfile::levelFileSize;
using levelfile::recordSize;

// Compares a level's bytes with what the format expects and with what the editor's loading rules
// make of them. The header is compared first, then each record is examined in file order: its
// padding, its code, the size of its block, and the earlier blocks it pushes out when it is loaded
// onto a local grid. Findings are collected as they turn up and sorted by offset at the end,
// because an eviction is reported at the older block's record. Everything said about codes and
// sizes comes from the catalogue's descriptor list, so with an empty list every nonzero code would
// be reported as unknown.
constexpr std::array<std::uint8_t, headerSize> expectedHeader{3, 0, 0, 0};

std::string listed(std::span<const std::uint8_t> bytes) {
    std::string text;
    for (const std::uint8_t byte : bytes) text += (text.empty() ? "" : ", ") + std::to_string(byte);
    return text;
}

std::string sizeOf(const editor::TBlockDescriptor& kind) {
    return std::to_string(kind.width) + "x" + std::to_string(kind.height);
}

// Appended rather than "(" + …: GCC 12 warns falsely (-Wrestrict) about that form.
std::string cellText(int column, int row) {
    std::string text = "(";
    text += std::to_string(column) + ", " + std::to_string(row) + ")";
    return text;
}

// Returns a pointer into the catalogue's own entry, valid only until the descriptor list is
// cleared, or nullptr when no entry has the code.
const editor::TBlockDescriptor* kindOfCode(std::uint8_t code) {
    for (const auto& kind : editor::TBlockDescriptor::descriptorList) {
        if (kind->savefileId == code) return kind.get();
    }
    return nullptr;
}

// Which edges a block of `kind` anchored at the cell reaches past, if any.
std::string edgesPassed(const editor::TBlockDescriptor& kind, int column, int row) {
    // The anchor is the block's top left cell, so column + width is the first column to its right.
    // A block two wide fits at gridColumns - 2, where the sum equals gridColumns, and passes the
    // edge at gridColumns - 1.
    const bool right = column + kind.width > static_cast<int>(gridColumns);
    const bool bottom = row + kind.height > static_cast<int>(gridRows);
    if (right && bottom) return "the right and bottom edges";
    if (right) return "the right edge";
    if (bottom) return "the bottom edge";
    return {};
}

}  // namespace

std::string Finding::line() const {
    const std::string at = "byte " + std::to_string(offset) + ": " + what;
    return cell ? "cell " + cellText(cell->column, cell->row) + ", " + at : at;
}

std::vector<Finding> findLevelOddities(std::span<const std::uint8_t, levelFileSize> bytes, std::uint64_t fileSize) {
    std::vector<Finding> findings;
    const auto header = bytes.first<headerSize>();
    const auto differing = std::mismatch(header.begin(), header.end(), expectedHeader.begin());
    // One finding covers the whole header, placed at its first wrong byte: 3, 0, 7, 0 is reported
    // at byte 2. Both ranges are headerSize long, as this form of std::mismatch needs.
    if (differing.first != header.end()) {
        findings.push_back({std::nullopt, static_cast<std::size_t>(differing.first - header.begin()),
                            "header " + listed(header) + ", expected " + listed(expectedHeader)});
    }

    // The load's own rules place the blocks, so that what they evict is what a load evicts.
    using editor::TBlock;
    editor::BlockGrid grid;
    for (int row = 0; row < static_cast<int>(gridRows); ++row) {
        for (int column = 0; column < static_cast<int>(gridColumns); ++column) {
            const GridCell cell{column, row};
            // Records follow the header row by row, so cell (3, 0) starts three records after it
            // and cell (0, 1) a full row of records after it.
            const std::size_t offset = headerSize + recordSize * (gridColumns * row + column);
            const auto padding = bytes.subspan(offset + 1, recordSize - 1);
            // Done before the test for an empty cell, so that stray padding is reported there too.
            // Each record gives at most one such finding, at its first nonzero byte: padding 0, 5,
            // 1 is reported two bytes after the code.
            const auto firstSet =
                std::find_if(padding.begin(), padding.end(), [](std::uint8_t byte) { return byte != 0; });
            if (firstSet != padding.end()) {
                const std::size_t at = offset + 1 + static_cast<std::size_t>(firstSet - padding.begin());
                findings.push_back({cell, at, "padding " + listed(padding) + ", expected 0, 0, 0"});
            }
            const std::uint8_t code = bytes[offset];
            if (code == 0) continue;
            // Mapped before the lookup, so that an alias finds the block it loads as. A code is
            // unknown only if the mapped value has no catalogue entry; it is then never put on the
            // grid and evicts nothing here.
            const std::uint8_t loadedCode = editor::TBlockDescriptor::sanitizeBlock(code);
            const editor::TBlockDescriptor* kind = kindOfCode(loadedCode);
            if (kind == nullptr) {
                findings.push_back({cell, offset, "unknown code " + std::to_string(code) + ", dropped"});
                continue;
            }
            if (loadedCode != code) {
                findings.push_back({cell, offset,
                                    "alias " + std::to_string(code) + ", loaded as " + std::to_string(loadedCode) +
                                        " (" + sizeOf(*kind) + ")"});
            }
            // The block is still loaded below, so one that passes the edge can evict others or be
            // evicted.
            if (const std::string edges = edgesPassed(*kind, column, row); !edges.empty()) {
                findings.push_back(
                    {cell, offset,
                     "a " + sizeOf(*kind) + " block (code " + std::to_string(code) + ") reaches past " + edges});
            }
            // Evictions are found by comparing the grid before and after the load, which keeps the
            // rules for them in loadBlock alone.
            const editor::BlockGrid before = grid;
            editor::TBlockDescriptor::loadBlock(grid, code, static_cast<std::uint8_t>(column),
                                                static_cast<std::uint8_t>(row));
            for (const TBlock& earlier : before) {
                // The anchor cell identifies a block, since each cell is visited once and so loads
                // at most one.
                const bool kept = std::any_of(grid.begin(), grid.end(),
                                              [&](const TBlock& b) { return b.x == earlier.x && b.y == earlier.y; });
                if (kept) continue;
                // The code is read back from the file's bytes, so an alias is reported as written
                // and not as loaded. The offset lies before the current record, hence the sort
                // below.
                const std::size_t earlierOffset = headerSize + recordSize * (gridColumns * earlier.y + earlier.x);
                findings.push_back({GridCell{earlier.x, earlier.y}, earlierOffset,
                                    "code " + std::to_string(bytes[earlierOffset]) + " (" +
                                        std::to_string(earlier.width) + "x" + std::to_string(earlier.height) +
                                        ") is evicted by code " + std::to_string(code) + " of cell " +
                                        cellText(column, row)});
            }
        }
    }
    // Moves a record's padding finding behind those about its code, which has the lower offset.
    // Being stable, it keeps findings on the same code byte in the order they were made: alias,
    // edge, eviction.
    std::stable_sort(findings.begin(), findings.end(),
                     [](const Finding& a, const Finding& b) { return a.offset < b.offset; });

    // Added after the sort, as its offset is past every byte examined above. The test also keeps
    // the unsigned subtraction from wrapping; a file of 570 bytes has 6 past the level's 564.
    if (fileSize > levelFileSize) {
        findings.push_back({std::nullopt, levelFileSize,
                            std::to_string(fileSize - levelFileSize) + " bytes past the level's " +
                                std::to_string(levelFileSize) + ", ignored"});
    }
    return findings;
}

}  // namespace blockedit::leveltool
