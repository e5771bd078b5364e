// Where the head-up display puts the board: its layers share the corner the display computed,
// a full-width board stands in the middle of the screen, and every cell of every level of the
// built set lies inside the screen.
#include "LevelPlaySupport.h"

#include "board/BoardScreens.h"
#include "board/BubbleField.h"
#include "board/BubbleFieldMask.h"
#include "board/BubbleMain.h"
#include "screens/GameLayer.h"
#include "shell/GGame.h"
#include "storage/FileUtils.h"

namespace {

using BoardPlacementTest = screenstest::LevelPlayTest;

TEST_F(BoardPlacementTest, the_board_stands_centred_where_the_display_puts_it_and_every_level_fits_the_screen)
{
    std::vector<std::array<double, 3>> colours;
    ASSERT_NO_FATAL_FAILURE(enterLevel(colours, true));
    game::GameLayer* hud = game::GameLayer::getInstance();
    game::BubbleMain* main = game::BubbleMain::getInstance();
    ASSERT_NE(hud, nullptr);
    ASSERT_NE(main, nullptr);
    ASSERT_NE(main->getMask(), nullptr);
    const engine::Vec2 origin = hud->boardOrigin();
    const float scale = hud->boardScale();
    ASSERT_GT(scale, 0.0f);

    // The balls' layer and the frame with its tiles take the display's corner
    // as the board's (0, 0) and its scale as theirs.
    for (const engine::Node* layer : {static_cast<const engine::Node*>(main->getField()),
                                      static_cast<const engine::Node*>(main->getMask())}) {
        const engine::Vec2 corner = layer->convertToWorldSpace(engine::Vec2::ZERO);
        const engine::Vec2 far = layer->convertToWorldSpace(engine::Vec2(594.0f, 594.0f));
        EXPECT_NEAR(corner.x, origin.x, 0.01f);
        EXPECT_NEAR(corner.y, origin.y, 0.01f);
        EXPECT_NEAR(far.x - corner.x, 594.0f * scale, 0.01f);
        EXPECT_NEAR(far.y - corner.y, 594.0f * scale, 0.01f);
    }

    // Nine columns of 66 points stand in the middle of the screen.
    const engine::Size visible = director->getVisibleSize();
    const engine::Vec2 visibleOrigin = director->getVisibleOrigin();
    const game::BubbleField* field = main->getField();
    const float left = field->convertToWorldSpace(engine::Vec2::ZERO).x - visibleOrigin.x;
    const float right = visibleOrigin.x + visible.width - field->convertToWorldSpace(engine::Vec2(594.0f, 0.0f)).x;
    EXPECT_NEAR(left, right, 0.01f) << "the margins left and right of a nine-column board";

    // Every present cell of every level in the built set, in the display's placement.
    int levels = 0;
    for (int n = 1; engine::FileUtils::getInstance()->isFileExist(game::GGame::levelFileName(n)); ++n) {
        ++levels;
        ASSERT_TRUE(game::GGame::getInstance()->loadLevel(n)) << "level " << n;
        const auto& tileMap = game::GGame::getInstance()->tileMap;
        const auto rows = static_cast<int>(tileMap.size());
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < static_cast<int>(tileMap[static_cast<std::size_t>(r)].size()); ++c) {
                if (tileMap[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] == 0) continue;
                const engine::Vec2 low = field->convertToWorldSpace(
                    engine::Vec2(static_cast<float>(c) * 66.0f, static_cast<float>(rows - 1 - r) * 66.0f));
                const engine::Vec2 high = field->convertToWorldSpace(
                    engine::Vec2(static_cast<float>(c + 1) * 66.0f, static_cast<float>(rows - r) * 66.0f));
                const bool inside = low.x >= visibleOrigin.x && low.y >= visibleOrigin.y &&
                                    high.x <= visibleOrigin.x + visible.width &&
                                    high.y <= visibleOrigin.y + visible.height;
                EXPECT_TRUE(inside) << "level " << n << " cell " << c << "," << r << " spans (" << low.x << ", "
                                    << low.y << ") to (" << high.x << ", " << high.y << ")";
            }
        }
    }
    EXPECT_GT(levels, 0) << "the built set has levels";
}

}  // namespace
