// SPDX-License-Identifier: MIT
// TBlockDescriptor: a kind of block in the catalogue, and descriptorList, the catalogue.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/canvas.h"

namespace blockedit::editor {

class BlockGrid;

class TBlockDescriptor {
public:
    std::uint8_t id = 0;          // position in descriptorList
    std::uint8_t savefileId = 0;  // kind code in level files, unique, never 0
    std::uint8_t width = 0;       // cells
    std::uint8_t height = 0;      // cells
    platform::ImageRef gfx;       // width * 24 by height * 24 pixels

    // The catalogue in catalogue order, filled once at start-up.
    static std::vector<std::shared_ptr<TBlockDescriptor>> descriptorList;

    TBlockDescriptor() = default;
    ~TBlockDescriptor() = default;

    // Pulls the cell back, left and up only, until this kind fits inside the grid.
    void saneMousePosition(std::uint8_t& column, std::uint8_t& row) const;
    // Draws this kind's image at the cell, at the current alpha.
    void draw(platform::Canvas& canvas, std::uint8_t column, std::uint8_t row) const;
    // Puts a block of this kind on the grid (the editor's, TBlock::blockList, unless another is
    // given) with its anchor at the cell, evicting what it overlaps.
    void placeBlock(std::uint8_t column, std::uint8_t row) const;
    void placeBlock(BlockGrid& grid, std::uint8_t column, std::uint8_t row) const;

    // The kind at a catalogue position; the first kind when no kind has that position.
    static std::shared_ptr<TBlockDescriptor> getId(std::uint8_t position);
    // Appends a kind, loading its image from the canvas now.
    static void add(platform::Canvas& canvas, std::uint8_t code, std::uint8_t width, std::uint8_t height,
                    std::string_view imageFileName);
    // The kind after / before `kind` in catalogue order, wrapping; `kind` must be in the catalogue.
    static std::shared_ptr<TBlockDescriptor> getNext(const TBlockDescriptor& kind);
    static std::shared_ptr<TBlockDescriptor> getPrev(const TBlockDescriptor& kind);
    // Places a block read from a level file, as it stands: no pulling back into the grid.
    // Codes that name no kind, 0 included, place nothing.
    static void loadBlock(std::uint8_t code, std::uint8_t column, std::uint8_t row);
    static void loadBlock(BlockGrid& grid, std::uint8_t code, std::uint8_t column, std::uint8_t row);
    // Maps the alias codes of level files onto catalogue codes; every other code is returned as is.
    static std::uint8_t sanitizeBlock(std::uint8_t code);
};

}  // namespace blockedit::editor
