// SPDX-License-Identifier: MIT
// The canvas draws a frame again only where its draws changed. Over random sequences of frames
// like the editor's (a scene drawn after a clear, changed a little each frame, now and then
// replaced, drawn on without a clear, or redrawn whole), the pixels and a window enlarged only
// where they changed must equal those of drawing every frame anew, and every pixel that changed
// must lie in the changed region.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "canvas/canvas_image.h"
#include "canvas/integer_enlarge.h"
#include "canvas/pixel_canvas.h"
#include "support/changed_pixels.h"

namespace blockedit::canvas {
namespace {

// Plays random frames on one long-lived canvas and checks it after every frame against a fresh
// canvas that replays the draws made since the last clear. Three things carry over from frame to
// frame: the canvas, a window holding its pixels enlarged to 46 x 34, and the last frame for
// finding changed pixels. A region reported too small leaves stale pixels in the window, which the
// comparison then finds. A separate test makes 10000 draws on one canvas without clearing it.
constexpr int width = 23, height = 17, factor = 2;

// One draw kept as data so that it can be played on both canvases; image is an index into the
// fixture's images.
struct SceneDraw {
    int image;
    float x, y;
    int blendMode;
    float alpha;
};

// Owns its pixels, while rows() hands out a view into them that must not outlive the object. The
// pixels start at 0, which is not the opaque black a canvas starts with, so the first frame's
// region has to cover the whole canvas for the window to match.
class Pixels {
public:
    Pixels(int width, int height) : width_(width), height_(height), pixels_(std::size_t(width) * height, 0) {}
    PixelRows rows() { return {reinterpret_cast<std::uint8_t*>(pixels_.data()), width_, height_, width_ * 4}; }
    const std::vector<std::uint32_t>& values() const { return pixels_; }

private:
    int width_, height_;
    std::vector<std::uint32_t> pixels_;
};

std::vector<std::uint32_t> valuesOf(const PixelRows& rows) {
    // Reads width * height values in one run, so the rows must follow one another without padding.
    const auto* first = reinterpret_cast<const std::uint32_t*>(rows.pixels);
    return {first, first + std::size_t(rows.width) * rows.height};
}

// "" when equal, else the first pixel that differs.
std::string difference(const std::vector<std::uint32_t>& shown, const std::vector<std::uint32_t>& expected,
                       int rowWidth) {
    const auto [at, _] = std::mismatch(shown.begin(), shown.end(), expected.begin());
    if (at == shown.end()) return "";
    const auto index = at - shown.begin();
    std::ostringstream text;
    text << "pixel (" << index % rowWidth << ", " << index / rowWidth << ") is " << std::hex << *at << " instead of "
         << expected[std::size_t(index)];
    return text.str();
}

class PixelCanvasDamage : public ::testing::TestWithParam<unsigned> {
protected:
    // Opaque, opaque with holes as block images are, partly translucent, a single pixel, and one
    // wider than the canvas.
    std::vector<std::shared_ptr<CanvasImage>> images = [] {
        std::vector<std::shared_ptr<CanvasImage>> made;
        // A fixed seed of its own gives every run the same images; the test parameter varies the
        // scenes.
        std::mt19937 colours(7);
        const auto image = [&](int w, int h, auto alphaAt) {
            assets::RgbaImage rgba{w, h, {}};
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    for (int channel = 0; channel < 3; ++channel) rgba.pixels.push_back(std::uint8_t(colours()));
                    rgba.pixels.push_back(alphaAt(x, y));
                }
            }
            made.push_back(std::make_shared<CanvasImage>(rgba));
        };
        image(6, 5, [](int, int) { return std::uint8_t{255}; });
        image(5, 5, [](int x, int y) { return std::uint8_t((x + y) % 3 == 0 ? 0 : 255); });
        // The highest alpha is 40 * 3 + 20 * 6 = 240, so the sum fits a byte without wrapping.
        image(4, 7, [](int x, int y) { return std::uint8_t(40 * x + 20 * y); });
        image(1, 1, [](int, int) { return std::uint8_t{200}; });
        image(30, 2, [](int x, int) { return std::uint8_t(x % 2 ? 255 : 90); });
        return made;
    }();
    std::mt19937 random{GetParam()};

