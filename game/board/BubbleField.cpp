/*
 * Keeps the grid of cells of the running level and the ball nodes on it, deals the opening balls,
 * and draws the cell backgrounds and the level's marks. prepareLevel stores the level and makes
 * the generator and the hint node, and buildGrid makes the cells; fillBoard needs both to have
 * run. A deal goes over the grid twice, map balls first and drawn colours second, then adds
 * ingredients and booster specials. Cells are kept by a reference the grid holds, balls are child
 * nodes the cells point to, and backgrounds are found again by a tag computed from the cell's
 * position.
 */
#include "board/BubbleField.h"

#include "board/BallGenerator.h"
#include "board/BoardGeometry.h"
#include "board/BubbleCellBackground.h"
#include "board/BubbleSuggest.h"
#include "board/FallSimulation.h"
#include "board/FieldMechanics.h"
#include "board/FloatingWordsLayer.h"
#include "pieces/BallImage.h"
#include "pieces/BaseBall.h"
#include "pieces/ObstacleHooks.h"
#include "pieces/CellSpider.h"
#include "shell/ArtLookup.h"
#include "shell/GGame.h"
#include "shell/Tools.h"
#include "shell/User.h"
#include "shell/Utils.h"

#include "2d/Sprite.h"
#include "event/EventCustom.h"
#include "event/EventDispatcher.h"
#include "event/EventListenerCustom.h"
#include "scene/Director.h"

#include <algorithm>
#include <map>
#include <new>

