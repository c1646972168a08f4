// SPDX-License-Identifier: MIT
// Seeded random editing sessions through the real frame function on the fake platform. Whatever
// the user does with the mouse, the keys, the window's activation and the level files, every
// frame must keep the grid's rules, draw in the frame loop's order, show one preview and leave
// the window showing exactly the frame's draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <compare>
#include <cstdint>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "canvas/integer_enlarge.h"
#include "canvas/pixel_canvas.h"
#include "editor/block.h"
#include "editor/catalogue.h"
#include "editor/editor.h"
#include "editor/grid.h"
#include "editor/key_bindings.h"
#include "editor/level_blocks.h"
#include "platform/virtual_keys.h"
#include "support/fake_platform.h"
#include "support/scratch_files.h"

namespace blockedit::editor {
namespace {

namespace vk = platform::vk;

// A key query as the fake platform logs it.
std::string askedFor(const char* query, int key) { return std::string(query) + " " + std::to_string(key); }

constexpr int framesPerSession = 5000;
constexpr int windowWidth = 672, windowHeight = 480;
constexpr int columns = 14, rows = 10, cellPixels = 24, windowPixelsPerCell = 48;
constexpr int widestKind = 9;  // a loaded block reaches at most 8 cells past the grid

struct PlacedBlock {
    int code, x, y, width, height;
    auto operator<=>(const PlacedBlock&) const = default;
    bool insideGrid() const { return x + width <= columns && y + height <= rows; }
};

std::vector<PlacedBlock> blocksOf(const BlockGrid& grid) {
    std::vector<PlacedBlock> blocks;
    for (const TBlock& b : grid) blocks.push_back({b.savefileId, b.x, b.y, b.width, b.height});
    return blocks;
}

std::vector<PlacedBlock> blocksOnGrid() { return blocksOf(TBlock::blockList); }

std::string imageOfCode(int code) {
    const auto entry = std::find_if(catalogue.begin(), catalogue.end(), [&](const auto& e) { return e.code == code; });
    return entry == catalogue.end() ? "(no kind)" : std::string(entry->imageFileName);
}

// The blocks a level's codes give, placed as a load places them.
std::vector<PlacedBlock> blocksOfLevel(const levelfile::CellCodes& codes) {
    BlockGrid grid;
    grid.placeLevel(codes);
    return blocksOf(grid);
}

// The fake platform, also noting what the saves did, and answering each dialog with what the
// session chose for that kind of dialog.
class SessionPlatform : public test_support::FakePlatform {
public:
    std::optional<platform::FileChoice> openAnswer, saveAnswer;  // none: the dialog is cancelled
    int savesCompleted = 0;
    std::vector<std::string> failedSaves;

    platform::FileChoice showFileDialog(std::string_view title, std::string_view extensions, bool save,
                                        std::string_view initialPath) override {
        dialogAnswers.clear();  // an empty queue cancels
        if (const auto& answer = save ? saveAnswer : openAnswer) dialogAnswers.push_back(*answer);
        return FakePlatform::showFileDialog(title, extensions, save, initialPath);
    }
    // The cells of the level the last load read in full; a load completes exactly then.
    std::optional<levelfile::CellCodes> lastLevelRead;

    platform::ReadResult readFileStart(const std::string& path, std::span<std::uint8_t> buffer) override {
        platform::ReadResult result = FakePlatform::readFileStart(path, buffer);
        if (result.ok() && buffer.size() == levelfile::levelFileSize) {
            std::array<std::uint8_t, levelfile::levelFileSize> bytes{};
            std::copy(buffer.begin(), buffer.end(), bytes.begin());
            lastLevelRead = levelfile::decodeLevel(bytes);
        }
        return result;
    }
    platform::ReplaceResult replaceFile(const std::string& path, std::span<const std::uint8_t> bytes) override {
        platform::ReplaceResult result = FakePlatform::replaceFile(path, bytes);
        if (result.ok()) {
            ++savesCompleted;
        } else {
            failedSaves.push_back(path + ": " + result.failure);
        }
        return result;
    }
};

// Walks a frame's platform calls along the frame loop's steps, allowing only the variations the
// rules give. Returns what went wrong first, or "" when the frame kept to the order.
class FrameOrder {
public:
    explicit FrameOrder(const std::vector<std::string>& calls) : calls_(calls) {}

