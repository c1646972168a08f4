// SPDX-License-Identifier: MIT
#include "editor/edit_history.h"

namespace blockedit::editor {

// Stores whole grids rather than changes, so undoing and redoing only move an index that stays
// within the never-empty deque.
void EditHistory::reset(const levelfile::CellCodes& grid) {
    grids_.assign(1, grid);
    current_ = 0;
}

void EditHistory::record(const levelfile::CellCodes& grid) {
    grids_.erase(grids_.begin() + static_cast<std::ptrdiff_t>(current_) + 1, grids_.end());
    grids_.push_back(grid);
    // The extra grid is the one before the oldest step: 1000 steps need 1001 grids.
    if (grids_.size() > stepLimit + 1) grids_.pop_front();
    current_ = grids_.size() - 1;
}

const levelfile::CellCodes& EditHistory::undo() {
    if (canUndo()) --current_;
    return grids_[current_];
}

const levelfile::CellCodes& EditHistory::redo() {
    if (canRedo()) ++current_;
    return grids_[current_];
}

}  // namespace blockedit::editor
