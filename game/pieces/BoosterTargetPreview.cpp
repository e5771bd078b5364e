/*
 * Turns the position of a carried booster into blinking frames on the board.
 * updateBoosterTargetPreview maps the point to a cell, stores it as the preview cell and calls
 * redrawTargetFrames, which takes down the frames of its last pass and asks boosterTargetFrames
 * for the new cells. They all work on one shared Preview state, whose sprites hang on frameNode.
 * resetTargetPreview has to run first, since without that node no frame is drawn.
 */
#include "pieces/BoosterTargetPreview.h"

#include "board/BoardGeometry.h"
#include "board/BubbleCell.h"
#include "board/BubbleField.h"
#include "pieces/BoosterFishVolley.h"
#include "pieces/BoosterScreens.h"
#include "pieces/ControllerBoosters.h"

#include "2d/Sprite.h"
#include "2d/SpriteFrameCache.h"
#include "action/FadeTo.h"
#include "action/RepeatForever.h"
#include "action/Sequence.h"

#include <cmath>
#include <map>
#include <string>

namespace game {
namespace {
namespace target_preview {

constexpr const char* kFramePicture = "selectionCell.png";
constexpr int kFrameNodeZOrder = -2;

struct Preview {
    BubbleCell* cell = nullptr;  // retained: an undo may rebuild the grid under it
    engine::Node* frameNode = nullptr;  // retained
    // Positions from the last redraw only. The map below can also hold sprites put up by direct
    // calls of showTargetFrame, which a redraw leaves alone unless their position is listed here.
    std::vector<BubblePosition> framed;
    std::map<std::string, engine::Sprite*> frames;  // owned by frameNode
};

Preview& preview()
{
    static Preview* state = new Preview();  // never destroyed: its nodes outlive no engine
    return *state;
}

// The separator keeps the keys apart: column 1, row 11 gives 1_11 and column 11, row 1 gives 11_1,
// where bare digits would both read 111.
std::string keyOf(std::int32_t column, std::int32_t row) { return std::to_string(column) + "_" + std::to_string(row); }

bool isFrameable(const BubbleCell* cell) { return cell != nullptr && !cell->isHole() && !cell->isBlockingKind(); }

std::int32_t boosterInHand()
{
    const ControllerBoosters* controller = ControllerBoosters::getInstance();
    // Zero means that no booster is in hand, and a missing controller counts as that too.
    return controller != nullptr ? controller->getCurrentBoosterId() : 0;
}

/// A frame picture scaled to one cell; a blank sprite where the picture is not loaded.
engine::Sprite* makeFrameSprite()
{
    engine::SpriteFrame* picture = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(kFramePicture);
    engine::Sprite* sprite = picture != nullptr ? engine::Sprite::createWithSpriteFrame(picture) : engine::Sprite::create();
    if (sprite == nullptr) return nullptr;
    const engine::Size size = sprite->getContentSize();
    // A sprite without a size would lead to a division by zero. A picture twice as wide as a cell
    // gets a horizontal scale of 0.5.
    if (size.width > 0 && size.height > 0) {
        sprite->setScaleX(BoardGeometry::kCellSize / size.width);
        sprite->setScaleY(BoardGeometry::kCellSize / size.height);
    }
    return sprite;
}

// One cycle takes 0.7 seconds, 0.35 up to opacity 127 and 0.35 back to 0.
void blink(engine::Sprite* sprite)
{
    sprite->runAction(engine::RepeatForever::create(engine::Sequence::createWithTwoActions(
        engine::FadeTo::create(kTargetFrameBlinkSeconds, kTargetFrameOpacity),
        engine::FadeTo::create(kTargetFrameBlinkSeconds, 0))));
}

void removeFrameAt(std::int32_t column, std::int32_t row)
{
    auto& frames = preview().frames;
    const auto found = frames.find(keyOf(column, row));
    if (found == frames.end()) return;
    // The sprite leaves its parent while the entry still names it; erasing first would lose the
    // pointer.
    found->second->removeFromParent();
    frames.erase(found);
}

}  // namespace target_preview
}  // namespace

BubbleCell* findBoosterTargetCell(const CellGrid& grid, const engine::Vec2& fieldPoint)
{
    // While the tutorial shows its mask, only the cells it highlights are targets.
    const BoosterScreens& screens = BoosterScreens::get();
    const BubbleField* field = BubbleField::getInstance();
    // The mask is tested in world space and the grid lookup below works in field space, hence the
    // conversion. Without a field the mask is not asked.
    if (field != nullptr && screens.tutorialHasMask() && screens.isOutsideHighlight(field->convertToWorldSpace(fieldPoint))) {
        return nullptr;
    }
    // Rounding down, not towards zero: a point left of or below the board finds no cell.
    const auto column = static_cast<std::int32_t>(std::floor(fieldPoint.x / BoardGeometry::kCellSize));
    const auto fromBottom = static_cast<std::int32_t>(std::floor(fieldPoint.y / BoardGeometry::kCellSize));
    // Rows count from the top but y grows upwards. With 9 rows, a point half a cell above the
    // bottom edge gives fromBottom 0 and row 8; one just below the board gives -1 and row 9, which
    // the next check refuses.
    const std::int32_t row = static_cast<std::int32_t>(grid.size()) - 1 - fromBottom;
    if (row < 0 || static_cast<std::size_t>(row) >= grid.size()) return nullptr;
    const auto& cells = grid[static_cast<std::size_t>(row)];
    if (column < 0 || static_cast<std::size_t>(column) >= cells.size()) return nullptr;
    return cells[static_cast<std::size_t>(column)];
}

bool boosterShowsNoFrames(std::int32_t boosterId)
{
    static const std::int32_t kWithoutFrames[] = {1, 7, 8, 18, 27};
    for (std::int32_t id : kWithoutFrames) {
        if (id == boosterId) return true;
    }
    return false;
}

std::vector<BubbleCell*> boosterTargetFrames(std::int32_t boosterId, BubbleCell* previewCell)
{
    if (boosterShowsNoFrames(boosterId) || previewCell == nullptr) return {};
    // The band depends on the row alone. Its cells are not filtered here; showTargetFrame skips
    // those that cannot carry a frame.
    if (boosterId == BoosterFishVolley::kBoosterId) {
        std::vector<BubbleCell*> band;
        BoosterFishVolley::collectTargets(previewCell->getRow(), band);
        return band;
    }
    if (!target_preview::isFrameable(previewCell)) return {};
    return {previewCell};
}

void resetTargetPreview()
{
    using namespace target_preview;
    Preview& state = preview();
    setPreviewCell(nullptr);
    // The map only borrows its sprites, so it is emptied before the node that owns them is
    // released.
    state.framed.clear();
    state.frames.clear();
    if (state.frameNode != nullptr) {
        state.frameNode->removeFromParent();
        state.frameNode->release();
    }
    state.frameNode = engine::Node::create();
    if (state.frameNode == nullptr) return;
    state.frameNode->retain();
    if (BubbleField* field = BubbleField::getInstance()) field->addChild(state.frameNode, kFrameNodeZOrder);
}

void setPreviewCell(BubbleCell* cell)
{
    // A reference to the shared pointer, so the assignment at the end changes the state itself.
    // The cell kept here holds one retain, paid back when another replaces it.
    BubbleCell*& held = target_preview::preview().cell;
    if (cell == held) return;
    if (cell != nullptr) cell->retain();
    if (held != nullptr) held->release();
    held = cell;
}

BubbleCell* getPreviewCell() { return target_preview::preview().cell; }

void updateBoosterTargetPreview(const engine::Vec2& fieldPoint)
{
    BubbleCell* cell = nullptr;
    if (target_preview::boosterInHand() != 0) {
        BubbleField* field = BubbleField::getInstance();
        cell = field != nullptr ? findBoosterTargetCell(field->getCells(), fieldPoint) : nullptr;
        // Moves within one cell stop here, otherwise the blink would start again from opacity 0
        // each time. A null cell goes on, to clear the frames of the last one.
        if (cell != nullptr && cell == getPreviewCell()) return;
    }
    setPreviewCell(cell);
    redrawTargetFrames();
}

void redrawTargetFrames()
{
    using namespace target_preview;
    const std::int32_t boosterId = boosterInHand();
    // The return comes before the removal, so the list of positions and the sprites still match at
    // a later redraw.
    if (boosterShowsNoFrames(boosterId)) return;
    Preview& state = preview();
    for (const BubblePosition& at : state.framed) removeFrameAt(at.column, at.row);
    state.framed.clear();
    for (BubbleCell* cell : boosterTargetFrames(boosterId, state.cell)) {
        state.framed.emplace_back(cell->getColumn(), cell->getRow());
        showTargetFrame(cell);
    }
}

void showTargetFrame(BubbleCell* cell)
{
    using namespace target_preview;
    // Runs before the check below, so a cell that has become a hole or blocking loses its old
    // frame. It also keeps the map entry from being overwritten while its sprite is still on the
    // node.
    removeTargetFrame(cell);
    Preview& state = preview();
    if (!isFrameable(cell) || state.frameNode == nullptr) return;
    engine::Sprite* sprite = makeFrameSprite();
    if (sprite == nullptr) return;
    const engine::Vec2 corner = BoardGeometry::cellPosition(cell->getColumn(), cell->getRow());
    const float half = BoardGeometry::kCellSize / 2;
    sprite->setPosition(engine::Vec2(corner.x + half, corner.y + half));
    sprite->setOpacity(0);
    state.frameNode->addChild(sprite);
    state.frames[keyOf(cell->getColumn(), cell->getRow())] = sprite;
    blink(sprite);
}

void removeTargetFrame(const BubbleCell* cell)
{
    if (cell != nullptr) target_preview::removeFrameAt(cell->getColumn(), cell->getRow());
}

// The sprite stays owned by the frame node, so the pointer is good only until that frame is
// removed or the preview is reset.
engine::Sprite* getTargetFrame(std::int32_t column, std::int32_t row)
{
    const auto& frames = target_preview::preview().frames;
    const auto found = frames.find(target_preview::keyOf(column, row));
    return found != frames.end() ? found->second : nullptr;
}

engine::Node* getTargetFrameNode() { return target_preview::preview().frameNode; }

}  // namespace game
