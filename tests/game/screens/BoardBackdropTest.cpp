// The board's still frame drawn once into the head-up display's backdrop shows the same
// picture as the board drawing it every frame: on boards of different shapes, and after the
// frame is laid again for a new shape.

#include "ScreensTestSupport.h"

#include "board/BoardScreens.h"
#include "board/BubbleFieldMask.h"
#include "board/BubbleMain.h"
#include "screens/GameDisplayScene.h"
#include "screens/GameLayer.h"
#include "screens/LayoutPanel.h"
#include "screens/MenuLayer.h"
#include "shell/GGame.h"
#include "shell/GameRandom.h"

#include "2d/CachedLayer.h"
#include "2d/SpriteFrameCache.h"
#include "renderer/Renderer.h"
#include "support/GLTestContext.h"

#include <cstdlib>
#include <sstream>

namespace {
namespace board_backdrop_test {

using CellMap = game::BubbleFieldMask::CellMap;

constexpr int kWidth = 200;
constexpr int kHeight = 356;

/// A level of the shape: balls of four colours in a pattern without lines on every cell.
std::string levelOfShape(const CellMap& shape)
{
    std::ostringstream out;
    out << R"({"type":"move","moveLimit":20,"numberOfColours":6,"scoreTargets":[1000000],"tileMap":[)";
    for (std::size_t r = 0; r < shape.size(); ++r) {
        out << (r ? ",[" : "[");
        for (std::size_t c = 0; c < shape[r].size(); ++c) out << (c ? "," : "") << shape[r][c];
        out << "]";
    }
    out << "],\"crysMap\":[";
    for (std::size_t r = 0; r < shape.size(); ++r) {
        out << (r ? ",[" : "[");
        for (std::size_t c = 0; c < shape[r].size(); ++c) {
            out << (c ? "," : "") << (shape[r][c] != 0 ? 3 + (c + 2 * r) % 4 : 0);
        }
        out << "]";
    }
    out << "]}";
    return out.str();
}

const CellMap kFull(9, std::vector<std::int32_t>(9, 1));
// Cut corners, a hole in the middle and a notch in the bottom edge.
const CellMap kHoled = {
    {0, 0, 1, 1, 1, 1, 1, 0, 0}, {0, 1, 1, 1, 1, 1, 1, 1, 0}, {1, 1, 1, 1, 1, 1, 1, 1, 1},
    {1, 1, 1, 0, 0, 1, 1, 1, 1}, {1, 1, 1, 0, 0, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 1, 1},
    {1, 1, 1, 1, 1, 1, 1, 1, 1}, {0, 1, 1, 1, 1, 0, 1, 1, 0}, {0, 0, 1, 1, 0, 0, 1, 0, 0},
};
// Narrow: seven columns and eight rows, with a diagonal gap.
const CellMap kNarrow = {
    {1, 1, 1, 1, 1, 1, 1}, {1, 0, 1, 1, 1, 1, 1}, {1, 1, 0, 1, 1, 1, 1}, {1, 1, 1, 0, 1, 1, 1},
    {1, 1, 1, 1, 0, 1, 1}, {1, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1},
};

class BoardBackdropTest : public screenstest::ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        director = engine::test::ensureDirectorWithView(kWidth, kHeight, 640, 1140, engine::ResolutionPolicy::FIXED_WIDTH);
        ASSERT_NE(director, nullptr);
        // The sheets the menu loads before any level, the board's among them.
        for (const char* sheet : game::MenuLayer::kPreloadSheets) {
            engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
        }
    }

    void TearDown() override
    {
        clearBoard();
        game::BubbleMain::setFrameInBackdrop(true);
        game::GameLayer::setStillPicturesInBackdrop(true);
        director->getRenderer()->setBatchReordering(true);
        ScreensTest::TearDown();
    }

    void clearBoard()
    {
        game::BoardScreens::install(nullptr);
        scene->removeAllChildren();
        frame();
    }

    /// The window after a level of `shape` starts under the head-up display, its frame laid in
    /// the backdrop or by the board; with `reshaped`, after the frame is laid again for it.
    std::vector<std::uint8_t> drawLevel(const CellMap& shape, bool inBackdrop, const CellMap* reshaped = nullptr)
    {
        clearBoard();
        game::BubbleMain::setFrameInBackdrop(inBackdrop);
        game::GameRandom::seed(7);
        EXPECT_TRUE(game::GGame::getInstance()->loadLevelFromText(1, levelOfShape(shape), "test"));
        auto* hud = game::loadPanelLayout<game::GameLayer>(game::GameDisplayScene::kHudLayoutFile);
        EXPECT_NE(hud, nullptr);
        if (hud == nullptr) return {};
        hud->setContentSize(director->getVisibleSize());
        hud->setPosition(director->getVisibleOrigin());
        scene->addChild(hud);
        hud->setupHud();
        game::BubbleMain* main = game::BubbleMain::create(1);
        EXPECT_NE(main, nullptr);
        if (main == nullptr) return {};
        scene->addChild(main);
        EXPECT_EQ(main->getMask()->getParent() == hud->boardBackdrop(), inBackdrop);
        run(0.05);
        if (reshaped != nullptr) {
            main->getMask()->build(*reshaped);
            run(0.05);
        }
        EXPECT_EQ(hud->boardBackdrop()->getRedrawCount(), inBackdrop && reshaped != nullptr ? 2 : 1);
        return engine::test::readPixels(0, 0, kWidth, kHeight);
    }