namespace game {

namespace {
namespace bubble_field {

// Holds no reference: init points it at the newest field, and the destructor clears it only while
// it still names the field being destroyed.
BubbleField* liveField = nullptr;

/// Attempts to draw a colour that completes no line before the first free colour is taken.
constexpr int kColourDraws = 32;

/// Z-orders of the field's layers: cell backgrounds below the balls, the floating layer on top.
constexpr int kBackgroundZ = -3;
constexpr int kFloatingZ = 1001;
// One above the effect node, which getEffectNode makes at z-order 1. The layer tags here go on
// from 11 and 12 in the header and must stay distinct, since layerByTag finds a layer by its tag
// alone.
constexpr int kMarksZ = 2;
constexpr int kMarksTag = 13;
constexpr int kFloatingTag = 14;
/// The overlay node above everything of the field (lightning beams).
constexpr int kOverlayZ = 1011;
constexpr int kOverlayTag = 15;

/// Kinds whose background is drawn above the balls, on the effect node.
bool drawsAboveBalls(std::int32_t kind)
{
    // Both addCellBackground and redrawCellBackgrounds choose the parent node with this test, so a
    // kind added to or taken from the list moves in both.
    switch (kind) {
    case 5: case 7: case 8: case 21: case 25: case 29: case 31: case 32: case 33: return true;
    default: return false;
    }
}

}  // namespace bubble_field
}  // namespace

// The board size is static, shared by whatever asks BoardGeometry, so it describes the map last
// given to set and not a particular field.
std::int32_t BoardGeometry::_rows = 0;
std::int32_t BoardGeometry::_columns = 0;

void BoardGeometry::set(std::int32_t rowCount, std::int32_t columnCount)
{
    _rows = rowCount;
    _columns = columnCount;
}

BubbleField* BubbleField::create()
{
    // A field that fails init is deleted here, before it was autoreleased. A good one is handed to
    // the autorelease pool, so the caller has to add it to a parent or retain it.
    auto* field = new (std::nothrow) BubbleField();
    if (field != nullptr && field->init()) {
        field->autorelease();
        return field;
    }
    delete field;
    return nullptr;
}

BubbleField* BubbleField::getInstance() { return bubble_field::liveField; }

bool BubbleField::init()
{
    if (!Layer::init()) return false;
    // Registered only after the base layer is ready, so a failed init leaves the former live field
    // in place.
    bubble_field::liveField = this;
    return true;
}

BubbleField::~BubbleField()
{
    // FieldMechanics was given this field in prepareLevel, so it is shut down before the hint
    // node, generator and cells go.
    FieldMechanics::shutdown();
    // Gives back the reference that `new` made in prepareLevel; the one taken by addChild is the
    // node tree's own.
    if (suggest != nullptr) suggest->release();
    suggest = nullptr;
    if (redrawListener != nullptr) {
        // The listener's callback captures `this`, so it must not outlive the field.
        engine::Director::getInstance()->getEventDispatcher()->removeEventListener(redrawListener);
    }
    generator.reset();
    // The hooks are optional, so each is tested before its call. The runes go before the cells are
    // released, as in buildGrid.
    if (obstacleHooks().removeBigRunes) obstacleHooks().removeBigRunes(true);
    releaseGrid();
    releaseFallSimulation();
    // When a new field was made before this one died, the pointer already names the new one and
    // must stay.
    if (bubble_field::liveField == this) bubble_field::liveField = nullptr;
}

void BubbleField::releaseGrid()
{
    for (auto& rowCells : grid) {
        // Balances the retain in buildGrid. Pointers to cells kept elsewhere without a reference
        // of their own may dangle after this.
        for (BubbleCell* cell : rowCells) cell->release();
    }
    grid.clear();
}

void BubbleField::prepareLevel(const std::vector<std::vector<std::int32_t>>& map, GGame* forLevel)
{
    // `forLevel` must not be null, as its level number is read below. It is stored first because
    // the steps that follow are handed this field.
    level = forLevel;
    tileMap = map;
    // The column count is taken from row 0, so the map is expected to be rectangular; an empty map
    // gives a board of 0 by 0.
    BoardGeometry::set(static_cast<std::int32_t>(map.size()),
                       map.empty() ? 0 : static_cast<std::int32_t>(map[0].size()));
    // The balls' dispatcher carries the cells' reactions: the board cannot run without it.
    BaseBall::ballDispatcher()->setEnabled(true);
    generator = std::make_unique<BallGenerator>();
    generator->init(this);
    // Made with `new` and not autoreleased: the field keeps this first reference until its
    // destructor, besides the one addChild takes.
    suggest = new BubbleSuggest(this);
    suggest->init();
    addChild(suggest);
    FieldMechanics::init(this);
    User::getInstance()->addStartedLevel(level->level);
    redrawListener = engine::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
        BoardEventNames::kRedrawCell, [this](engine::EventCustom* event) {
            // The event's user data must be a BubbleCell pointer or null. With a cell, its old
            // background breaks up with animation; with null, every cell's background is drawn
            // without one.
            auto* cell = static_cast<BubbleCell*>(event->getUserData());
            redrawCellBackgrounds(cell, cell != nullptr);
        });
    // Draws for the cells the grid holds at this moment; with an empty grid only the marks appear.
    redrawCellBackgrounds(nullptr, false);
}

void BubbleField::buildGrid(const std::vector<std::vector<std::int32_t>>& map)
{
    // Runs while the old cells still exist, before releaseGrid gives them up.
    if (obstacleHooks().removeBigRunes) obstacleHooks().removeBigRunes(false);
    releaseGrid();
    for (std::size_t r = 0; r < map.size(); ++r) {
        std::vector<BubbleCell*> rowCells;
        for (std::size_t c = 0; c < map[r].size(); ++c) {
            BubbleCell* cell = BubbleCell::create(map[r][c], false);
            // The grid stores bare pointers, so this reference is what keeps the cell alive until
            // releaseGrid.
            cell->retain();
            cell->setGridPosition(static_cast<std::int32_t>(c), static_cast<std::int32_t>(r));
            rowCells.push_back(cell);
        }
        grid.push_back(std::move(rowCells));
    }
    // The runes must be in place before the count below, which adds the cells their hook reports.
    // Without a level there is no crystal map to place them from.
    if (level != nullptr && obstacleHooks().placeBigRunes) obstacleHooks().placeBigRunes(level->crysMap);
    clearGoalCount = countClearGoalCells();
}

