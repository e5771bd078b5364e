/*
 * Keeps one retained sprite per filled board cell and plays timed flashes on them. `setup` has to
 * come first, since it builds the grid in which each step looks its tile up again by column and
 * row. A ring or wave only schedules starts through `startFlashAfter`; from there a tile passes
 * through `flashTile`, `brightenTile`, `flashTile` again and `removeTile`. The delays are actions
 * of the background, not of the tiles, so a tile leaving its parent does not break its chain.
 */
#include "board/BubbleBackground.h"

#include "board/BoardScreens.h"

#include "shell/ArtLookup.h"

#include "2d/Sprite.h"
#include "action/CallFunc.h"
#include "action/DelayTime.h"
#include "action/Sequence.h"

#include <cstdlib>
#include <new>

namespace game {

namespace {
namespace board_background {

// Not retained: a successful `create` sets it and the destructor of that same background resets
// it.
BubbleBackground* currentBackground = nullptr;

constexpr float kStepSeconds = 0.07f;
// Rings and waves cover 9 x 9 cells whatever the map's size; a start on a hole or outside the map
// ends in `flashTile` without effect.
constexpr int kLargestBoard = 9;
constexpr float kRingRepeatSeconds = 10.0f;

}  // namespace board_background
}  // namespace

BubbleBackground* BubbleBackground::create()
{
    auto* background = new (std::nothrow) BubbleBackground();
    if (background != nullptr && background->init()) {
        background->autorelease();
        board_background::currentBackground = background;
        return background;
    }
    delete background;
    return nullptr;
}

BubbleBackground* BubbleBackground::current() { return board_background::currentBackground; }

BubbleBackground::~BubbleBackground()
{
    releaseTiles();
    // A newer background may already have taken over, and destroying the older one must not clear
    // it.
    if (board_background::currentBackground == this) board_background::currentBackground = nullptr;
}

void BubbleBackground::releaseTiles()
{
    for (auto& column : tiles) {
        for (engine::Sprite* tile : column) {
            if (tile == nullptr) continue;
            // The parent's reference goes first and the one taken in `setup` last, so the pointer
            // is valid for both calls.
            if (tile->getParent() != nullptr) tile->removeFromParent();
            tile->release();
        }
    }
    tiles.clear();
}

void BubbleBackground::setup(const CellMap& cellMap)
{
    releaseTiles();
    map = cellMap;
    const auto rows = static_cast<std::int32_t>(map.size());
    const std::size_t columns = map.empty() ? 0 : map[0].size();
    // The map is indexed [row][column], the tiles [column][row]. The first row sets the column
    // count: extra entries of a longer row are ignored, and a shorter row leaves null tiles.
    tiles.assign(columns, std::vector<engine::Sprite*>(map.size(), nullptr));
    for (std::int32_t r = 0; r < rows; ++r) {
        const auto& entries = map[static_cast<std::size_t>(r)];
        for (std::size_t c = 0; c < entries.size() && c < columns; ++c) {
            if (entries[c] == 0) continue;
            engine::Sprite* tile = ArtLookup::fileSprite("selectionCell.png");
            if (tile == nullptr) continue;
            const engine::Size size = tile->getContentSize();
            if (size.width > 0.0f && size.height > 0.0f) {
                tile->setScaleX(66.0f / size.width);
                tile->setScaleY(66.0f / size.height);
            }
            // Row 0 is the top row while y grows upwards. With 9 rows, column 2 of row 0 is
            // centred at x = 2.5 * 66 = 165, y = 8.5 * 66 = 561.
            tile->setPosition(engine::Vec2((static_cast<float>(c) + 0.5f) * 66.0f,
                                           (static_cast<float>(rows - 1 - r) + 0.5f) * 66.0f));
            // Keeps the sprite alive between flashes, when it has no parent.
            tile->retain();
            tiles[c][static_cast<std::size_t>(r)] = tile;
        }
    }
}

engine::Sprite* BubbleBackground::getTile(std::int32_t column, std::int32_t row) const
{
    if (column < 0 || row < 0 || static_cast<std::size_t>(column) >= tiles.size()) return nullptr;
    const auto& entries = tiles[static_cast<std::size_t>(column)];
    return static_cast<std::size_t>(row) < entries.size() ? entries[static_cast<std::size_t>(row)] : nullptr;
}

void BubbleBackground::flashTile(std::int32_t column, std::int32_t row, const TileStep& continuation)
{
    engine::Sprite* tile = getTile(column, row);
    if (tile == nullptr) return;
    // The tile already has a parent on the second flash of a chain, and where two chains meet on a
    // ring's corner.
    if (tile->getParent() == nullptr) addChild(tile);
    tile->setOpacity(102);
    runAction(engine::Sequence::createWithTwoActions(
        engine::DelayTime::create(board_background::kStepSeconds),
        engine::CallFunc::create([continuation, column, row] { continuation(column, row); })));
}

void BubbleBackground::brightenTile(std::int32_t column, std::int32_t row)
{
    engine::Sprite* tile = getTile(column, row);
    if (tile == nullptr) return;
    tile->setOpacity(204);
    runAction(engine::Sequence::createWithTwoActions(
        engine::DelayTime::create(board_background::kStepSeconds), engine::CallFunc::create([this, column, row] {
            flashTile(column, row, [this](std::int32_t c, std::int32_t r) { removeTile(c, r); });
        })));
}

void BubbleBackground::removeTile(std::int32_t column, std::int32_t row)
{
    engine::Sprite* tile = getTile(column, row);
    if (tile != nullptr && tile->getParent() != nullptr) tile->removeFromParent();
}

// After `seconds` the tile shows at opacity 102, then 204, then 102 again, and it is gone 0.21 s
// after it appeared.
void BubbleBackground::startFlashAfter(float seconds, std::int32_t column, std::int32_t row)
{
    runAction(engine::Sequence::createWithTwoActions(
        engine::DelayTime::create(seconds), engine::CallFunc::create([this, column, row] {
            flashTile(column, row, [this](std::int32_t c, std::int32_t r) { brightenTile(c, r); });
        })));
}

void BubbleBackground::playRingAnimation(bool once)
{
    // Ring b is the outer row and column of a b x b square. Ring 3 starts at 0.21 s with row 2 of
    // columns 0 to 2 and column 2 of rows 0 to 2, so its corner (2, 2) is started twice.
    for (int b = 1; b <= board_background::kLargestBoard; ++b) {
        const float after = static_cast<float>(b) * board_background::kStepSeconds;
        for (int c = 0; c <= b - 1; ++c) startFlashAfter(after, c, b - 1);
        for (int r = 0; r <= b - 1; ++r) startFlashAfter(after, b - 1, r);
    }
    if (once) return;
    runAction(engine::Sequence::createWithTwoActions(engine::DelayTime::create(board_background::kRingRepeatSeconds),
                                                     engine::CallFunc::create([this] { playRingAnimation(false); })));
}

void BubbleBackground::playWaveAnimation()
{
    for (int r = 0; r < board_background::kLargestBoard; ++r) {
        for (int c = 0; c < board_background::kLargestBoard; ++c) {
            // The delay grows with the product of the distances from row 4 and column 4: 0 ms on
            // both centre lines, 7 * 3 * 2 = 42 ms at column 1, row 2, and 112 ms in the corners.
            const int ms = 7 * std::abs((4 - c) * (4 - r));
            startFlashAfter(static_cast<float>(ms) / 1000.0f, c, r);
        }
    }
}

void BubbleBackground::playWave()
{
    if (BubbleBackground* background = current()) background->playWaveAnimation();
    BoardScreens::get().playWaveAnimation();
}

}  // namespace game