    /// How many pixels differ in colour, and where the first one is.
    static std::string differingPixels(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b)
    {
        int count = 0;
        std::string first;
        for (std::size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4) {
            if (a[i] == b[i] && a[i + 1] == b[i + 1] && a[i + 2] == b[i + 2]) continue;
            if (count++ == 0) {
                first = " first at (" + std::to_string(i / 4 % kWidth) + ", " + std::to_string(i / 4 / kWidth) + ")";
            }
        }
        return std::to_string(count) + " pixels differ" + first;
    }

    /// The largest difference of one colour channel (the window's alpha is never shown).
    static int largestDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b)
    {
        int largest = a.size() == b.size() && !a.empty() ? 0 : 256;
        for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
            if (i % 4 != 3) largest = std::max(largest, std::abs(int(a[i]) - int(b[i])));
        }
        return largest;
    }
};

TEST_F(BoardBackdropTest, the_frame_in_the_backdrop_shows_the_picture_the_board_draws_itself)
{
    for (const CellMap* shape : {&kFull, &kNarrow}) {
        const std::vector<std::uint8_t> drawn = drawLevel(*shape, false);
        const std::vector<std::uint8_t> cached = drawLevel(*shape, true);
        ASSERT_EQ(drawn.size(), std::size_t(kWidth) * kHeight * 4);
        // One step of rounding: the rasteriser blends into the texture and into the window by
        // paths that may round a half differently.
        EXPECT_LE(largestDifference(drawn, cached), 1) << shape->size() << " rows: " << differingPixels(drawn, cached);
    }
}

TEST_F(BoardBackdropTest, a_frame_laid_again_for_a_new_shape_is_drawn_again_in_the_backdrop)
{
    struct Case {
        const char* what;
        const CellMap* shape;
        const CellMap* reshaped;
    };
    const Case cases[] = {
        {"cells removed from a full board", &kFull, &kHoled},
        {"cells added to a board with holes", &kHoled, &kFull},
    };
    std::vector<std::uint8_t> fullReshaped;
    for (const Case& c : cases) {
        const std::vector<std::uint8_t> drawn = drawLevel(*c.shape, false, c.reshaped);
        const std::vector<std::uint8_t> cached = drawLevel(*c.shape, true, c.reshaped);
        ASSERT_EQ(drawn.size(), std::size_t(kWidth) * kHeight * 4) << c.what;
        EXPECT_LE(largestDifference(drawn, cached), 1) << c.what << ": " << differingPixels(drawn, cached);
        if (c.shape == &kFull) fullReshaped = cached;
    }
    // The new shape is seen: the same level before the frame was laid again looks otherwise
    // (its balls are the same).
    EXPECT_NE(drawLevel(kFull, true), fullReshaped);
}

TEST_F(BoardBackdropTest, the_bars_in_the_backdrop_and_the_batched_draw_order_keep_the_picture)
{
    // Everything drawn every frame in the order of the scene: the picture to keep.
    struct Way {
        const char* what;
        bool frameInBackdrop;
        bool stillsInBackdrop;
        bool reordering;
    };
    const Way kept{"drawn every frame in scene order", false, false, false};
    const Way ways[] = {
        {"bars in the backdrop", false, true, false},
        {"draws of one picture brought together", false, false, true},
        {"the game's way: frame and bars in the backdrop, draws brought together", true, true, true},
    };
    auto draw = [&](const Way& way, std::int64_t* drawCalls) {
        game::GameLayer::setStillPicturesInBackdrop(way.stillsInBackdrop);
        director->getRenderer()->setBatchReordering(way.reordering);
        std::vector<std::uint8_t> pixels = drawLevel(kFull, way.frameInBackdrop);
        director->getRenderer()->clearDrawStats();
        run(1.0 / 60.0);
        *drawCalls = director->getRenderer()->getDrawnBatches();
        return pixels;
    };
    std::int64_t keptDraws = 0;
    const std::vector<std::uint8_t> reference = draw(kept, &keptDraws);
    ASSERT_EQ(reference.size(), std::size_t(kWidth) * kHeight * 4);
    for (const Way& way : ways) {
        std::int64_t draws = 0;
        const std::vector<std::uint8_t> pixels = draw(way, &draws);
        // Drawn in the backdrop: the rounding step the frame's own test allows; only reordered:
        // the very same pixels.
        EXPECT_LE(largestDifference(reference, pixels), way.frameInBackdrop || way.stillsInBackdrop ? 1 : 0)
            << way.what << ": " << differingPixels(reference, pixels);
        EXPECT_LT(draws, keptDraws) << way.what;
    }
}

}  // namespace board_backdrop_test
}  // namespace