void BubbleField::fillBoard()
{
    // A deal without a move is replaced, balls and all: the start boosters placed on it (and so
    // no longer chosen) go on the next deal again.
    const std::map<std::string, bool> chosen = level->getChosenBoosters();
    // After the last attempt the deal stays on the board even when findMove found nothing.
    for (int attempt = 0; attempt < kFillAttempts; ++attempt) {
        level->setChosenBoosters(chosen);
        fillBalls(false);
        placeLevelSpecials();
        if (!suggest->findMove().empty()) return;
        // The rejected deal may have drawn on the level's ingredients through
        // consumeIngredientSpawn or pickIngredientToSpawn, so they are read again before the next
        // one.
        level->readIngredients();
    }
}

bool BubbleField::isFillable(const BubbleCell* cell) const
{
    // Kinds 21 and 29 take a ball even if they count as blocking; kind 0 fails every part of the
    // test.
    return (cell->getKind() != 0 && !cell->isBlockingKind()) || cell->getKind() == 21 ||
           cell->getKind() == 29;
}

std::int32_t BubbleField::mapCode(std::int32_t column, std::int32_t row, bool mapsOnly) const
{
    auto codeIn = [column, row](const GGame::IntRows& map) -> std::int32_t {
        // A position beyond a short map or row reads as 0, the code for "nothing here".
        if (static_cast<std::size_t>(row) >= map.size()) return 0;
        const auto& cells = map[static_cast<std::size_t>(row)];
        return static_cast<std::size_t>(column) < cells.size() ? cells[static_cast<std::size_t>(column)] : 0;
    };
    // An education map, when there is one, decides alone: its 0 is returned as it is and does not
    // fall through to the crystal map. With `mapsOnly` it is passed over.
    if (!level->educMap.empty() && !mapsOnly) return codeIn(level->educMap);
    if (!level->crysMap.empty()) return codeIn(level->crysMap);
    return 0;
}

BaseBall* BubbleField::buildMapBall(std::int32_t code)
{
    // Code 12 is the one map code that also sets a special kind; the others pass -1.
    return generator->buildBall(code, code == 12 ? BallKind::kReflector : -1);
}

std::int32_t BubbleField::drawColourWithoutLine(std::int32_t column, std::int32_t row) const
{
    std::int32_t colour = generator->randomColour();
    // Counting starts at 1 because one colour is already drawn, which makes 32 draws at most.
    for (int draw = 1; draw < bubble_field::kColourDraws && wouldMakeLine(column, row, colour); ++draw) {
        colour = generator->randomColour();
    }
    // The loop also ends when its draws run out, so the last colour has to be tested once more.
    if (!wouldMakeLine(column, row, colour)) return colour;
    // Every draw made a line: take the first colour that makes none; when every colour does,
    // the line stays and the board's first resolution clears it.
    for (std::int32_t candidate = 1; candidate <= generator->colourCount(); ++candidate) {
        if (!wouldMakeLine(column, row, candidate)) return candidate;
    }
    return colour;
}

void BubbleField::fillBalls(bool mapsOnly)
{
    ingredientPlaced = false;
    const bool puzzle = level->type == GGame::kTypePuzzle;
    // This first pass puts down the map balls so that the colours drawn in the second pass are
    // checked against them too. A puzzle draws no colours and skips it.
    if (!puzzle) {
        for (auto& rowCells : grid) {
            for (BubbleCell* cell : rowCells) {
                if (!isFillable(cell)) continue;
                const std::int32_t code = mapCode(cell->getColumn(), cell->getRow(), mapsOnly);
                if (code != 0) placeBall(buildMapBall(code), cell->getColumn(), cell->getRow());
            }
        }
    }
    std::int32_t placed = 0;
    for (auto& rowCells : grid) {
        for (BubbleCell* cell : rowCells) {
            if (!isFillable(cell)) continue;
            const std::int32_t c = cell->getColumn();
            const std::int32_t r = cell->getRow();
            std::int32_t code = mapCode(c, r, mapsOnly);
            const bool fromEducation = !level->educMap.empty() && !mapsOnly;
            BaseBall* ball = nullptr;
            if (fromEducation || code != 0) {
                // Ingredient codes are booked in the second pass only, though the first may have
                // placed the same ball, so each spawn is consumed once per deal. The flag keeps
                // placeLevelSpecials from spreading more.
                if (code == 8 || code == 9) {
                    ingredientPlaced = true;
                    level->consumeIngredientSpawn(code);
                }
                // Only an education map gets here with 0: its empty cells get no ball from this
                // deal.
                if (code == 0) continue;
                ball = buildMapBall(code);
            } else if (puzzle || mapsOnly) {
                continue;
            } else {
                ball = generator->buildBall(drawColourWithoutLine(c, r), -1);
            }
            // Replaces the ball of the first pass or of an earlier deal; placeBall takes the old
            // node off the field.
            placeBall(ball, c, r);
            ++placed;
        }
    }
    // The puzzle's piece count is the number of balls just placed, so a map-only fill must not
    // overwrite it.
    if (puzzle && !mapsOnly) level->pieceCount = placed;
}

