/*
 * Lays 2x2 runes over the board, wears them down hit by hit and, when one breaks, gives the
 * covered cells back and turns some plain balls into bombs. cover saves copies of four cells and
 * links the live cells to the rune; hitInRect finds runes through those links, and hit lowers the
 * stage until restoreCells and explode run. A rune is held by one reference, which belongs first
 * to the live list and then, during its fade, to the fading list until finishFade drops it.
 */
#include "pieces/CellBigRune.h"

#include "board/BoardEffects.h"
#include "board/BoardGeometry.h"
#include "board/BoardScreens.h"
#include "board/BubbleCell.h"
#include "board/BubbleField.h"
#include "pieces/BaseBall.h"
#include "pieces/ObstacleList.h"
#include "shell/Tools.h"

#include "2d/Sprite.h"
#include "2d/SpriteFrameCache.h"
#include "action/CallFunc.h"
#include "action/FadeTo.h"
#include "action/Sequence.h"
#include "base/Log.h"

#include <algorithm>
#include <new>
#include <utility>

namespace game {
namespace {
namespace big_rune {

/// The look of each stage, 0 to 5: sprite frame and opacity (-1 leaves the opacity alone).
struct StageLook {
    const char* frame;
    std::int32_t opacity;
};
// Indexed by stage, so the last row is the untouched rune and hits walk upwards through the table.
// The first losses change the picture; then stage 2 dims it to 204 of 255, or 80 percent, and
// stage 1 to 102, or 40 percent.
constexpr StageLook kStageLooks[] = {
    {"embedback_big_03.png", -1}, {"embedback_big_03.png", 102}, {"embedback_big_03.png", 204},
    {"embedback_big_03.png", -1}, {"embedback_big_02.png", -1},  {"embedback_big_01.png", -1},
};

/// The covered cells, in the order the saved copies are kept: column offset first, then row.
struct Offset {
    std::int32_t column;
    std::int32_t row;
};
// cover saves the cells in this order and restoreCells takes them back in the same order without
// storing positions, so a change here must suit both, and also the saved cells handed to
// restoreState.
constexpr Offset kBlockOffsets[] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};

constexpr float kBlockSize = 2.0f * BoardGeometry::kCellSize;
constexpr std::int32_t kHalfCell = 33;

/// The listed runes; the list holds the one reference each rune is made with.
std::vector<CellBigRune*>& live()
{
    static std::vector<CellBigRune*> list;
    return list;
}

/// Runes fading away; the fade's end drops the reference the list held.
std::vector<CellBigRune*>& fading()
{
    static std::vector<CellBigRune*> list;
    return list;
}

// Without a field the callers get an empty grid that lives as long as the program, so the returned
// reference stays valid.
const CellGrid& liveGrid()
{
    static const CellGrid empty;
    const BubbleField* field = BubbleField::getInstance();
    return field != nullptr ? field->getCells() : empty;
}

/// A sprite showing the cached frame, or a blank one of the block's size when the frame is not
/// loaded (the rune still fades and ends on time).
engine::Sprite* makeImage(const char* frame)
{
    if (engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(frame)) return sprite;
    engine::Sprite* blank = engine::Sprite::create();
    if (blank != nullptr) blank->setContentSize(engine::Size(kBlockSize, kBlockSize));
    return blank;
}

/// The block anchored at (column, row) lies inside the grid and no rune covers it yet.
bool blockIsFree(const CellGrid& grid, std::int32_t column, std::int32_t row)
{
    // All four cells are checked before cover changes the first one, so a refused block leaves the
    // board untouched. An anchor in the last column fails at column offset 1.
    for (const Offset& offset : kBlockOffsets) {
        const BubbleCell* cell = cellInGrid(grid, column + offset.column, row + offset.row);
        if (cell == nullptr || cell->rune != nullptr) return false;
    }
    return true;
}

/// Plain balls of the board (colour 1 to 6, special kind 0), rows from the top.
std::vector<BaseBall*> gatherPlainBalls(const CellGrid& grid)
{
    std::vector<BaseBall*> balls;
    for (const auto& rowCells : grid) {
        for (const BubbleCell* cell : rowCells) {
            BaseBall* ball = cell->getBall();
            if (ball != nullptr && ball->getSpecialKind() == BallKind::kPlain && !ball->isIngredient() &&
                BallColour::isPlain(ball->getColour())) {
                balls.push_back(ball);
            }
        }
    }
    return balls;
}

/// Each position from the first to the next-to-last swaps with a random one at or after it.
void shuffle(std::vector<BaseBall*>& balls)
{
    // Written as p + 1 < size because size - 1 would wrap around on an empty list. With 5 balls
    // and p = 3, remaining is 2, so the ball stays or swaps with the last one.
    for (std::size_t p = 0; p + 1 < balls.size(); ++p) {
        const int remaining = static_cast<int>(balls.size() - p);
        std::swap(balls[p], balls[p + static_cast<std::size_t>(Tools::randomInt(remaining))]);
    }
}

}  // namespace big_rune
}  // namespace

