// SPDX-License-Identifier: MIT
#include "assets/block_image_oracle.h"

#include <algorithm>

namespace blockedit::assets {
namespace {

// Decides which colours each pixel of a block image may have by classifying its coordinates,
// without drawing anything. expectedBlockImages lists the images with their kind, size in cells
// and colours, and expectedColours passes a pixel to the rule for its kind. Sized blocks and arrow
// tiles share frameColour for their outer five rings, a ring being the distance to the nearest
// edge, and differ further in. Coordinates must lie inside the image, as the rules do not check
// them.
constexpr FamilyColours greyBlue{{0xA5, 0xAC, 0xCB, 255}, {0xD2, 0xDD, 0xFF, 255}, {0x64, 0x6B, 0x83, 255}, {}};
constexpr FamilyColours red{
    {0xFF, 0x00, 0x00, 255}, {0xFF, 0x8D, 0x75, 255}, {0xAC, 0x26, 0x00, 255}, {0xFF, 0xF8, 0x5A, 255}};
constexpr FamilyColours blue{
    {0x26, 0x60, 0xFF, 255}, {0x9B, 0xB3, 0xFF, 255}, {0x00, 0x1C, 0xC4, 255}, {0xFF, 0xF8, 0x5A, 255}};
constexpr FamilyColours yellow{
    {0xFF, 0xB3, 0x2D, 255}, {0xFF, 0xE7, 0x75, 255}, {0xBE, 0x67, 0x00, 255}, {0xFF, 0xF8, 0xC4, 255}};

// Filling both slots with one colour makes allows accept exactly that colour.
AllowedColours only(Rgba colour) { return {colour, colour}; }

// Distances of a pixel from the nearer vertical and the nearer horizontal edge.
struct EdgeDistance {
    int across;
    int down;

