// SPDX-License-Identifier: MIT
// The 37 block kinds in catalogue order: the values start-up passes to TBlockDescriptor::add.
#pragma once

#include "assets/block_kinds.h"

namespace blockedit::editor {

using CatalogueEntry = assets::BlockKind;
inline constexpr const auto& catalogue = assets::blockKinds;

}  // namespace blockedit::editor
