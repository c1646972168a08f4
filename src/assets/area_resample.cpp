// SPDX-License-Identifier: MIT
// Works in exact integers: along an axis of `from` old and `to` new pixels, old pixel i spans
// [i·to, (i+1)·to) and new pixel j spans [j·from, (j+1)·from), so every overlap is a whole number
// and the overlaps of one new pixel add up to `from`.
#include "assets/area_resample.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace blockedit::assets {
namespace {

struct Overlap {
    int index;   // the old pixel
    int weight;  // how much of the new pixel it covers, in 1/from of the new pixel
};

// For each new pixel along one axis, the old pixels it covers.
std::vector<std::vector<Overlap>> overlapsAlong(int from, int to) {
    std::vector<std::vector<Overlap>> overlaps(static_cast<std::size_t>(to));
    for (int j = 0; j < to; ++j) {
        const std::int64_t begin = static_cast<std::int64_t>(j) * from;
        const std::int64_t end = begin + from;
        for (int i = static_cast<int>(begin / to); i < from && static_cast<std::int64_t>(i) * to < end; ++i) {
            const std::int64_t covered = std::min<std::int64_t>(end, (i + 1) * static_cast<std::int64_t>(to)) -
                                         std::max<std::int64_t>(begin, static_cast<std::int64_t>(i) * to);
            if (covered > 0) overlaps[static_cast<std::size_t>(j)].push_back({i, static_cast<int>(covered)});
        }
    }
    return overlaps;
}

std::uint8_t roundedQuotient(std::uint64_t numerator, std::uint64_t denominator) {
    return static_cast<std::uint8_t>((numerator + denominator / 2) / denominator);
}

}  // namespace

RgbaImage resampleByArea(const RgbaImage& source, int width, int height) {
    const auto columns = overlapsAlong(source.width, width);
    const auto rows = overlapsAlong(source.height, height);
    const std::uint64_t wholeArea = static_cast<std::uint64_t>(source.width) * source.height;
    RgbaImage result = RgbaImage::filled(width, height, {});
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint64_t red = 0, green = 0, blue = 0, alpha = 0;
            for (const Overlap& row : rows[static_cast<std::size_t>(y)]) {
                for (const Overlap& column : columns[static_cast<std::size_t>(x)]) {
                    const Rgba pixel = source.at(column.index, row.index);
                    const std::uint64_t weightedAlpha =
                        static_cast<std::uint64_t>(row.weight) * column.weight * pixel.a;
                    red += weightedAlpha * pixel.r;
                    green += weightedAlpha * pixel.g;
                    blue += weightedAlpha * pixel.b;
                    alpha += weightedAlpha;
                }
            }
            if (alpha == 0) continue;
            result.set(x, y,
                       {roundedQuotient(red, alpha), roundedQuotient(green, alpha), roundedQuotient(blue, alpha),
                        roundedQuotient(alpha, wholeArea)});
        }
    }
    return result;
}

}  // namespace blockedit::assets