bool BubbleField::wouldMakeLine(std::int32_t column, std::int32_t row, std::int32_t colour) const
{
    // Looks at the next two cells in each of the four directions. For colour 3 at column 4, row 2,
    // the first direction reads columns 5 and 6 of row 2 and reports a line when both balls have
    // colour 3.
    static const BubblePosition kDirections[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const BubblePosition& d : kDirections) {
        bool line = true;
        for (int step = 1; step <= 2 && line; ++step) {
            const BaseBall* ball = getBallAt(column + d.column * step, row + d.row * step);
            // A missing ball or the board's rim ends the direction. A colour above 6 matches
            // whatever ball is there, so two neighbours in a row are enough.
            line = ball != nullptr && (colour > 6 || ball->getColour() == colour);
        }
        if (line) return true;
    }
    return false;
}

void BubbleField::placeLevelSpecials()
{
    // Ingredients come before the boosters, because placeBoosterSpecials passes over ingredient
    // balls and would otherwise risk having its specials replaced.
    if (level->type == GGame::kTypeIngredients && !ingredientPlaced) spreadIngredients();
    placeBoosterSpecials();
}

void BubbleField::spreadIngredients()
{
    std::int32_t remaining = level->numIngredientsOnScreen;
    std::vector<BubbleCell*> pool;
    // Fills from the top row down and opens the next row only when the pool is used up. With three
    // ingredients and two usable cells in row 0, both cells are taken and the third goes to a
    // random cell of row 1.
    for (auto& rowCells : grid) {
        if (remaining <= 0) break;
        for (BubbleCell* cell : rowCells) {
            if (cell->getKind() != 0 && !cell->isBlockingKind() && !cell->isAntiMoveKind()) {
                pool.push_back(cell);
            }
        }
        while (remaining > 0 && !pool.empty()) {
            BubbleCell* cell = Utils::vectorRandomPopPtr(pool);
            const std::int32_t kind = level->pickIngredientToSpawn(true);
            // Kind 0 means the level has nothing more to spawn; clearing `remaining` ends the
            // outer loop as well.
            if (kind == 0) {
                remaining = 0;
                break;
            }
            // Takes the place of the colour ball dealt to this cell before.
            placeBall(generator->buildBall(kind, -1), cell->getColumn(), cell->getRow());
            --remaining;
        }
    }
}

bool BubbleField::takesStartBooster(std::int32_t level, std::int32_t boosterId)
{
    return !(boosterId == 50 && level == 7) && !(boosterId == 5 && level == 100);
}

