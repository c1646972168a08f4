// SPDX-License-Identifier: MIT
#include "canvas/frame_draws.h"

#include <cstddef>
#include <optional>

namespace blockedit::canvas {

namespace {

// How far ahead a changed draw is looked for: a placed or removed block is one draw, a load
// changes nearly all of them.
constexpr std::size_t lookahead = 8;

// How many draws of `draws` from `start` come before one equal to `wanted`, within the lookahead.
std::optional<std::size_t> distanceTo(std::span<const Draw> draws, std::size_t start, const Draw& wanted) {
    for (std::size_t i = start; i < draws.size() && i - start < lookahead; ++i) {
        if (draws[i] == wanted) return i - start;
    }
    return std::nullopt;
}

}  // namespace

PixelRect differingArea(std::span<const Draw> before, std::span<const Draw> after) {
    // Both lists are walked once; equal draws are kept as common, and at a difference the side
    // that finds the other's draw soonest skips what lies between as changed.
    PixelRect area;
    std::size_t i = 0, j = 0;
    while (i < before.size() && j < after.size()) {
        if (before[i] == after[j]) {
            ++i;
            ++j;
            continue;
        }
        const std::optional<std::size_t> inserted = distanceTo(after, j + 1, before[i]);
        const std::optional<std::size_t> removed = distanceTo(before, i + 1, after[j]);
        if (inserted && (!removed || *inserted <= *removed)) {
            for (const std::size_t end = j + 1 + *inserted; j < end; ++j) area = unite(area, after[j].area);
        } else if (removed) {
            for (const std::size_t end = i + 1 + *removed; i < end; ++i) area = unite(area, before[i].area);
        } else {
            area = unite(unite(area, before[i++].area), after[j++].area);
        }
    }
    for (; i < before.size(); ++i) area = unite(area, before[i].area);
    for (; j < after.size(); ++j) area = unite(area, after[j].area);
    return area;
}

}  // namespace blockedit::canvas
