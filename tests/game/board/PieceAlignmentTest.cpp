// The shipped boards as drawn on a screen where the board is moved and scaled as the head-up
// display places it: every cell's checker tile, the piece standing on it and the cell's own
// picture (jelly, crates, ice, ...) share one centre, measured in the drawn pixels, and every
// piece shows a picture of its own, on one level of each board shape, of each piece and of each
// cell kind in the built level set.

#include "LooksTestSupport.h"

#include "board/BubbleCellBackground.h"
#include "board/BubbleFieldMask.h"
#include "pieces/BallImage.h"
#include "pieces/BaseBall.h"

#include "2d/Sprite.h"
#include "storage/FileUtils.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <vector>

namespace {
namespace piece_alignment_test {

using lookstest::LooksTest;

/// A board placed away from the screen's corner and drawn smaller than its points, as on a
/// phone: the board's layers must agree about where (0, 0) of the board is.
struct PlacedScreens : boardtest::RecordingScreens {
    engine::Vec2 boardOrigin() const override { return engine::Vec2(24.0f, 260.0f); }
    float boardScale() const override { return 0.9f; }
};

/// The shape of a board: which cells of its tile map are present.
using Shape = std::vector<std::vector<bool>>;

Shape shapeOf(const std::vector<std::vector<std::int32_t>>& tileMap)
{
    Shape shape;
    for (const auto& row : tileMap) {
        std::vector<bool> present;
        for (std::int32_t entry : row) present.push_back(entry != 0);
        shape.push_back(present);
    }
    return shape;
}

/// Which pixels of a frame are drawn, row by row from the bottom: 1 drawn, 0 not. Bytes rather
/// than bits: the scans below touch every pixel of many frames.
using Mask = std::vector<std::uint8_t>;

/// A box of drawn pixels in view pixels.
struct Box {
    int left = 1 << 30, bottom = 1 << 30, right = -1, top = -1;
    int pixels = 0;
    void add(int x, int y)
    {
        left = std::min(left, x);
        right = std::max(right, x);
        bottom = std::min(bottom, y);
        top = std::max(top, y);
        ++pixels;
    }
    double centreX() const { return (left + right + 1) / 2.0; }
    double centreY() const { return (bottom + top + 1) / 2.0; }
};

class PieceAlignmentTest : public LooksTest {
protected:
    // The whole screen at half a pixel per point.
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 570;
    static constexpr double kPixelsPerPoint = 0.5;

    PieceAlignmentTest()
    {
        viewWidth = kWidth;
        viewHeight = kHeight;
        designWidth = 640;
        designHeight = 1140;
    }

    void SetUp() override
    {
        LooksTest::SetUp();
        game::BoardScreens::install(&placed);
    }

    /// The drawn pixels of the frame (anything brighter than the black clear colour).
    static Mask drawnPixels()
    {
        const std::vector<std::uint8_t> rgba = engine::test::readPixels(0, 0, kWidth, kHeight);
        Mask drawn(static_cast<std::size_t>(kWidth * kHeight), 0);
        const std::uint8_t* pixel = rgba.data();
        std::uint8_t* out = drawn.data();
        for (int i = 0; i < kWidth * kHeight; ++i, pixel += 4) out[i] = pixel[0] + pixel[1] + pixel[2] > 24 ? 1 : 0;
        return drawn;
    }

    /// The boxes of the separate patches of drawn pixels (4-connected), tiny specks left out.
    static std::vector<Box> patches(Mask drawn)
    {
        std::vector<Box> found;
        std::vector<int> stack;
        for (int start = 0; start < kWidth * kHeight; ++start) {
            if (!drawn[static_cast<std::size_t>(start)]) continue;
            Box box;
            stack.push_back(start);
            drawn[static_cast<std::size_t>(start)] = 0;
            while (!stack.empty()) {
                const int at = stack.back();
                stack.pop_back();
                const int x = at % kWidth;
                const int y = at / kWidth;
                box.add(x, y);
                const int next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
                for (const auto& n : next) {
                    if (n[0] < 0 || n[1] < 0 || n[0] >= kWidth || n[1] >= kHeight) continue;
                    const auto index = static_cast<std::size_t>(n[1] * kWidth + n[0]);
                    if (!drawn[index]) continue;
                    drawn[index] = 0;
                    stack.push_back(n[1] * kWidth + n[0]);
                }
            }
            if (box.pixels >= 20) found.push_back(box);
        }
        return found;
    }

    /// The box of the drawn pixels inside a square of half-side `reach` around a point.
    static Box drawnAround(const Mask& drawn, double x, double y, double reach)
    {
        Box box;
        for (int py = std::max(0, static_cast<int>(y - reach)); py < std::min(kHeight, static_cast<int>(y + reach));
             ++py) {
            for (int px = std::max(0, static_cast<int>(x - reach)); px < std::min(kWidth, static_cast<int>(x + reach));
                 ++px) {
                if (drawn[static_cast<std::size_t>(py * kWidth + px)]) box.add(px, py);
            }
        }
        return box;
    }

