// SPDX-License-Identifier: MIT
// The edit history: the grid after each edit, as cell codes, with a position to undo and redo from.
#pragma once

#include <cstddef>
#include <deque>

#include "levelfile/level_format.h"

namespace blockedit::editor {

class EditHistory {
public:
    // Edits kept at the most; the oldest go first. Each takes one grid of codes (140 bytes).
    static constexpr std::size_t stepLimit = 1000;

    // Forgets every step: `grid` is where undoing ends.
    void reset(const levelfile::CellCodes& grid);
    // An edit that left the grid as `grid`; the steps that could be redone are dropped.
    void record(const levelfile::CellCodes& grid);
    bool canUndo() const { return current_ > 0; }
    bool canRedo() const { return current_ + 1 < grids_.size(); }
    // The grid before the current step, or after the next one; unchanged when there is none.
    const levelfile::CellCodes& undo();
    const levelfile::CellCodes& redo();
    std::size_t undoableSteps() const { return current_; }

private:
    std::deque<levelfile::CellCodes> grids_{levelfile::CellCodes{}};  // the grid before and after each step
    std::size_t current_ = 0;                                         // the grid shown now
};

}  // namespace blockedit::editor