    std::string violation() {
        // End test: right Ctrl is asked for only while left Ctrl is up, F4 only while one is held.
        expect("closeRequested");
        expect(askedFor("isKeyHeld", vk::leftControl));
        take(askedFor("isKeyHeld", vk::rightControl));
        take(askedFor("isKeyHeld", vk::f4));
        // Change of kind: wheel forward or W, else wheel backward or Q; each change resets the mouse.
        expect("wheelPosition");
        if (!take("resetMouseState")) {
            expect(askedFor("keyPressCount", 'W'));
            if (!take("resetMouseState")) {
                expect("wheelPosition");
                if (!take("resetMouseState")) {
                    expect(askedFor("keyPressCount", 'Q'));
                    take("resetMouseState");
                }
            }
        }
        expect(askedFor("keyPressCount", 'L'));
        levelCommand("showFileDialog open", "readFileStart");
        expect(askedFor("keyPressCount", 'S'));
        levelCommand("showFileDialog save", "replaceFile");
        // Undo and redo: Ctrl is asked for only after Z or Y was hit, Shift only while Ctrl is held.
        expect(askedFor("keyPressCount", 'Z'));
        expect(askedFor("keyPressCount", 'Y'));
        if (take(askedFor("isKeyHeld", vk::leftControl))) {
            take(askedFor("isKeyHeld", vk::rightControl));
            if (take(askedFor("isKeyHeld", vk::leftShift))) {
                take(askedFor("isKeyHeld", vk::rightShift));
                expect("resetMouseState");
            }
        }
        for (const auto& [key, position] : numberKeyPositions) expect("keyPressCount " + std::to_string(key));
        while (take("drawImageAt")) continue;  // the placed blocks
        for (const char* step : {"pointerX", "pointerY", "isButtonHeld 1", "isButtonHeld 2"}) expect(step);
        take("setWindowTitle");
        for (const char* step : {"setGlobalAlpha", "drawImageAt", "setGlobalAlpha", "presentFrame", "clearCanvas"}) {
            expect(step);
        }
        if (failure_.empty() && next_ != calls_.size()) {
            failure_ = "unexpected \"" + calls_[next_] + "\" after the frame";
        }
        return failure_;
    }

private:
    // A command whose key was hit: its dialog, then nothing (cancelled), or a message about a
    // dialog that could not be shown, or the file access with perhaps a message; then, unless
    // cancelled, the keyboard reset.
    void levelCommand(const std::string& dialog, const std::string& fileAccess) {
        if (!take(dialog)) return;
        if (take("showMessage")) {
            expect("resetKeyState");
            return;
        }
        if (!take(fileAccess)) return;
        take("showMessage");
        expect("resetKeyState");
    }
    bool take(const std::string& call) {
        if (!failure_.empty() || next_ >= calls_.size() || calls_[next_] != call) return false;
        ++next_;
        return true;
    }
    void expect(const std::string& call) {
        if (take(call) || !failure_.empty()) return;
        failure_ = "expected \"" + call + "\" at call " + std::to_string(next_) + ", got " +
                   (next_ < calls_.size() ? "\"" + calls_[next_] + "\"" : std::string("the end of the frame"));
    }

    const std::vector<std::string>& calls_;
    std::size_t next_ = 0;
    std::string failure_;
};

std::string listed(const std::vector<std::string>& calls) {
    std::ostringstream text;
    for (const std::string& call : calls) text << "\n  " << call;
    return text.str();
}

class RandomSessionTest : public ::testing::TestWithParam<unsigned> {
protected:
    void SetUp() override {
        ASSERT_TRUE(startUp(platform, state));
        random.seed(GetParam());
    }
    void TearDown() override { shutDown(state); }

    int uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }
    bool chance(double probability) { return std::bernoulli_distribution(probability)(random); }
    std::string pathOf(const std::string& name) const { return (folder.path() / name).string(); }