    int uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }
    bool chance(double probability) { return std::bernoulli_distribution(probability)(random); }

    SceneDraw randomDraw() {
        const float alphas[] = {1.0f, 0.5f, 0.35f, 0.0f, float(uniform(0, 100)) / 100};
        // Quarter steps from -10 to 30 across and -10 to 25 down give fractional points, and draws
        // cut off or wholly outside at every edge of the 23 x 17 canvas.
        return {uniform(0, int(images.size()) - 1), float(uniform(-40, 120)) / 4, float(uniform(-40, 100)) / 4,
                chance(0.8) ? platform::blendModeAlpha : platform::blendModeCopy, alphas[uniform(0, 4)]};
    }
    // A small change, as one frame of editing makes: a draw added, taken out, moved or faded.
    void change(std::vector<SceneDraw>& scene) {
        // The index may equal the size, which appends in the insert case and names no draw in the
        // others. Those then change nothing, so unchanged frames come up too.
        const int at = uniform(0, int(scene.size()));
        const bool some = !scene.empty() && at < int(scene.size());
        switch (uniform(0, 3)) {
            case 0: scene.insert(scene.begin() + at, randomDraw()); break;
            case 1:
                if (some) scene.erase(scene.begin() + at);
                break;
            case 2:
                if (some) scene[at].x += float(uniform(-8, 8)) / 2;
                break;
            default:
                if (some) scene[at].alpha = float(uniform(0, 100)) / 100;
                break;
        }
    }
    void draw(PixelCanvas& canvas, const SceneDraw& d) {
        canvas.setBlendMode(d.blendMode);
        canvas.setGlobalAlpha(d.alpha);
        canvas.drawImageAt(*images[d.image], d.x, d.y, 0);
    }
};

TEST_P(PixelCanvasDamage, EveryFrameShowsWhatDrawingItAnewGives) {
    PixelCanvas canvas;
    canvas.setLogicalResolution(width, height);
    Pixels window(width * factor, height * factor);
    Pixels lastFrame(width, height);
    // sinceClear grows over frames that are not cleared: two such frames of five draws each leave
    // ten to replay, the translucent ones blended twice.
    std::vector<SceneDraw> scene, sinceClear;
    for (int frame = 0; frame < 400; ++frame) {
        if (chance(0.1) || scene.empty()) {
            scene.clear();
            for (int n = uniform(0, 12); n > 0; --n) scene.push_back(randomDraw());
        }
        for (int n = uniform(0, 2); n > 0; --n) change(scene);
        // The list is emptied together with the canvas; otherwise the replay would no longer
        // describe what the canvas shows.
        if (chance(0.85)) {
            canvas.clearCanvas();
            sinceClear.clear();
        }
        for (const SceneDraw& d : scene) {
            draw(canvas, d);
            sinceClear.push_back(d);
        }
        if (chance(0.05)) canvas.redrawAll();
        const PixelRect changed = canvas.takeChangedRegion();
        enlargeRegion(canvas.rows(), changed, window.rows(), factor);

        PixelCanvas anew;
        anew.setLogicalResolution(width, height);
        for (const SceneDraw& d : sinceClear) draw(anew, d);
        ASSERT_EQ(difference(valuesOf(canvas.rows()), valuesOf(anew.rows()), width), "") << "frame " << frame;
        Pixels enlarged(width * factor, height * factor);
        enlargeByWholeFactor(anew.rows(), enlarged.rows(), factor);
        ASSERT_EQ(difference(window.values(), enlarged.values(), width * factor), "") << "window, frame " << frame;
        const PixelRect changedPixels = test_support::takeChangedPixels(anew.rows(), lastFrame.rows());
        // The intersection equals changedPixels when changed contains it, so a region larger than
        // needed passes.
        ASSERT_EQ(intersect(changedPixels, changed), changedPixels) << "frame " << frame;
    }
}

// The end of the range is excluded: seeds 1 to 8, each running 400 frames.
INSTANTIATE_TEST_SUITE_P(Seeds, PixelCanvasDamage, ::testing::Range(1u, 9u));

TEST(PixelCanvasDamage, AFrameDrawnOnPastTheDrawsKeptKeepsItsPixels) {
    const auto dot = std::make_shared<CanvasImage>(assets::RgbaImage::filled(1, 1, assets::Rgba::opaque(0x00FF00)));
    PixelCanvas canvas;
    canvas.setLogicalResolution(100, 100);
    // Draw i lands on column i % 100 of row i / 100, so 250 goes to (50, 2) and each pixel is
    // painted exactly once. A single lost draw shows as a black pixel.
    for (int i = 0; i < 10000; ++i) canvas.drawImageAt(*dot, float(i % 100), float(i / 100), 0);
    for (int i = 0; i < 10000; ++i) ASSERT_EQ(canvas.pixel(i % 100, i / 100), 0xFF00FF00u) << i;
    EXPECT_EQ(canvas.takeChangedRegion(), (PixelRect{0, 0, 100, 100}));
}

}  // namespace
}  // namespace blockedit::canvas