void BubbleField::placeBoosterSpecials()
{
    const bool bomb = level->isBoosterChosen(50) && takesStartBooster(level->level, 50);
    // Level 14 puts its cube on a cell of its own (below).
    const bool cube = level->isBoosterChosen(5) && takesStartBooster(level->level, 5) && level->level != 14;
    std::vector<BubbleCell*> candidates;
    auto plainBall = [](BubbleCell* cell) {
        const BaseBall* ball = cell->getBall();
        return cell->isMovableKind() && ball != nullptr && !ball->isIngredient() &&
               ball->getSpecialKind() == BallKind::kPlain;
    };
    collectCells([&](BubbleCell* cell, std::int32_t, std::int32_t) { return plainBall(cell); }, candidates);
    const std::size_t needed = (bomb ? 1u : 0u) + (cube ? 1u : 0u);
    // With fewer plain balls than boosters, balls of the time bomb kind join the list. With both
    // boosters chosen and one plain ball, 1 is below 2 and they are added; collectCells appends,
    // so the plain ball stays a candidate.
    if (candidates.size() < needed) {
        collectCells(
            [](BubbleCell* cell, std::int32_t, std::int32_t) {
                const BaseBall* ball = cell->getBall();
                return cell->isMovableKind() && ball != nullptr && !ball->isIngredient() &&
                       ball->getSpecialKind() == BallKind::kTimeBomb;
            },
            candidates);
    }
    if (cube) {
        // The cell is popped from the list, so the bomb below cannot land on the cube. A booster
        // that finds no cell stays chosen.
        if (BubbleCell* cell = Utils::vectorRandomPopPtr(candidates)) {
            cell->getBall()->setSpecialKind(BallKind::kColourCube, false);
            level->removeChosenBooster(5);
        }
    }
    if (bomb) {
        if (BubbleCell* cell = Utils::vectorRandomPopPtr(candidates)) {
            cell->getBall()->setSpecialKind(BallKind::kBomb, false);
            level->removeChosenBooster(50);
        }
    }
    if (level->level == 14 && level->isBoosterChosen(5)) {
        // Column 8, row 3 is fixed for this level; without a visible ball there, nothing changes.
        if (BaseBall* ball = getBallAt(8, 3)) ball->setSpecialKind(BallKind::kColourCube, false);
    }
}

BubbleCell* BubbleField::getCell(std::int32_t column, std::int32_t row) const
{
    // Negative values are refused before the casts, which would turn them into huge indexes. The
    // column is checked against its own row's length, so uneven rows are handled.
    if (row < 0 || column < 0 || static_cast<std::size_t>(row) >= grid.size()) return nullptr;
    const auto& rowCells = grid[static_cast<std::size_t>(row)];
    if (static_cast<std::size_t>(column) >= rowCells.size()) return nullptr;
    return rowCells[static_cast<std::size_t>(column)];
}

BaseBall* BubbleField::getBallAt(std::int32_t column, std::int32_t row) const
{
    const BubbleCell* cell = getCell(column, row);
    return cell != nullptr ? cell->getBall() : nullptr;
}

bool BubbleField::isReflectorAt(std::int32_t column, std::int32_t row) const
{
    const BubbleCell* cell = getCell(column, row);
    return cell != nullptr && cell->getBallRaw() != nullptr &&
           cell->getBallRaw()->getSpecialKind() == BallKind::kReflector;
}

void BubbleField::setBallAt(std::int32_t column, std::int32_t row, BaseBall* ball)
{
    if (BubbleCell* cell = getCell(column, row)) cell->setBall(ball);
}

void BubbleField::placeBall(BaseBall* ball, std::int32_t column, std::int32_t row)
{
    BubbleCell* cell = getCell(column, row);
    if (cell == nullptr || ball == nullptr) return;
    // Taking the ball off another parent could drop its last reference, so one is held until the
    // end of the method.
    ball->retain();
    // Uses the raw ball so that a hidden one leaves the field too. Placing a ball on the cell it
    // already occupies must not remove it.
    if (BaseBall* old = cell->getBallRaw(); old != nullptr && old != ball) old->removeFromParent();
    // Called for its side effect: the effect node exists from the first ball on.
    getEffectNode();
    ball->setPosition(BoardGeometry::cellPosition(column, row));
    if (ball->getParent() != this) {
        if (ball->getParent() != nullptr) ball->removeFromParent();
        addChild(ball);
    }
    ball->setBubblePosition(column, row);
    cell->setBall(ball);
    ball->release();
}

engine::Node* BubbleField::layerByTag(int tag, int zOrder)
{
    // The z-order counts only on the call that makes the layer; later calls return the existing
    // one unchanged.
    engine::Node* layer = getChildByTag(tag);
    if (layer == nullptr) {
        layer = engine::Layer::create();
        addChild(layer, zOrder, tag);
    }
    return layer;
}

engine::Node* BubbleField::getEffectNode() { return layerByTag(kEffectTag, 1); }

engine::Node* BubbleField::getBackgroundLayer() { return layerByTag(kBackgroundTag, bubble_field::kBackgroundZ); }