// The map position of a code is the block's top left cell, and the scan runs row by row, so the
// earlier code wins an overlap: with codes at columns 2 and 3 of one row, the first takes both
// columns and the second is logged and skipped.
void CellBigRune::createFromMap(const CellGrid& grid, const std::vector<std::vector<std::int32_t>>& crystalMap)
{
    for (std::size_t r = 0; r < crystalMap.size(); ++r) {
        for (std::size_t c = 0; c < crystalMap[r].size(); ++c) {
            if (crystalMap[r][c] != kMapCode) continue;
            const auto column = static_cast<std::int32_t>(c);
            const auto row = static_cast<std::int32_t>(r);
            if (CellBigRune* rune = cover(grid, column, row)) {
                big_rune::live().push_back(rune);
            } else {
                engine::log("Big rune at column %d, row %d: its 2x2 block leaves the board or overlaps "
                            "another rune; skipped", column, row);
            }
        }
    }
}

CellBigRune* CellBigRune::cover(const CellGrid& grid, std::int32_t column, std::int32_t row)
{
    using namespace big_rune;
    if (!blockIsFree(grid, column, row)) return nullptr;
    // The reference made here passes to the caller; createFromMap puts it in the live list, which
    // then owns it.
    auto* rune = new (std::nothrow) CellBigRune();
    if (rune == nullptr) return nullptr;
    rune->anchor = BubblePosition(column, row);
    for (const Offset& offset : kBlockOffsets) {
        BubbleCell* cell = cellInGrid(grid, column + offset.column, row + offset.row);
        // The copy has to be taken before the kind is overwritten, since it is the record from
        // which the cell's own kind and ball come back.
        if (BubbleCell* copy = cell->clone()) rune->savedCells.pushBack(copy);
        cell->setKind(kCellKind);
        cell->rune = rune;
    }
    rune->stage = kFullStage;
    rune->updateLook();
    return rune;
}

// Takes the runes off with neither points nor burst and puts the covered cells back. Runes that
// are already fading are left to end by themselves.
void CellBigRune::removeAll()
{
    // The list is emptied before the loop, so lookups made while the cells are being restored find
    // no listed rune.
    std::vector<CellBigRune*> runes = std::move(big_rune::live());
    big_rune::live().clear();
    for (CellBigRune* rune : runes) {
        rune->restoreCells();
        rune->release();
    }
}

// Unlike removeAll, this leaves the cells as they are: their kind and their link to the rune stay,
// so it suits a grid that is not going to be used further. Fading runes are ended at once as well.
void CellBigRune::discardAll()
{
    std::vector<CellBigRune*> runes = std::move(big_rune::live());
    big_rune::live().clear();
    for (CellBigRune* rune : runes) rune->release();
    // A copy, because finishFade erases from the fading list while this loop runs.
    const std::vector<CellBigRune*> fadingRunes = big_rune::fading();
    for (CellBigRune* rune : fadingRunes) {
        // Stopping the actions first keeps the fade's callback from running later for a rune that
        // has been released.
        if (rune->image != nullptr) rune->image->stopAllActions();
        rune->finishFade();
    }
}

CellBigRune* CellBigRune::findByAnchor(BubblePosition position)
{
    for (CellBigRune* rune : big_rune::live()) {
        if (rune->anchor == position) return rune;
    }
    return nullptr;
}

CellBigRune* CellBigRune::findForCell(const BubbleCell* cell)
{
    if (cell == nullptr || cell->rune == nullptr) return nullptr;
    // Only a listed rune counts: the link alone may belong to a rune that has gone.
    const auto& runes = big_rune::live();
    // Only the pointer values are compared, so the cell's link is not followed before it is known
    // to be in the list.
    const auto found = std::find(runes.begin(), runes.end(), cell->rune);
    return found != runes.end() ? *found : nullptr;
}

