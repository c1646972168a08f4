// SPDX-License-Identifier: MIT
// A level drawn as the editor shows it, without the preview.
#pragma once

#include "assets/rgba_image.h"
#include "canvas/pixel_canvas.h"
#include "levelfile/level_format.h"

namespace blockedit::leveltool {

// The grid with the level's blocks placed as a load places them, over black, each canvas pixel
// `scale` x `scale` image pixels (2: the window's size). `canvas` must be the one the catalogue
// loaded its images from (editor::loadCatalogue); the placed blocks are left empty.
assets::RgbaImage drawLevel(canvas::PixelCanvas& canvas, const levelfile::CellCodes& codes, int scale);

}  // namespace blockedit::leveltool