    // A level file of random length and random cells, biased towards codes that name kinds, so
    // that loads put down many blocks, some past the grid's edges and overlapping in the file.
    std::string writeRandomLevel() {
        const int length = chance(0.75) ? 564 : chance(0.5) ? uniform(0, 563) : uniform(565, 700);
        test_support::Bytes bytes(static_cast<std::size_t>(length));
        for (std::size_t offset = 0; offset < bytes.size(); ++offset) {
            const bool code = offset >= 4 && offset % 4 == 0;
            if (code && chance(0.4)) {
                constexpr std::array<std::uint8_t, 5> aliases{53, 62, 63, 72, 73};
                bytes[offset] = chance(0.85) ? catalogue[uniform(0, static_cast<int>(catalogue.size()) - 1)].code
                                             : aliases[uniform(0, static_cast<int>(aliases.size()) - 1)];
            } else if (!code || chance(0.1)) {
                bytes[offset] = static_cast<std::uint8_t>(uniform(0, 255));
            }
        }
        test_support::writeFile(pathOf("random level"), bytes);
        return pathOf("random level");
    }
    platform::FileChoice openChoice() {
        if (chance(0.05)) return {"", "the chooser could not be shown"};
        return {chance(0.1) ? pathOf("missing") : writeRandomLevel(), {}};
    }
    platform::FileChoice saveChoice() {
        if (chance(0.05)) return {"", "the chooser could not be shown"};
        return {chance(0.2) ? pathOf("random level") : pathOf("saved " + std::to_string(uniform(1, 3))), {}};
    }

    void movePointer() {
        const bool captured = buttonHeld[0] || buttonHeld[1];  // a held button lets the pointer leave
        if (captured && chance(0.3)) {
            pointerX = chance(0.1) ? uniform(-100000, 100000) : uniform(-700, 1400);
            pointerY = chance(0.1) ? uniform(-100000, 100000) : uniform(-500, 1000);
        } else {
            pointerX = uniform(0, windowWidth - 1);
            pointerY = uniform(0, windowHeight - 1);
        }
        platform.movePointer(pointerX, pointerY);
    }
    void toggleButton() {
        const int index = uniform(0, 1);
        const int button = index == 0 ? platform::leftButton : platform::rightButton;
        buttonHeld[index] ? platform.releaseButton(button) : platform.pressButton(button);
        buttonHeld[index] = !buttonHeld[index];
    }
    void pressOrReleaseKey(int key) {
        switch (uniform(0, 2)) {
            case 0: platform.tapKey(key); break;
            case 1: platform.pressKey(key, chance(0.5)); break;
            default: platform.releaseKey(key); break;
        }
    }

    enum class UserAction { movePointer, toggleButton, turnWheel, keyWOrQ, numberKey, ctrlKey, load, save, activation };

    // Queues the events of one frame and decides how its dialogs will be answered.
    void scriptFrame() {
        platform.openAnswer.reset();
        platform.saveAnswer.reset();
        std::discrete_distribution<int> pickAction({30, 10, 4, 6, 4, 2, 2, 2, 1});  // weights in UserAction order
        for (int events = uniform(0, 3); events > 0; --events) {
            switch (static_cast<UserAction>(pickAction(random))) {
                case UserAction::movePointer: movePointer(); break;
                case UserAction::toggleButton: toggleButton(); break;
                case UserAction::turnWheel: platform.turnWheel(chance(0.5) ? uniform(1, 3) : -uniform(1, 3)); break;
                case UserAction::keyWOrQ: pressOrReleaseKey(chance(0.5) ? keyW : keyQ); break;
                case UserAction::numberKey: platform.tapKey('1' + uniform(0, 4)); break;
                case UserAction::ctrlKey: pressOrReleaseKey(chance(0.5) ? keyLeftCtrl : keyRightCtrl); break;
                case UserAction::load:
                    platform.tapKey(keyL);
                    if (chance(0.7)) platform.openAnswer = openChoice();
                    break;
                case UserAction::save:
                    platform.tapKey(keyS);
                    if (chance(0.7)) platform.saveAnswer = saveChoice();
                    break;
                case UserAction::activation: platform.changeActivation(chance(0.5), chance(0.2)); break;
            }
        }
    }