    /// Draws the board's tiles of the cells of one class (column and row parity) alone, then the
    /// balls of those cells alone, and checks that each ball's picture is centred on its tile.
    void checkClass(game::BubbleMain* main, int columnParity, int rowParity)
    {
        SCOPED_TRACE(testing::Message() << "cells of column parity " << columnParity << ", row parity " << rowParity);
        const std::int32_t rows = game::BoardGeometry::rows();
        auto inClass = [&](int column, int row) { return column % 2 == columnParity && row % 2 == rowParity; };
        // The tile of a cell, told by where the frame puts it in its own space.
        auto tileCell = [&](const engine::Node* tile, int& column, int& row) {
            column = static_cast<int>(std::floor(tile->getPositionX() / 66.0f));
            row = rows - 1 - static_cast<int>(std::floor(tile->getPositionY() / 66.0f));
        };
        auto isTile = [](const engine::Node* piece) {
            const auto* sprite = dynamic_cast<const engine::Sprite*>(piece);
            return sprite != nullptr && piece->getLocalZOrder() == 5;
        };

        // The tiles alone.
        int tilesInClass = 0;
        for (engine::Node* child : main->getChildren()) child->setVisible(child == main->getMask());
        for (engine::Node* piece : main->getMask()->getChildren()) {
            int column = 0;
            int row = 0;
            tileCell(piece, column, row);
            const bool shown = isTile(piece) && inClass(column, row);
            piece->setVisible(shown);
            tilesInClass += shown ? 1 : 0;
        }
        frame();
        const std::vector<Box> tiles = patches(drawnPixels());
        ASSERT_EQ(static_cast<int>(tiles.size()), tilesInClass) << "each tile of the class is drawn apart";

        // The balls alone.
        int ballsInClass = 0;
        for (engine::Node* child : main->getChildren()) child->setVisible(child == main->getField());
        for (engine::Node* child : field()->getChildren()) child->setVisible(false);
        for (std::int32_t row = 0; row < rows; ++row) {
            for (std::int32_t column = 0; column < game::BoardGeometry::columns(); ++column) {
                game::BaseBall* ball = field()->getBallAt(column, row);
                if (ball == nullptr || !inClass(column, row)) continue;
                ball->setVisible(true);
                ++ballsInClass;
            }
        }
        frame();
        const Mask balls = drawnPixels();

        // A cell is about 30 pixels here; the pictures of two balls of a class are two cells apart.
        const double cell = 66.0 * placed.boardScale() * kPixelsPerPoint;
        int ballsSeen = 0;
        for (const Box& tile : tiles) {
            SCOPED_TRACE(testing::Message() << "tile centred at pixel " << tile.centreX() << "," << tile.centreY());
            EXPECT_NEAR(tile.right - tile.left + 1, cell, 2.0) << "a tile is one cell wide";
            const Box ball = drawnAround(balls, tile.centreX(), tile.centreY(), cell);
            if (ball.pixels == 0) continue;
            ++ballsSeen;
            EXPECT_NEAR(ball.centreX(), tile.centreX(), 1.5);
            EXPECT_NEAR(ball.centreY(), tile.centreY(), 1.5);
        }
        EXPECT_EQ(ballsSeen, ballsInClass) << "every ball of the class is drawn over a tile of the class";

        // The cell pictures alone (jelly, crates, ice, ...), below or above the balls.
        std::vector<engine::Node*> cellHomes = {field()->getBackgroundLayer(), field()->getEffectNode()};
        for (engine::Node* child : main->getChildren()) child->setVisible(child == main->getField());
        for (engine::Node* child : field()->getChildren()) {
            child->setVisible(std::find(cellHomes.begin(), cellHomes.end(), child) != cellHomes.end());
        }
        std::map<std::pair<int, int>, std::int32_t> kindAt;
        for (engine::Node* home : cellHomes) {
            for (engine::Node* child : home->getChildren()) {
                const auto* picture = dynamic_cast<const game::BubbleCellBackground*>(child);
                int column = 0;
                int row = 0;
                tileCell(child, column, row);
                // A big rune's cells leave their own layer clear under the rune's one picture.
                const bool shown = picture != nullptr && picture->getLayer() != nullptr &&
                                   picture->getLayer()->getOpacity() > 0 && inClass(column, row);
                child->setVisible(shown);
                if (!shown) continue;
                kindAt[{column, row}] = picture->getKind();
            }
        }
        frame();
        const Mask pictures = drawnPixels();
        // The tile of each cell, by the cell under its centre.
        std::map<std::pair<int, int>, Box> tileOf;
        const engine::Vec2 origin = placed.boardOrigin();
        const double step = 66.0 * placed.boardScale();
        for (const Box& tile : tiles) {
            const int column = static_cast<int>(std::floor((tile.centreX() / kPixelsPerPoint - origin.x) / step));
            const int row = rows - 1 - static_cast<int>(std::floor((tile.centreY() / kPixelsPerPoint - origin.y) / step));
            tileOf[std::make_pair(column, row)] = tile;
        }
        for (const auto& [at, kind] : kindAt) {
            SCOPED_TRACE(testing::Message() << "picture of cell kind " << kind << " at cell " << at.first << ","
                                            << at.second);
            const auto tile = tileOf.find(at);
            ASSERT_NE(tile, tileOf.end()) << "the cell has a tile";
            const Box picture = drawnAround(pictures, tile->second.centreX(), tile->second.centreY(), cell * 0.75);
            ASSERT_GT(picture.pixels, 0) << "the picture is drawn";
            EXPECT_NEAR(picture.centreX(), tile->second.centreX(), 1.5);
            EXPECT_NEAR(picture.centreY(), tile->second.centreY(), 1.5);
        }
        for (engine::Node* piece : main->getMask()->getChildren()) piece->setVisible(true);
        for (engine::Node* child : field()->getChildren()) child->setVisible(true);
        for (engine::Node* child : main->getChildren()) child->setVisible(true);
    }

