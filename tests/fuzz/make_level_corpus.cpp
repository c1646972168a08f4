// SPDX-License-Identifier: MIT
// Host tool: writes the level-file fuzzer's seed corpus into the folder given as its argument.
// Each seed starts the fuzzer near one rule of the format: aliases, overlaps, codes past the
// edges, ignored header and padding bytes, and files one byte short of and past 564 bytes.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "editor/catalogue.h"
#include "levelfile/level_format.h"

namespace {

namespace fs = std::filesystem;
using blockedit::editor::catalogue;
using blockedit::levelfile::CellCodes;
using blockedit::levelfile::gridColumns;
using Bytes = std::vector<std::uint8_t>;

struct Cell {
    std::uint8_t code;
    std::size_t column, row;
};

Bytes encoded(const CellCodes& codes) {
    const auto bytes = blockedit::levelfile::encodeLevel(codes);
    return Bytes(bytes.begin(), bytes.end());
}

Bytes levelOf(std::initializer_list<Cell> cells) {
    CellCodes codes{};
    for (const Cell& cell : cells) codes[gridColumns * cell.row + cell.column] = cell.code;
    return encoded(codes);
}

Bytes fullOfOneByOnes() {
    CellCodes codes;
    codes.fill(50);
    return encoded(codes);
}

// Each kind of the catalogue once, three cells apart in file order: the fuzzer learns every code.
Bytes everyKind() {
    CellCodes codes{};
    for (std::size_t position = 0; position < catalogue.size(); ++position) {
        codes[3 * position] = catalogue[position].code;
    }
    return encoded(codes);
}

// Every byte outside the codes set, so that only a reader that looks where it should not differs.
Bytes withJunkHeaderAndPadding(Bytes level) {
    for (std::size_t offset = 0; offset < level.size(); ++offset) {
        const bool isCode = offset >= 4 && offset % 4 == 0;
        if (!isCode) level[offset] = static_cast<std::uint8_t>(0xA5 ^ offset);
    }
    return level;
}

Bytes resized(Bytes bytes, std::size_t size, std::uint8_t fill) {
    bytes.resize(size, fill);
    return bytes;
}

bool write(const fs::path& path, const Bytes& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file.flush());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS_FOLDER\n", argv[0]);
        return 2;
    }
    const fs::path folder = argv[1];
    const Bytes mixed = levelOf({{10, 0, 0}, {59, 5, 3}, {112, 13, 9}, {200, 7, 8}, {64, 2, 6}});
    const std::pair<const char*, Bytes> seeds[] = {
        {"empty_grid", levelOf({})},
        {"full_of_1x1", fullOfOneByOnes()},
        {"aliases", levelOf({{53, 0, 0}, {62, 3, 0}, {63, 6, 0}, {72, 0, 3}, {73, 2, 3}})},
        {"overlapping_cells", levelOf({{59, 0, 0}, {10, 1, 1}, {64, 4, 4}, {10, 6, 4}, {79, 9, 0}, {69, 5, 5}})},
        {"past_the_edges", levelOf({{69, 13, 0}, {79, 0, 9}, {59, 12, 8}, {68, 13, 9}})},
        {"unknown_codes", levelOf({{1, 0, 0}, {255, 13, 9}, {7, 4, 4}, {99, 8, 2}})},
        {"every_kind", everyKind()},
        {"junk_header_and_padding", withJunkHeaderAndPadding(mixed)},
        {"one_byte_short", resized(mixed, 563, 0)},
        {"one_byte_over", resized(mixed, 565, 0xFF)},
    };

    std::error_code error;
    fs::remove_all(folder, error);  // seeds of an older build must not linger
    if (!fs::create_directories(folder, error)) {
        std::fprintf(stderr, "cannot create %s: %s\n", folder.c_str(), error.message().c_str());
        return 1;
    }
    for (const auto& [name, bytes] : seeds) {
        if (!write(folder / name, bytes)) {
            std::fprintf(stderr, "cannot write %s\n", (folder / name).c_str());
            return 1;
        }
    }
    return 0;
}