    int ring() const { return std::min(across, down); }
    bool isRingCorner() const { return across == down; }
    // Within one step along the edges of the corner pixel of `ring`.
    bool isCornerBracket(int ring) const { return this->ring() == ring && across + down - 2 * ring <= 1; }
};

EdgeDistance edgeDistance(const ExpectedBlockImage& image, int x, int y) {
    // Opposite sides measure alike: in a 24 pixel width, x = 0 and x = 23 both give 0, and 11 and
    // 12 both give 11.
    return {std::min(x, image.pixelWidth() - 1 - x), std::min(y, image.pixelHeight() - 1 - y)};
}

Rgba frameColour(const ExpectedBlockImage& image, int x, int y) {
    const FamilyColours& c = image.colours;
    const EdgeDistance distance = edgeDistance(image, x, y);
    switch (distance.ring()) {
        case 0:
            // Cuts three pixels from each corner, at the top left (0, 0), (1, 0) and (0, 1).
            if (distance.isCornerBracket(0)) return expectedTransparent;
            // Corners where a light and a dark side meet, such as (0, 23), have already returned,
            // so this test has no tie to settle.
            return x == 0 || y == 0 ? c.light : c.dark;
        case 1: {
            if (!distance.isRingCorner()) return c.main;
            // A corner of ring 1 has x at 1 or at width - 2, so one comparison tells the sides
            // apart. Top right and bottom left come out white.
            const bool left = x == 1;
            const bool top = y == 1;
            if (left && top) return c.light;
            if (!left && !top) return c.dark;
            return expectedWhite;
        }
        case 2: return c.main;
        case 3: return distance.isRingCorner() ? c.main : c.light;
        default: return c.light;
    }
}

Rgba sizedBlockColour(const ExpectedBlockImage& image, int x, int y) {
    const FamilyColours& c = image.colours;
    const EdgeDistance distance = edgeDistance(image, x, y);
    const int ring = distance.ring();
    if (ring <= 4) return frameColour(image, x, y);
    if (ring == 7) return distance.isRingCorner() ? c.main : c.light;
    if (ring == 8) return c.light;
    // Also takes rings 5 and 6, since 7 and 8 have returned. A block one cell wide or high ends
    // here, because its rings stop at 11.
    if (ring <= 11) return c.main;
    // Inside the 12 pixel border lie squares of 6 pixels: (12, 12) is light and (18, 12) main. A
    // side of 48 pixels leaves 24, four whole squares.
    const int column = (x - 12) / 6;
    const int row = (y - 12) / 6;
    return (column + row) % 2 == 0 ? c.light : c.main;
}

// The left arrow head as listed column by column; the other headings are found by measuring
// depth from their tip's edge.
bool isArrowHead(ArrowHeading heading, int x, int y) {
    struct HeadSpan {
        int firstDepth, lastDepth, firstAcross, lastAcross;
    };
    // Depth counts from the edge the tip points to, across along the other axis. For Right, x = 22
    // is depth 1 and covers rows 11 and 12. The spans are symmetric about the middle, so across
    // needs no mirroring.
    constexpr HeadSpan leftHead[] = {{1, 2, 11, 12}, {3, 4, 10, 13}, {5, 6, 9, 14}, {7, 7, 8, 15}};
    int depth = 0;
    int across = 0;
    switch (heading) {
        case ArrowHeading::Left: depth = x, across = y; break;
        case ArrowHeading::Right: depth = 23 - x, across = y; break;
        case ArrowHeading::Up: depth = y, across = x; break;
        case ArrowHeading::Down: depth = 23 - y, across = x; break;
    }
    return std::any_of(std::begin(leftHead), std::end(leftHead), [&](const HeadSpan& span) {
        return depth >= span.firstDepth && depth <= span.lastDepth && across >= span.firstAcross &&
               across <= span.lastAcross;
    });
}

Rgba arrowTileColour(const ExpectedBlockImage& image, int x, int y) {
    const EdgeDistance distance = edgeDistance(image, x, y);
    // Must come before the frame, because the head's depths 1 to 4 lie within the frame's rings.
    if (isArrowHead(image.heading, x, y)) return expectedWhite;
    if (distance.ring() <= 4) return frameColour(image, x, y);
    // The bracket is three pixels at each corner of ring 6, at the top left (6, 6), (7, 6) and (6,
    // 7).
    return distance.isCornerBracket(6) ? image.colours.light : image.colours.main;
}

AllowedColours flowerColours(const ExpectedBlockImage& image, int x, int y) {
    const int fromSide = std::min(x, 23 - x);
    constexpr int sideNotchDepth[] = {1, 1, 2, 4, 4, 2, 1, 1};  // rows 8 … 15
    // Narrows from eight pixels to four and then two on the way down. Only the top has such a
    // notch; the bottom edge has none.
    const bool topNotch =
        (y == 0 && x >= 8 && x <= 15) || (y == 1 && x >= 10 && x <= 13) || ((y == 2 || y == 3) && x >= 11 && x <= 12);
    // The row check also guards the table index. In row 11 the depth is 4, which cuts x 0 to 3 and
    // 20 to 23.
    const bool sideNotch = y >= 8 && y <= 15 && fromSide < sideNotchDepth[y - 8];
    if (topNotch || sideNotch) return only(expectedTransparent);
    // The three corner pixels that a framed tile leaves transparent are white here.
    if (fromSide + std::min(y, 23 - y) <= 1) return only(expectedWhite);
    const bool disc = ((y == 9 || y == 14) && x >= 10 && x <= 13) || (y >= 10 && y <= 13 && x >= 9 && x <= 14);
    if (disc) return only(image.colours.centre);
    // The split between main and light is left open, so either passes at any remaining pixel.
    return {image.colours.main, image.colours.light};
}

Rgba wallBlockColour(int x, int y) {
    constexpr Rgba rimLight{0xC4, 0xCB, 0xD9, 255};
    constexpr Rgba base{0x6E, 0x79, 0xA2, 255};
    constexpr Rgba stripe{0x94, 0xA2, 0xC8, 255};
    constexpr Rgba rimDark{0x3E, 0x48, 0x83, 255};
    // These two corners belong to both a light and a dark rim, so they must be settled before the
    // rim tests.
    if ((x == 23 && y == 0) || (x == 0 && y == 23)) return base;
    if (y == 0 || x == 0) return rimLight;
    if (y == 23 || x == 23) return rimDark;
    if (x == 1 || y == 1 || x == 22 || y == 22) return base;
    const int sum = x + y;
    // Diagonals share one sum: (11, 11) gives 22 and is striped, (12, 13) gives 25 and falls in
    // the gap of 25 and 26, and (13, 14) gives 27, from where all is stripe.
    return (sum >= 22 && sum <= 24) || sum >= 27 ? stripe : base;
}

}  // namespace

std::vector<ExpectedBlockImage> expectedBlockImages() {
    std::vector<ExpectedBlockImage> images;
    images.push_back({"block.png", BlockImageKind::WallBlock, 1, 1, {}, ArrowHeading::Left});
    auto addSized = [&](int width, int height) {
        images.push_back({std::to_string(width) + "x" + std::to_string(height) + ".png", BlockImageKind::SizedBlock,
                          width, height, greyBlue, ArrowHeading::Left});
    };
    // Added outside the loop, whose two calls would list a 1 by 1 block twice.
    addSized(1, 1);
    for (int length = 2; length <= 9; ++length) {
        addSized(1, length);
        addSized(length, 1);
    }
    addSized(2, 2);
    addSized(3, 2);
    addSized(2, 3);
    addSized(3, 3);

    struct NamedFamily {
        const char* word;
        FamilyColours colours;
    };
    struct NamedHeading {
        const char* word;
        ArrowHeading heading;
    };
    for (const NamedFamily& family :
         {NamedFamily{"red", red}, NamedFamily{"blue", blue}, NamedFamily{"yellow", yellow}}) {
        for (const NamedHeading& heading :
             {NamedHeading{"Left", ArrowHeading::Left}, NamedHeading{"Right", ArrowHeading::Right},
              NamedHeading{"Up", ArrowHeading::Up}, NamedHeading{"Down", ArrowHeading::Down}})
            images.push_back({std::string(family.word) + heading.word + ".png", BlockImageKind::ArrowTile, 1, 1,
                              family.colours, heading.heading});
        images.push_back({std::string(family.word) + "Flower.png", BlockImageKind::Flower, 1, 1, family.colours,
                          ArrowHeading::Left});
    }
    return images;
}

AllowedColours expectedColours(const ExpectedBlockImage& image, int x, int y) {
    switch (image.kind) {
        case BlockImageKind::SizedBlock: return only(sizedBlockColour(image, x, y));
        case BlockImageKind::ArrowTile: return only(arrowTileColour(image, x, y));
        case BlockImageKind::Flower: return flowerColours(image, x, y);
        case BlockImageKind::WallBlock: return only(wallBlockColour(x, y));
    }
    // Each named kind has returned by now, so only a value outside the enum gets here.
    return only(expectedTransparent);
}

std::string testNameOf(const ExpectedBlockImage& image) {
    std::string name = image.fileName;
    // GoogleTest allows only letters, digits and underscores in parameter names, so 2x1.png
    // becomes 2x1_png.
    std::replace(name.begin(), name.end(), '.', '_');
    return name;
}

// GoogleTest finds PrintTo through the argument's namespace, so it has to stay in
// blockedit::assets, outside the unnamed one.
void PrintTo(Rgba colour, std::ostream* out) {
    char text[16];
    std::snprintf(text, sizeof text, "%02X%02X%02X/%02X", colour.r, colour.g, colour.b, colour.a);
    *out << text;
}

void PrintTo(const ExpectedBlockImage& image, std::ostream* out) { *out << image.fileName; }

}  // namespace blockedit::assets
