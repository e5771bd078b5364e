// The memory the screens' pictures take: photographs at 16 bits a pixel look as they did at 32,
// the level map's pictures give their memory back while a level plays and look the same when
// the map comes back, a level loads no full-screen picture that it does not show, and a finished
// level's pictures do not stay behind on the map.

#include "LevelPlaySupport.h"

#include "2d/CachedLayer.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrameCache.h"
#include "board/BubbleMain.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "screens/GameLayer.h"
#include "screens/PausePanelDialog.h"

#include <algorithm>
#include <cstdlib>
#include <tuple>

namespace screenstest {
namespace {

using PixelFormat = engine::Texture2D::PixelFormat;

const char* const kMapPictures[] = {"Mappic1.jpg", "Mappic2.jpg", "Mappic3.jpg"};

class PictureMemoryTest : public LevelPlayTest {
protected:
    void TearDown() override
    {
        engine::Texture2D::setDefaultOpaquePixelFormat(PixelFormat::AUTO);
        LevelPlayTest::TearDown();
    }

    static std::vector<std::uint8_t> screen() { return engine::test::readPixels(0, 0, kViewWidth, kViewHeight); }

    /// The largest difference of one colour channel between two screens, and the share of
    /// pixels that differ by more than `step` in any channel.
    static std::pair<int, double> difference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b,
                                             int step)
    {
        int largest = 0;
        int differing = 0;
        for (std::size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4) {
            int pixel = 0;
            for (int c = 0; c < 3; ++c) pixel = std::max(pixel, std::abs(int(a[i + c]) - int(b[i + c])));
            largest = std::max(largest, pixel);
            differing += pixel > step ? 1 : 0;
        }
        return {largest, double(differing) / double(a.size() / 4)};
    }

    /// The start dialog's Play of `level` (level 1 unless named), from the map: the level's first
    /// frames.
    void playLevel(int level = 1)
    {
        pressLevelButton(level);
        run(0.6);
        game::StartLevelDialog* start = game::StartLevelDialog::getInstance();
        ASSERT_NE(start, nullptr);
        tapNode(start->getPanel()->getChildByName("play"));
        run(0.5);
        ASSERT_EQ(display->getMode(), game::GameDisplayScene::kModeGameplay);
    }

    engine::Texture2D* cached(const char* name) const { return director->getTextureCache()->getTextureForKey(name); }
};

TEST_F(PictureMemoryTest, photographs_at_sixteen_bits_look_as_they_did_on_the_map_and_the_board)
{
    // The map and level 1's board drawn with every picture at 32 bits, then again with the
    // photographs at 16, from the same seed and the same fresh player.
    std::vector<std::uint8_t> map[2];
    std::vector<std::uint8_t> board[2];
    const PixelFormat formats[] = {PixelFormat::AUTO, PixelFormat::RGB565};
    for (int pass = 0; pass < 2; ++pass) {
        engine::Texture2D::setDefaultOpaquePixelFormat(formats[pass]);
        game::User::getInstance()->resetToConstruction();
        game::GameRandom::seed(7);
        makeDisplay();
        map[pass] = screen();
        ASSERT_NO_FATAL_FAILURE(playLevel());
        board[pass] = screen();
        engine::Texture2D* background = cached("beijin1.jpg");
        ASSERT_NE(background, nullptr);
        EXPECT_EQ(background->getBitsPerPixel(), pass == 0 ? 32 : 16);
        // Everything goes, so that the next pass decodes every picture again.
        game::BubbleMain::getInstance()->quitLevel();
        run(0.5);
        director->replaceScene(engine::Scene::create());
        run(0.1);
        display = nullptr;
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        director->getTextureCache()->removeAllTextures();
    }
    for (const auto& [name, before, after] : {std::tuple{"map", &map[0], &map[1]}, std::tuple{"board", &board[0], &board[1]}}) {
        const auto [largest, share] = difference(*before, *after, 0);
        EXPECT_LE(largest, 12) << name << ": a 16-bit channel is within a few steps of its 8-bit value";
        EXPECT_GT(share, 0.0) << name << ": the photographs were drawn from 16 bits";
    }
}

TEST_F(PictureMemoryTest, a_level_gives_back_the_maps_pictures_and_loads_no_picture_it_does_not_show)
{
    makeDisplay();
    const std::vector<std::uint8_t> mapBefore = screen();
    engine::Texture2D* pictures[3] = {};
    for (int i = 0; i < 3; ++i) {
        pictures[i] = cached(kMapPictures[i]);
        ASSERT_NE(pictures[i], nullptr) << kMapPictures[i];
        EXPECT_NE(pictures[i]->getName(), 0u) << kMapPictures[i];
    }

    ASSERT_NO_FATAL_FAILURE(playLevel());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(pictures[i]->getName(), 0u) << kMapPictures[i] << " while the level plays";
    // The display's background is the level's own, sized to the screen; the pictures the
    // display's layout used to name (and the level never showed) are not decoded.
    EXPECT_EQ(cached("tu.jpg"), nullptr);
    EXPECT_EQ(cached("mainlayer.jpg"), nullptr);
    // The background is drawn once into the board's backdrop with the tiles.
    engine::CachedLayer* backdrop = display->getGameLayer()->boardBackdrop();
    ASSERT_NE(backdrop, nullptr);
    auto* background = dynamic_cast<engine::Sprite*>(backdrop->getChildByName("backbg"));
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->getTexture(), cached("beijin1.jpg"));
    EXPECT_EQ(background->getContentSize(), engine::Size(640, 1140));
    EXPECT_FLOAT_EQ(background->getScaleX(), 1.0f);