    // `drawn`: the blocks the frame had to draw, those on the grid when drawing began.
    void checkGrid(const std::vector<PlacedBlock>& drawn) {
        const std::vector<PlacedBlock> blocks = blocksOnGrid();
        ASSERT_LE(blocks.size(), 140u);
        std::array<std::array<bool, rows + widestKind>, columns + widestKind> taken{};
        for (const PlacedBlock& block : blocks) {
            ASSERT_TRUE(block.x < columns && block.y < rows) << "anchor (" << block.x << ", " << block.y << ")";
            for (int x = block.x; x < block.x + block.width; ++x) {
                for (int y = block.y; y < block.y + block.height; ++y) {
                    ASSERT_FALSE(taken[x][y]) << "two blocks share the cell (" << x << ", " << y << ")";
                    taken[x][y] = true;
                }
            }
            // Only a load puts a block past the edge; the mouse is pulled back into the grid.
            if (!block.insideGrid()) {
                ASSERT_NE(std::find(loadedBlocks.begin(), loadedBlocks.end(), block), loadedBlocks.end())
                    << "code " << block.code << " at (" << block.x << ", " << block.y << ") is past the edge";
            }
        }
        // The mouse places at most one block a frame: the selected kind, where the preview is.
        std::vector<PlacedBlock> placedByMouse;
        std::copy_if(blocks.begin(), blocks.end(), std::back_inserter(placedByMouse),
                     [&](const PlacedBlock& b) { return std::find(drawn.begin(), drawn.end(), b) == drawn.end(); });
        ASSERT_LE(placedByMouse.size(), 1u);
        if (!placedByMouse.empty()) {
            const test_support::RecordedDraw& preview = platform.presentedDraws.back();
            const TBlockDescriptor& kind = *state.currentDescriptor;
            EXPECT_EQ(placedByMouse[0],
                      (PlacedBlock{kind.savefileId, static_cast<int>(preview.x) / cellPixels,
                                   static_cast<int>(preview.y) / cellPixels, kind.width, kind.height}));
            ++mousePlacements;
        }
    }

    void checkDrawing(const std::vector<PlacedBlock>& drawn) {
        const auto& list = TBlockDescriptor::descriptorList;
        ASSERT_NE(std::find(list.begin(), list.end(), state.currentDescriptor), list.end())
            << "the selected kind is not in the catalogue";
        const std::string order = FrameOrder(platform.calls).violation();
        ASSERT_EQ(order, "") << listed(platform.calls);

        // The frame order leaves one draw between the two alphas: the preview, drawn last.
        ASSERT_EQ(platform.presentedDraws.size(), drawn.size() + 1);
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            const test_support::RecordedDraw& draw = platform.presentedDraws[i];
            EXPECT_EQ(draw.fileName, imageOfCode(drawn[i].code)) << "block " << i;
            EXPECT_EQ(draw.x, static_cast<float>(drawn[i].x * cellPixels)) << "block " << i;
            EXPECT_EQ(draw.y, static_cast<float>(drawn[i].y * cellPixels)) << "block " << i;
            EXPECT_EQ(draw.alpha, 255) << "block " << i;
        }

        const TBlockDescriptor& kind = *state.currentDescriptor;
        const test_support::RecordedDraw& preview = platform.presentedDraws.back();
        EXPECT_EQ(preview.fileName, catalogue[kind.id].imageFileName);
        EXPECT_GE(preview.alpha, 89);
        EXPECT_LE(preview.alpha, 165);
        ASSERT_EQ(platform.globalAlphas.size(), 2u);
        EXPECT_NEAR(platform.globalAlphas[0], 0.5, 0.15 + 1e-6);
        EXPECT_EQ(platform.globalAlphas[1], 1.0f);
        // Under the pointer, clamped to the grid and pulled back so that the kind fits.
        const int column = std::min(std::clamp(pointerX / windowPixelsPerCell, 0, columns - 1), columns - kind.width);
        const int row = std::min(std::clamp(pointerY / windowPixelsPerCell, 0, rows - 1), rows - kind.height);
        EXPECT_EQ(preview.x, static_cast<float>(column * cellPixels)) << "pointer x " << pointerX;
        EXPECT_EQ(preview.y, static_cast<float>(row * cellPixels)) << "pointer y " << pointerY;
        ASSERT_TRUE(windowShowsTheFrameDrawnAnew()) << "the window differs from the frame drawn anew";
    }

    // Each frame draws again only where it changed; the window must show what drawing all of the
    // frame's draws over black and enlarging all of it would.
    bool windowShowsTheFrameDrawnAnew() {
        if (reference.width() == 0) {
            reference.setLogicalResolution(logicalWidth, logicalHeight);
            reference.setBlendMode(platform::blendModeAlpha);
        }
        reference.clearCanvas();
        for (const test_support::RecordedDraw& draw : platform.presentedDraws) {
            platform::ImageRef& image = referenceImages[draw.fileName];
            if (image == nullptr) image = reference.loadEmbeddedImage(draw.fileName, 1);
            reference.setGlobalAlpha((draw.alpha + 0.5f) / 255);
            reference.drawImageAt(*image, draw.x, draw.y, 0);
        }
        reference.redrawAll();
        const canvas::PixelRows window = platform.shownWindow();
        std::vector<std::uint32_t> drawnAnew(static_cast<std::size_t>(window.width) * window.height);
        canvas::enlargeByWholeFactor(
            reference.rows(),
            {reinterpret_cast<std::uint8_t*>(drawnAnew.data()), window.width, window.height, window.width * 4},
            window.width / reference.width());
        return std::equal(drawnAnew.begin(), drawnAnew.end(), reinterpret_cast<const std::uint32_t*>(window.pixels));
    }

