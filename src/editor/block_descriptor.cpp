// SPDX-License-Identifier: MIT
#include "editor/block_descriptor.h"

#include <algorithm>

#include "editor/block.h"
#include "editor/grid.h"

namespace blockedit::editor {

namespace {

// The catalogue's only image flags: nearest-neighbour sampling, no mipmaps.
constexpr int imageFlagsUnfiltered = 1;

using DescriptorList = std::vector<std::shared_ptr<TBlockDescriptor>>;

// Compares addresses, not contents: a copy of a descriptor is not found and gives the list's end.
DescriptorList::const_iterator findEntry(const TBlockDescriptor& kind) {
    const DescriptorList& list = TBlockDescriptor::descriptorList;
    return std::find_if(list.begin(), list.end(), [&](const auto& entry) { return entry.get() == &kind; });
}

}  // namespace

std::vector<std::shared_ptr<TBlockDescriptor>> TBlockDescriptor::descriptorList;

// Moves the anchor left and up until the whole block fits: on 14 columns, a block 3 wide at column
// 13 moves to 11. The kind must be no larger than the grid, or the unsigned coordinate would wrap
// below 0 and the loop would not end.
void TBlockDescriptor::saneMousePosition(std::uint8_t& column, std::uint8_t& row) const {
    while (column + width > gridColumns) --column;
    while (row + height > gridRows) --row;
}

void TBlockDescriptor::draw(platform::Canvas& canvas, std::uint8_t column, std::uint8_t row) const {
    drawAtCell(canvas, *gfx, column, row);
}

void TBlockDescriptor::placeBlock(std::uint8_t column, std::uint8_t row) const {
    placeBlock(TBlock::blockList, column, row);
}

// The block takes copies of the kind's size and code but shares its image. The cell is not checked
// here, so callers fit it to the grid first.
void TBlockDescriptor::placeBlock(BlockGrid& grid, std::uint8_t column, std::uint8_t row) const {
    TBlock block;
    block.x = column;
    block.y = row;
    block.width = width;
    block.height = height;
    block.savefileId = savefileId;
    block.gfx = gfx;
    grid.add(block);
}

std::shared_ptr<TBlockDescriptor> TBlockDescriptor::getId(std::uint8_t position) {
    for (const auto& kind : descriptorList) {
        if (kind->id == position) return kind;
    }
    // An unknown position falls back to the first kind, so the list must not be empty.
    return descriptorList.front();
}

void TBlockDescriptor::add(platform::Canvas& canvas, std::uint8_t code, std::uint8_t width, std::uint8_t height,
                           std::string_view imageFileName) {
    auto kind = std::make_shared<TBlockDescriptor>();
    // Read before the push, so the size is the new entry's own index: the first kind gets 0, the
    // next 1. getId relies on these numbers.
    kind->id = static_cast<std::uint8_t>(descriptorList.size());
    kind->savefileId = code;
    kind->width = width;
    kind->height = height;
    kind->gfx = canvas.loadEmbeddedImage(imageFileName, imageFlagsUnfiltered);
    descriptorList.push_back(std::move(kind));
}

std::shared_ptr<TBlockDescriptor> TBlockDescriptor::getNext(const TBlockDescriptor& kind) {
    const auto entry = findEntry(kind);
    // The kind must be an entry of the list itself, since stepping past the end is undefined.
    // After the last kind comes the first again.
    const auto next = std::next(entry);
    return next == descriptorList.end() ? descriptorList.front() : *next;
}

std::shared_ptr<TBlockDescriptor> TBlockDescriptor::getPrev(const TBlockDescriptor& kind) {
    const auto entry = findEntry(kind);
    // Wraps the other way, from the first kind to the last.
    return entry == descriptorList.begin() ? descriptorList.back() : *std::prev(entry);
}

void TBlockDescriptor::loadBlock(std::uint8_t code, std::uint8_t column, std::uint8_t row) {
    loadBlock(TBlock::blockList, code, column, row);
}

void TBlockDescriptor::loadBlock(BlockGrid& grid, std::uint8_t code, std::uint8_t column, std::uint8_t row) {
    // Translated before the search, so code 62 finds the kind listed under 51.
    const std::uint8_t catalogueCode = sanitizeBlock(code);
    // 0 is also what getSaveIdAt gives for a cell with no anchor, so nothing is placed.
    if (catalogueCode == 0) return;
    for (const auto& kind : descriptorList) {
        if (kind->savefileId == catalogueCode) {
            // The first kind with the code is used; a code that no kind has leaves the grid
            // unchanged.
            kind->placeBlock(grid, column, row);
            return;
        }
    }
}

// No result is itself a translated code, so applying this twice changes nothing more.
std::uint8_t TBlockDescriptor::sanitizeBlock(std::uint8_t code) {
    switch (code) {
        case 53: return 54;  // 2x2
        case 62: return 51;  // 2x1, as the long-row pattern 60 + width
        case 63: return 55;  // 3x1
        case 72: return 52;  // 1x2, as the long-column pattern 70 + height
        case 73: return 56;  // 1x3
        default: return code;
    }
}

}  // namespace blockedit::editor