    // Back on the map: the same pictures, loaded again, and the map looks as it did.
    game::BubbleMain::getInstance()->quitLevel();
    run(1.0);
    ASSERT_EQ(display->getMode(), game::GameDisplayScene::kModeMap);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(cached(kMapPictures[i]), pictures[i]);
        EXPECT_NE(pictures[i]->getName(), 0u) << kMapPictures[i] << " back on the map";
    }
    // Only the lives shown in the top bar may change (the level was lost).
    const auto [largest, share] = difference(mapBefore, screen(), 24);
    EXPECT_LT(share, 0.03) << "largest channel difference " << largest;

    // A level started and left again does the same.
    ASSERT_NO_FATAL_FAILURE(playLevel());
    EXPECT_EQ(pictures[0]->getName(), 0u);
    game::BubbleMain::getInstance()->quitLevel();
    run(1.0);
    EXPECT_NE(pictures[0]->getName(), 0u);
}

// Levels left one after another for the map: each time the map is back, the pictures only the
// finished level showed (its full-screen background, its tiles) are given back, so the map holds
// the same textures after every level whichever background the level had.
TEST_F(PictureMemoryTest, a_finished_levels_pictures_do_not_stay_behind_on_the_map)
{
    frameSeconds = 1.0 / 20.0;
    game::User::getInstance()->raiseLevel(21);
    makeDisplay();
    std::vector<std::size_t> counts;
    for (const int level : {1, 11, 21}) {
        SCOPED_TRACE("level " + std::to_string(level));
        game::User::getInstance()->lives = 5;
        ASSERT_NO_FATAL_FAILURE(playLevel(level));
        const std::string background = "beijin" + std::to_string(game::GameLayer::backgroundNumber(level)) + ".jpg";
        ASSERT_NE(cached(background.c_str()), nullptr) << background << " while the level plays";
        // Left from the pause dialog.
        ASSERT_TRUE(settle());
        game::BubbleMain::getInstance()->pauseGame();
        run(0.3);
        game::PausePanelDialog* pause = game::PausePanelDialog::getInstance();
        ASSERT_NE(pause, nullptr);
        tapNode(pause->getPanel()->getChildByName("exit_btn"));
        run(1.5);
        ASSERT_EQ(display->getMode(), game::GameDisplayScene::kModeMap);
        EXPECT_EQ(cached(background.c_str()), nullptr) << background << " on the map";
        counts.push_back(director->getTextureCache()->getTextureCount());
    }
    EXPECT_EQ(counts[1], counts[0]) << director->getTextureCache()->getCachedTextureInfo();
    EXPECT_EQ(counts[2], counts[0]) << director->getTextureCache()->getCachedTextureInfo();
}

}  // namespace
}  // namespace screenstest