engine::Node* BubbleField::getFloatingLayer()
{
    if (FloatingWordsLayer* layer = FloatingWordsLayer::getInstance()) return layer;
    return layerByTag(bubble_field::kFloatingTag, bubble_field::kFloatingZ);
}

engine::Node* BubbleField::getOverlayNode() { return layerByTag(bubble_field::kOverlayTag, bubble_field::kOverlayZ); }

engine::Node* BubbleField::getMarksLayer() { return layerByTag(bubble_field::kMarksTag, bubble_field::kMarksZ); }

int BubbleField::backgroundTag(const BubbleCell* cell)
{
    // Unique per cell as long as the column is below the column count: on a board 9 wide, column 3
    // of row 2 gives 3 + 18 + 1000 = 1021. A change of BoardGeometry's width changes the tags, and
    // backgrounds made before it are no longer found.
    return cell->getColumn() + cell->getRow() * BoardGeometry::columns() + 1000;
}

BubbleCellBackground* BubbleField::getCellBackground(const BubbleCell* cell)
{
    if (cell == nullptr) return nullptr;
    const int tag = backgroundTag(cell);
    engine::Node* found = getBackgroundLayer()->getChildByTag(tag);
    if (found == nullptr) found = getEffectNode()->getChildByTag(tag);
    // A child of another type under the same tag gives null as well.
    return dynamic_cast<BubbleCellBackground*>(found);
}

void BubbleField::redrawCellBackgrounds(BubbleCell* cell, bool animate)
{
    getBackgroundLayer();
    getEffectNode();
    if (cell != nullptr) {
        if (BubbleCellBackground* old = getCellBackground(cell)) {
            // Judged by the old background's own kind, since the cell may already have its new
            // one. The break-up then plays on the layer that belongs to the old picture.
            engine::Node* home = bubble_field::drawsAboveBalls(old->getKind()) ? getEffectNode() : getBackgroundLayer();
            if (old->getParent() != home) {
                // Held across the move, because leaving its parent could otherwise destroy the
                // node.
                old->retain();
                old->removeFromParent();
                home->addChild(old);
                old->release();
            }
            old->removeLayer(animate);
        }
        // Kinds 0 and 1 have no picture, so a cell that drops to them just loses its old one.
        if (cell->getKind() > 1) addCellBackground(cell);
    } else {
        // Adds backgrounds without looking for existing ones, so this branch suits a board that
        // has none yet.
        for (const auto& rowCells : grid) {
            for (BubbleCell* each : rowCells) {
                if (each->getKind() > 1) addCellBackground(each);
            }
        }
    }
    redrawMarks();
}

void BubbleField::addCellBackground(BubbleCell* cell)
{
    BubbleCellBackground* background = BubbleCellBackground::create(cell->getKind());
    if (background == nullptr) return;
    background->setTag(backgroundTag(cell));
    background->setPosition(BoardGeometry::cellPosition(cell->getColumn(), cell->getRow()));
    engine::Node* home = bubble_field::drawsAboveBalls(cell->getKind()) ? getEffectNode() : getBackgroundLayer();
    home->addChild(background);
    auto* spider = dynamic_cast<CellSpider*>(cell->spider);
    // The new layer takes over the spider's present rotation, so the two agree after a redraw.
    if (cell->getKind() == 24 && spider != nullptr && background->getLayer() != nullptr) {
        background->getLayer()->setRotation(spider->getRotation());
    }
}