    void runSession() {
        for (int frame = 0; frame < framesPerSession; ++frame) {
            SCOPED_TRACE(::testing::Message() << "seed " << GetParam() << ", frame " << frame);
            scriptFrame();
            const std::vector<PlacedBlock> before = blocksOnGrid();
            platform.calls.clear();
            platform.globalAlphas.clear();
            platform.lastLevelRead.reset();
            ASSERT_TRUE(runFrame(platform, state)) << "the editor ended without being asked to";

            const bool loaded = platform.lastLevelRead.has_value();
            if (loaded) {
                loadedBlocks = blocksOfLevel(*platform.lastLevelRead);
                ++loadsCompleted;
            }
            const std::vector<PlacedBlock>& drawn = loaded ? loadedBlocks : before;
            ASSERT_NO_FATAL_FAILURE(checkDrawing(drawn));
            ASSERT_NO_FATAL_FAILURE(checkGrid(drawn));
            ASSERT_EQ(platform.failedSaves, std::vector<std::string>{});
            if (HasFailure()) return;
        }
    }

    // Undoing every step gives the empty grid the session started from; redoing every step gives
    // the last grid back. Held keys and buttons go first; their release ends the stroke.
    void undoAndRedoEverything() {
        for (const int key : {keyLeftCtrl, keyRightCtrl, keyW, keyQ}) platform.releaseKey(key);
        platform.releaseButton(platform::leftButton);
        platform.releaseButton(platform::rightButton);
        ASSERT_TRUE(runFrame(platform, state));
        const std::vector<PlacedBlock> last = sortedBlocksOnGrid();
        const std::size_t steps = state.history.undoableSteps();
        ASSERT_GT(steps, 0u);
        ASSERT_LT(steps, EditHistory::stepLimit) << "a session that fills the history cannot undo to its start";
        const auto chord = [&](int key) {
            platform.pressKey(keyLeftCtrl);
            platform.tapKey(key);
            ASSERT_TRUE(runFrame(platform, state));
            platform.releaseKey(keyLeftCtrl);
        };
        for (std::size_t step = 0; step < steps; ++step) chord(keyZ);
        EXPECT_EQ(sortedBlocksOnGrid(), std::vector<PlacedBlock>{}) << "after undoing " << steps << " steps";
        for (std::size_t step = 0; step < steps; ++step) chord(keyY);
        EXPECT_EQ(sortedBlocksOnGrid(), last) << "after redoing " << steps << " steps";
    }
    static std::vector<PlacedBlock> sortedBlocksOnGrid() {
        std::vector<PlacedBlock> blocks = blocksOnGrid();
        std::sort(blocks.begin(), blocks.end());
        return blocks;
    }

    test_support::TempFolder folder;
    SessionPlatform platform;
    EditorState state;
    std::mt19937 random;
    std::array<bool, 2> buttonHeld{};  // left, right, as the user's hand holds them
    int pointerX = 0, pointerY = 0;
    int mousePlacements = 0;
    std::vector<PlacedBlock> loadedBlocks;  // what the latest completed load put on the grid
    int loadsCompleted = 0;
    canvas::PixelCanvas reference;  // draws each frame anew
    std::map<std::string, platform::ImageRef> referenceImages;
};

TEST_P(RandomSessionTest, EveryFrameKeepsTheRules) {
    runSession();
    if (HasFailure()) return;
    undoAndRedoEverything();
    // A session that never reached these would have checked little.
    EXPECT_GT(loadsCompleted, 0);
    EXPECT_GT(platform.savesCompleted, 0);
    EXPECT_GT(mousePlacements, 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomSessionTest, ::testing::Range(1u, 9u),
                         [](const ::testing::TestParamInfo<unsigned>& info) {
                             return "Seed" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace blockedit::editor