// One call costs a rune at most one stage, however many of its cells the rectangle covers. A rune
// with all four cells inside is found at the first cell and hit; at the other three hitThisPass
// makes hit return. The marks are cleared at the end, so the next rectangle counts again.
void CellBigRune::hitInRect(const CellGrid& grid, std::int32_t firstColumn, std::int32_t firstRow,
                            std::int32_t lastColumn, std::int32_t lastRow)
{
    for (std::int32_t r = firstRow; r <= lastRow; ++r) {
        for (std::int32_t c = firstColumn; c <= lastColumn; ++c) {
            BubbleCell* cell = cellInGrid(grid, c, r);
            if (cell == nullptr || cell->getKind() != kCellKind) continue;
            if (CellBigRune* rune = findForCell(cell)) {
                rune->hit(false, 0);
                rune->hitThisPass = true;
            }
        }
    }
    for (CellBigRune* rune : big_rune::live()) rune->hitThisPass = false;
}

const std::vector<CellBigRune*>& CellBigRune::liveList() { return big_rune::live(); }

// While covered, the cells on the board carry the rune's kind, so their own clear goals show only
// in the saved copies. A rune over two such cells adds 2.
std::int32_t CellBigRune::countClearGoalCells()
{
    std::int32_t count = 0;
    for (const CellBigRune* rune : big_rune::live()) {
        for (const BubbleCell* cell : rune->savedCells) count += cell->isClearGoalKind() ? 1 : 0;
    }
    return count;
}

CellBigRune::~CellBigRune()
{
    // Taking the image off its parent drops the field's reference, and release drops the one that
    // updateLook took.
    if (image != nullptr) {
        image->removeFromParent();
        image->release();
    }
}

void CellBigRune::hit(bool breakNow, std::int64_t points)
{
    // 1. One hit per rectangle; a broken rune takes no more.
    if (hitThisPass || stage <= 0 || anchor == BubblePosition()) return;
    // 2. Points, shown over the block's lower-left cell.
    const std::int64_t scored = points != 0 ? points : kHitScore;
    postBoardEvent(BoardEventNames::kAddScore, scored);
    const float x = (static_cast<float>(anchor.column) + 0.5f) * BoardGeometry::kCellSize;
    // Rows count from the top and y from the bottom. With a last row of 8 and the anchor in row 3,
    // the lower row of the block is 4, and 8 - 3 - 1 = 4 puts the points 4.5 cells above the
    // bottom edge.
    const float y = (static_cast<float>(BoardGeometry::lastRow() - anchor.row - 1) + 0.5f) * BoardGeometry::kCellSize;
    BoardScreens::get().showScoreDelayed(scored, 1, static_cast<std::int32_t>(x),
                                         static_cast<std::int32_t>(y), 0);
    // 3. One stage less.
    --stage;
    updateLook();
    // 4. Broken: the cells come back and the rune bursts.
    if (stage == 0 || breakNow) {
        // The cells come back before the burst for two reasons: explode clears the anchor that
        // restoreCells needs to find them, and the balls returned here can then be picked as bombs
        // too.
        restoreCells();
        explode();
    }
}

// Changes the rune only, not the board: the cells must already be covered and linked by cover. The
// new copies replace those that cover took and are what a later break puts back.
void CellBigRune::restoreState(std::int32_t savedStage, const engine::Vector<BubbleCell*>& cells)
{
    stage = savedStage;
    updateLook();
    savedCells = cells;
}

void CellBigRune::updateLook()
{
    // The image is made at the first call that finds a field; until then the stage and look are
    // still recorded, and a later call catches up.
    if (image == nullptr && stage >= 0) {
        BubbleField* field = BubbleField::getInstance();
        image = field != nullptr ? big_rune::makeImage(big_rune::kStageLooks[kFullStage].frame) : nullptr;
        if (image != nullptr) {
            image->retain();
            const engine::Vec2 topLeft = BoardGeometry::cellPosition(anchor.column, anchor.row);
            // cellPosition gives a cell's lower left corner, so one cell further down is the lower
            // left corner of the whole block, which fits the anchor point of 0, 0 set below.
            image->setPosition(engine::Vec2(topLeft.x, topLeft.y - BoardGeometry::kCellSize));
            image->setScale(1.0f);
            image->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
            field->addChild(image);
        }
    }
    // Keeps a stage outside the table, which restoreState would accept as given, from indexing
    // past its ends.
    if (stage < 0 || stage > kFullStage) return;
    const big_rune::StageLook& look = big_rune::kStageLooks[stage];
    frameName = look.frame;
    if (look.opacity >= 0) lookOpacity = look.opacity;
    if (image == nullptr) return;
    if (engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(look.frame)) {
        image->setSpriteFrame(frame);
    }
    if (look.opacity >= 0) image->setOpacity(static_cast<std::uint8_t>(look.opacity));
}

