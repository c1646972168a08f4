// SPDX-License-Identifier: MIT
// Each rule paints its image in steps from the outside in; where two steps name the same pixel,
// the later one wins.
#include "assets/image_rules.h"

#include <array>

namespace blockedit::assets {
namespace {

constexpr int cellPixels = 24;
constexpr Rgba white = Rgba::opaque(0xFFFFFF);
using kinds::greyBlue;

void fillRect(RgbaImage& image, int left, int top, int width, int height, Rgba colour) {
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x) image.set(x, y, colour);
}

// Fills the rectangle inset by `ring` pixels from every edge: ring `ring` and all deeper ones.
void fillInset(RgbaImage& image, int ring, Rgba colour) {
    fillRect(image, ring, ring, image.width - 2 * ring, image.height - 2 * ring, colour);
}

struct CornerColours {
    Rgba topLeft, topRight, bottomLeft, bottomRight;
};

void paintRingCorners(RgbaImage& image, int ring, const CornerColours& colours) {
    const int right = image.width - 1 - ring;
    const int bottom = image.height - 1 - ring;
    image.set(ring, ring, colours.topLeft);
    image.set(right, ring, colours.topRight);
    image.set(ring, bottom, colours.bottomLeft);
    image.set(right, bottom, colours.bottomRight);
}

// At each corner of the ring: the corner pixel and its neighbour along each of the two sides.
void paintCornerBrackets(RgbaImage& image, int ring, Rgba colour) {
    const int right = image.width - 1 - ring;
    const int bottom = image.height - 1 - ring;
    for (const auto [x, y, inwardX, inwardY] : {std::array{ring, ring, 1, 1}, std::array{right, ring, -1, 1},
                                                std::array{ring, bottom, 1, -1}, std::array{right, bottom, -1, -1}}) {
        image.set(x, y, colour);
        image.set(x + inwardX, y, colour);
        image.set(x, y + inwardY, colour);
    }
}

// Rings 0 to 4, shared by sized blocks and arrow tiles: a bevel lit from the top left.
void paintFrame(RgbaImage& image, const ColourFamily& family) {
    fillInset(image, 0, family.dark);
    fillRect(image, 0, 0, image.width, 1, family.light);
    fillRect(image, 0, 0, 1, image.height, family.light);
    fillInset(image, 1, family.main);
    // White where a light edge meets a dark one.
    paintRingCorners(image, 1, {family.light, white, white, family.dark});
    fillInset(image, 3, family.light);
    paintRingCorners(image, 3, {family.main, family.main, family.main, family.main});
    paintCornerBrackets(image, 0, transparentPixel);
}

// 6 × 6-pixel squares inside ring 12, the top-left one light.
void paintCheckerboard(RgbaImage& image, const ColourFamily& family) {
    constexpr int firstRing = 12;
    constexpr int squarePixels = 6;
    for (int y = firstRing; y < image.height - firstRing; ++y)
        for (int x = firstRing; x < image.width - firstRing; ++x) {
            const bool evenSquare = ((x - firstRing) / squarePixels + (y - firstRing) / squarePixels) % 2 == 0;
            image.set(x, y, evenSquare ? family.light : family.main);
        }
}

RgbaImage drawSizedBlock(int widthCells, int heightCells) {
    RgbaImage image = RgbaImage::filled(widthCells * cellPixels, heightCells * cellPixels, transparentPixel);
    paintFrame(image, greyBlue);
    fillInset(image, 5, greyBlue.main);
    // A second light outline, rings 7 and 8, its outer corners cut away like the frame's.
    fillInset(image, 7, greyBlue.light);
    paintRingCorners(image, 7, {greyBlue.main, greyBlue.main, greyBlue.main, greyBlue.main});
    fillInset(image, 9, greyBlue.main);
    paintCheckerboard(image, greyBlue);
    return image;
}

// The head of a left arrow is 2·⌊(depth + 1) / 2⌋ pixels across at `depth` pixels from the left edge;
// the other directions mirror or turn it.
void paintArrowHead(RgbaImage& image, ArrowDirection direction) {
    const int last = cellPixels - 1;
    for (int depth = 1; depth <= 7; ++depth) {
        const int halfWidth = (depth + 1) / 2;
        for (int across = 12 - halfWidth; across <= 11 + halfWidth; ++across) {
            switch (direction) {
                case ArrowDirection::Left: image.set(depth, across, white); break;
                case ArrowDirection::Right: image.set(last - depth, across, white); break;
                case ArrowDirection::Up: image.set(across, depth, white); break;
                case ArrowDirection::Down: image.set(across, last - depth, white); break;
            }
        }
    }
}

RgbaImage drawArrowTile(const ColourFamily& family, ArrowDirection direction) {
    RgbaImage image = RgbaImage::filled(cellPixels, cellPixels, transparentPixel);
    paintFrame(image, family);
    fillInset(image, 5, family.main);
    paintCornerBrackets(image, 6, family.light);
    paintArrowHead(image, direction);
    return image;
}

// '.' transparent, 'w' white, 'o' centre, '#' main, '+' light. Four light petals around the disc,
// parted by the main lobes under the top notch and over the base, and by the outline wrapping
// the side notches.
// clang-format off
constexpr std::array<std::string_view, cellPixels> flowerArt{
    "ww++++++........++++++ww",
    "w+########....########+w",
    "+##########..##########+",
    "+##+++++++#..#+++++++##+",
    "+##+++++++####+++++++##+",
    "+##++++++++##++++++++##+",
    "+##++++++++##++++++++##+",
    "+##++++++++++++++++++##+",
    ".##++++++++++++++++++##.",
    ".##+++++++oooo+++++++##.",
    "..##+++++oooooo+++++##..",
    "....##+++oooooo+++##....",
    "....##+++oooooo+++##....",
    "..##+++++oooooo+++++##..",
    ".##+++++++oooo+++++++##.",
    ".##++++++++++++++++++##.",
    "+##++++++++++++++++++##+",
    "+##++++++++##++++++++##+",
    "+##++++++++##++++++++##+",
    "+##+++++++####+++++++##+",
    "+######################+",
    "++####################++",
    "w++##################++w",
    "ww+##################+ww",
};
// clang-format on

Rgba flowerColour(char symbol, const ColourFamily& family) {
    switch (symbol) {
        case 'w': return white;
        case 'o': return family.centre;
        case '#': return family.main;
        case '+': return family.light;
        default: return transparentPixel;
    }
}

RgbaImage drawFlower(const ColourFamily& family) {
    RgbaImage image = RgbaImage::filled(cellPixels, cellPixels, transparentPixel);
    for (int y = 0; y < cellPixels; ++y)
        for (int x = 0; x < cellPixels; ++x) image.set(x, y, flowerColour(flowerArt[y][x], family));
    return image;
}

RgbaImage drawWallBlock() {
    constexpr Rgba rimLight = Rgba::opaque(0xC4CBD9);
    constexpr Rgba base = Rgba::opaque(0x6E79A2);
    constexpr Rgba stripe = Rgba::opaque(0x94A2C8);
    constexpr Rgba rimDark = Rgba::opaque(0x3E4883);
    const int last = cellPixels - 1;

    RgbaImage image = RgbaImage::filled(cellPixels, cellPixels, base);
    // The rims leave base colour at the two corners where light meets dark.
    fillRect(image, 0, 0, last, 1, rimLight);
    fillRect(image, 0, 0, 1, last, rimLight);
    fillRect(image, 1, last, last, 1, rimDark);
    fillRect(image, last, 1, 1, last, rimDark);
    // Inside ring 1, diagonals x + y = sum: a stripe three diagonals wide from the top right to the
    // bottom left, a gap of two, then the lower-right triangle.
    for (int sum = 22; sum <= 2 * (last - 2); ++sum) {
        if (sum == 25 || sum == 26) continue;
        for (int x = 2; x <= last - 2; ++x)
            if (const int y = sum - x; y >= 2 && y <= last - 2) image.set(x, y, stripe);
    }
    return image;
}

}  // namespace

RgbaImage drawImage(const BlockKind& kind) {
    switch (kind.rule) {
        case ImageRule::SizedBlock: return drawSizedBlock(kind.width, kind.height);
        case ImageRule::ArrowTile: return drawArrowTile(kind.family, kind.direction);
        case ImageRule::Flower: return drawFlower(kind.family);
        case ImageRule::WallBlock: return drawWallBlock();
    }
    return {};
}

}  // namespace blockedit::assets