    PlacedScreens placed;
};

/// The ball codes a level places.
std::set<std::int32_t> placedCodes(const std::vector<std::vector<std::int32_t>>& crysMap)
{
    std::set<std::int32_t> codes;
    for (const auto& row : crysMap) codes.insert(row.begin(), row.end());
    codes.erase(0);
    return codes;
}

TEST_F(PieceAlignmentTest, on_every_board_shape_each_piece_is_drawn_with_its_own_picture_centred_on_its_tile)
{
    // The first level of each board shape, and the first level placing each piece.
    std::set<Shape> seenShapes;
    std::set<std::int32_t> seenCodes;
    std::set<std::int32_t> seenTileCodes;
    int levels = 0;
    for (int n = 1; engine::FileUtils::getInstance()->isFileExist(game::GGame::levelFileName(n)); ++n) {
        ++levels;
        game::GGame* level = game::GGame::getInstance();
        ASSERT_TRUE(level->loadLevel(n)) << "level " << n;
        const bool newShape = seenShapes.insert(shapeOf(level->tileMap)).second;
        bool newPiece = false;
        for (std::int32_t code : placedCodes(level->crysMap)) newPiece = seenCodes.insert(code).second || newPiece;
        for (std::int32_t code : placedCodes(level->tileMap)) newPiece = seenTileCodes.insert(code).second || newPiece;
        if (!newShape && !newPiece) continue;
        SCOPED_TRACE(testing::Message() << "level " << n);
        game::BubbleMain* main = game::BubbleMain::create(n);
        ASSERT_NE(main, nullptr);
        scene->addChild(main);
        main->startPlay();
        settle();
        for (int i = 0; i < 30; ++i) frame();  // the cells' own first animations (ice forming) end
        // Every piece has a picture, and only a plain sweet of the first colour shows the plain
        // sweet's picture of that colour (the picture of anything the images know no rule for).
        for (std::int32_t row = 0; row < game::BoardGeometry::rows(); ++row) {
            for (std::int32_t column = 0; column < game::BoardGeometry::columns(); ++column) {
                const game::BaseBall* ball = field()->getBallAt(column, row);
                if (ball == nullptr || !ball->isVisible()) continue;
                SCOPED_TRACE(testing::Message() << "cell " << column << "," << row << ": colour " << ball->getColour()
                                                << ", kind " << ball->getSpecialKind());
                ASSERT_NE(ball->getImage(), nullptr);
                const engine::Sprite* sprite = ball->getImage()->getSprite();
                ASSERT_NE(sprite, nullptr) << "the piece is drawn";
                const bool plainFirstColour = ball->getColour() == 1 &&
                                              (ball->getSpecialKind() == 0 || ball->getSpecialKind() == 14 ||
                                               ball->getSpecialKind() == 15);
                if (!plainFirstColour) EXPECT_NE(sprite->getSpriteFrame(), frameNamed("crystal_1.png"));
            }
        }
        for (int columnParity = 0; columnParity < 2; ++columnParity) {
            for (int rowParity = 0; rowParity < 2; ++rowParity) checkClass(main, columnParity, rowParity);
        }
        main->removeFromParent();
        frame();
    }
    ASSERT_GT(levels, 0) << "the built set has levels";
}

}  // namespace piece_alignment_test
}  // namespace
