// SPDX-License-Identifier: MIT
#include "editor/block.h"

#include "editor/grid.h"

namespace blockedit::editor {

BlockGrid TBlock::blockList;

// gfx is dereferenced, so a block needs its image before it is drawn.
void TBlock::draw(platform::Canvas& canvas) const { drawAtCell(canvas, *gfx, x, y); }

}  // namespace blockedit::editor
