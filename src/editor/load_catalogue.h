// SPDX-License-Identifier: MIT
// The block kinds of the catalogue, made ready for use.
#pragma once

#include "platform/canvas.h"

namespace blockedit::editor {

// Fills descriptorList with the catalogue's kinds in catalogue order, replacing what it held and
// loading each kind's image from the canvas.
void loadCatalogue(platform::Canvas& canvas);

}  // namespace blockedit::editor