void BubbleField::redrawMarks()
{
    engine::Node* marks = getMarksLayer();
    // The marks are rebuilt from the level's lists each time, so repeated redraws do not pile them
    // up.
    marks->removeAllChildren();
    if (level == nullptr) return;
    const float lastRow = static_cast<float>(BoardGeometry::lastRow());
    auto addMark = [marks](const char* frame, float x, float y) {
        if (engine::Sprite* mark = ArtLookup::frameSprite(frame)) {
            mark->setPosition(engine::Vec2(x, y));
            marks->addChild(mark);
        }
    };
    // Rows count down from the top while y grows upwards, hence lastRow minus the row. With
    // lastRow 8, a mark at column 2, row 1 lies at x = 2.28 x 66 = 150.48 and y = 7.2 x 66 =
    // 475.2.
    for (const BubblePosition& at : level->spawnCells) {
        addMark("IngStartPoint", (static_cast<float>(at.column) + 0.28f) * 66.0f,
                (lastRow - static_cast<float>(at.row) + 0.2f) * 66.0f);
    }
    // These sit one cell lower: with lastRow 8, row 1 gives 7 x 66 - 66 = 396.
    for (const BubblePosition& at : level->markedCells2) {
        addMark("IngStartPoint1", (static_cast<float>(at.column) + 0.28f) * 66.0f,
                (lastRow - static_cast<float>(at.row)) * 66.0f - 66.0f);
    }
}

std::int32_t BubbleField::countClearGoalCells() const
{
    // Counted afresh on each call, unlike clearGoalCount, which keeps the number found when the
    // grid was built.
    std::int32_t count = 0;
    for (const auto& rowCells : grid) {
        for (const BubbleCell* cell : rowCells) count += cell->isClearGoalKind() ? 1 : 0;
    }
    if (obstacleHooks().countRuneClearGoalCells) count += obstacleHooks().countRuneClearGoalCells();
    return count;
}

bool BubbleField::hasClearGoalCells() const { return countClearGoalCells() > 0; }

std::int32_t BubbleField::countLivingBalls() const
{
    std::int32_t count = 0;
    for (const auto& rowCells : grid) {
        for (const BubbleCell* cell : rowCells) {
            // Hidden balls count too, as the raw ball is read; a ball without a picture does not.
            const BaseBall* ball = cell->getBallRaw();
            if (ball != nullptr && ball->getImage() != nullptr &&
                ball->getImage()->getAnimationName() != BallImage::kDie) {
                ++count;
            }
        }
    }
    return count;
}

void BubbleField::collectCells(const CellTest& test, std::vector<BubbleCell*>& into) const
{
    // Appends to `into` without clearing it, which placeBoosterSpecials relies on to widen its
    // list.
    for (std::size_t r = 0; r < grid.size(); ++r) collectRowCells(test, static_cast<std::int32_t>(r), into);
}

void BubbleField::collectRowCells(const CellTest& test, std::int32_t row,
                                  std::vector<BubbleCell*>& into) const
{
    if (row < 0 || static_cast<std::size_t>(row) >= grid.size()) return;
    for (BubbleCell* cell : grid[static_cast<std::size_t>(row)]) {
        if (test(cell, cell->getColumn(), row)) into.push_back(cell);
    }
}

void BubbleField::addBombs(std::int32_t count)
{
    std::vector<BubbleCell*> pool;
    collectCells([](BubbleCell* cell, std::int32_t, std::int32_t) { return cell->getBallRaw() != nullptr; },
                 pool);
    auto* bombs = new std::vector<BaseBall*>();
    // Each pick leaves the pool, so no cell is picked twice, and a `count` above the number of
    // balls stops when the pool is empty.
    for (std::int32_t i = 0; i < count && !pool.empty(); ++i) {
        BubbleCell* cell = Utils::vectorRandomPopPtr(pool);
        BaseBall* ball = cell->getBallRaw();
        // A ball without a plain colour is given a drawn one before it becomes a bomb.
        if (!BallColour::isPlain(ball->getColour())) ball->setColour(Tools::randomInt(6) + 1);
        ball->setSpecialKind(BallKind::kBomb, false);
        // Cells of these two kinds take an explosion hit at once, before the bombs are resolved.
        if (cell->getKind() == 29 || cell->getKind() == 21) cell->onHitByExplosion();
        bombs->push_back(ball);
    }
    // The board is marked busy and the hint timer stopped before the resolution starts; the
    // callback then lets the balls fall and refills the board. The list of bombs passes to the
    // resolver with its ownership.
    FieldMechanics::setBoardReady(false);
    suggest->stopHintTimer();
    FieldMechanics::resolveAfterActivation([] { FieldMechanics::fallAndRefill(); }, false,
                                           std::unique_ptr<std::vector<BaseBall*>>(bombs));
}

}  // namespace game
