// SPDX-License-Identifier: MIT
#include "editor/load_catalogue.h"

#include "editor/block_descriptor.h"
#include "editor/catalogue.h"

namespace blockedit::editor {

// Clears the list before appending, so that loading again does not double the kinds or shift their
// catalogue positions.
void loadCatalogue(platform::Canvas& canvas) {
    TBlockDescriptor::descriptorList.clear();
    for (const CatalogueEntry& entry : catalogue) {
        TBlockDescriptor::add(canvas, entry.code, entry.width, entry.height, entry.imageFileName);
    }
}

}  // namespace blockedit::editor