// Uses up the saved copies from the front, so a second call finds none and changes nothing.
void CellBigRune::restoreCells()
{
    BubbleField* field = BubbleField::getInstance();
    const CellGrid& grid = big_rune::liveGrid();
    for (const big_rune::Offset& offset : big_rune::kBlockOffsets) {
        if (savedCells.empty()) break;
        BubbleCell* saved = savedCells.front();
        // The erase drops the list's reference, so the copy is held here until its kind and ball
        // have been read.
        saved->retain();
        savedCells.erase(static_cast<std::size_t>(0));
        BubbleCell* cell = cellInGrid(grid, anchor.column + offset.column, anchor.row + offset.row);
        // A cell that is no longer linked to this rune is left alone, yet its copy has been taken
        // out already, which keeps the remaining copies in step with the offsets.
        if (cell != nullptr && cell->rune == this) {
            cell->rune = nullptr;
            cell->setKind(saved->getKind());
            BaseBall* ball = saved->getBallRaw();
            if (ball != nullptr && field != nullptr) {
                // Kind and link are already restored, so the ball is placed on a cell that is no
                // longer a rune cell. A copy without a ball empties the cell in the other branch.
                field->placeBall(ball, cell->getColumn(), cell->getRow());
            } else {
                cell->setBall(ball);
            }
        }
        saved->release();
    }
}

void CellBigRune::explode()
{
    // 1-2. The sound, then every plain ball of the board in random order.
    playBoardSound("crystal_5");
    std::vector<BaseBall*> balls = big_rune::gatherPlainBalls(big_rune::liveGrid());
    big_rune::shuffle(balls);
    // 3-4. 3 to 6 of them become bombs, each struck by a beam from the rune's centre.
    const std::int32_t count = static_cast<std::int32_t>(Tools::random() * 4.0f) + 3;
    float fromX = 0.0f;
    float fromY = 0.0f;
    if (image != nullptr) {
        // The image's position is its lower left corner. An image 132 wide at x 198 gives 198 + 66
        // - 33 = 231. Without an image the beams start at 0, 0.
        fromX = static_cast<float>(static_cast<std::int32_t>(image->getPositionX() + image->getContentSize().width / 2 - big_rune::kHalfCell));
        fromY = static_cast<float>(static_cast<std::int32_t>(image->getPositionY() + image->getContentSize().height / 2 - big_rune::kHalfCell));
    }
    // Each ball is taken off the shuffled list, so none is chosen twice, and a board with fewer
    // plain balls than count simply gets fewer bombs.
    for (std::int32_t i = 0; i < count && !balls.empty(); ++i) {
        BaseBall* ball = balls.back();
        balls.pop_back();
        ball->setSpecialKind(BallKind::kBomb, false);
        BoardEffects::get().lightning(1, fromX, fromY, static_cast<float>(static_cast<std::int32_t>(ball->getPositionX())),
                                      static_cast<float>(static_cast<std::int32_t>(ball->getPositionY())));
    }
    fadeAndRelease();
}

void CellBigRune::fadeAndRelease()
{
    // An empty anchor marks the rune as gone: hit refuses it from here on, even if breakNow ended
    // it with stages left.
    anchor = BubblePosition();
    auto& runes = big_rune::live();
    runes.erase(std::remove(runes.begin(), runes.end(), this), runes.end());
    // No retain or release here: the reference of the live list moves over to the fading list and
    // keeps the rune alive for the callback, which captures a bare this.
    big_rune::fading().push_back(this);
    if (image == nullptr) {
        finishFade();
        return;
    }
    image->runAction(engine::Sequence::createWithTwoActions(engine::FadeOut::create(kFadeSeconds),
                                                            engine::CallFunc::create([this] { finishFade(); })));
}

void CellBigRune::finishFade()
{
    auto& runes = big_rune::fading();
    const auto found = std::find(runes.begin(), runes.end(), this);
    // A rune that is not listed has already given up its reference, so a repeated call must not
    // release again.
    if (found == runes.end()) return;
    runes.erase(found);
    // Has to stay the last step, as this may be the final reference and the rune is then
    // destroyed.
    release();
}

}  // namespace game
