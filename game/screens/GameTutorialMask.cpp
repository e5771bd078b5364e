/*
 * Darkens the screen, cuts holes in the dark over board blocks and filters touches by where they
 * land. init builds an inverted clipper with an empty stencil; addHole adds shapes to that
 * stencil, while allowRect records world rectangles for the filter, so a block that should be both
 * visible and touchable needs both calls. Both start from blockOrigin in board points and convert
 * through boardToWorld. The filter asks the live Tutorial and falls back on allowedRects when
 * there is none. setTouchCallback replaces the filter with a plain callback.
 */
#include "screens/GameTutorialMask.h"

#include "2d/ClippingNode.h"
#include "2d/LayerColor.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrameCache.h"
#include "action/MoveBy.h"
#include "action/RepeatForever.h"
#include "action/ScaleTo.h"
#include "action/Sequence.h"
#include "action/Spawn.h"
#include "board/BoardGeometry.h"
#include "board/BoardScreens.h"
#include "board/BubbleField.h"
#include "event/EventDispatcher.h"
#include "event/EventListenerTouchOneByOne.h"
#include "event/Touch.h"
#include "scene/Director.h"
#include "screens/Tutorial.h"
#include "shell/Tools.h"

#include <new>

namespace game {

namespace {
namespace tutorial_mask {

GameTutorialMask* current = nullptr;

constexpr const char* kHandFrame = "tutArm.png";
constexpr const char* kHandSheet = "GamePanelCorvane.plist";
constexpr const char* kHoleFile = "RectBlack.png";
constexpr std::uint8_t kDarkOpacity = 127;
constexpr float kAlphaThreshold = 0.05f;
constexpr int kClipperZOrder = 1;
constexpr int kHandZOrder = 3;
/// The hand's swipe: it starts 0.6 cells before the block's centre and slides 1.2 cells.
constexpr float kHandLead = 39.6f;
// Both lengths are written out for a cell of 66 points (0.6 x 66 = 39.6, 1.2 x 66 = 79.2), so they
// do not follow a change of kCell.
constexpr float kHandSlide = 79.2f;

/// The board node, in whose space the blocks are laid out (none before a board exists).
engine::Node* boardNode() { return BubbleField::getInstance(); }

// Without a board the point comes back unchanged and so counts as a world point.
engine::Vec2 boardToWorld(const engine::Vec2& p)
{
    engine::Node* board = boardNode();
    return board != nullptr ? board->convertToWorldSpace(p) : p;
}

// Loads the sheet only when the frame is not cached yet. A missing frame gives an empty sprite
// instead of null, so init does not fail for want of the picture.
engine::Sprite* handSprite()
{
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    if (frames->getSpriteFrameByName(kHandFrame) == nullptr) frames->addSpriteFramesWithFile(kHandSheet);
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(kHandFrame);
    return sprite != nullptr ? sprite : engine::Sprite::create();
}

}  // namespace tutorial_mask
}  // namespace

GameTutorialMask* GameTutorialMask::create() { return engine::createAutoreleased<GameTutorialMask>(); }

GameTutorialMask* GameTutorialMask::getCurrent() { return tutorial_mask::current; }

GameTutorialMask::GameTutorialMask() { tutorial_mask::current = this; }

GameTutorialMask::~GameTutorialMask()
{
    // The newest mask is the current one. If B was made while A lived, destroying A must not clear
    // the pointer to B.
    if (tutorial_mask::current == this) tutorial_mask::current = nullptr;
    engine::safeRelease(clipper);
    engine::safeRelease(stencil);
}

bool GameTutorialMask::init()
{
    if (!engine::Layer::init()) return false;
    hand = tutorial_mask::handSprite();
    if (hand == nullptr) return false;
    hand->setVisible(false);
    clipper = engine::ClippingNode::create();
    stencil = engine::Node::create();
    if (clipper == nullptr || stencil == nullptr) return false;
    // These references keep both pointers valid for addHole and getHoles until the destructor
    // releases them.
    clipper->retain();
    stencil->retain();
    clipper->setPosition(engine::Vec2::ZERO);
    clipper->setAnchorPoint(engine::Vec2::ZERO);
    // Inverted, the clipper draws its content where the stencil is empty: with no holes the whole
    // screen is dark.
    clipper->setInverted(true);
    clipper->setStencil(stencil);
    // The dark layer over the whole screen: black at half opacity.
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    if (auto* dark = engine::LayerColor::create(engine::Color4B(0, 0, 0, tutorial_mask::kDarkOpacity), visible.width,
                                                visible.height)) {
        dark->setPosition(engine::Vec2::ZERO);
        clipper->addChild(dark);
    }
    addChild(clipper, tutorial_mask::kClipperZOrder);
    // The hand is a child of the mask, not of the clipper, and lies above it, so it is neither
    // dimmed nor cut.
    addChild(hand, tutorial_mask::kHandZOrder);
    addTouchFilter();
    return true;
}

void GameTutorialMask::addTouchFilter()
{
    auto* filter = engine::EventListenerTouchOneByOne::create();
    // A touch claimed by onTouchBegan is kept from the listeners below; returning false lets it
    // through to the board.
    filter->setSwallowTouches(true);
    // A touch outside every allowed block is claimed, and so goes nowhere.
    filter->onTouchBegan = [this](engine::Touch* touch, engine::Event*) {
        const engine::Vec2 world = convertToWorldSpace(convertToNodeSpace(touch->getLocation()));
        const Tutorial* tutorial = Tutorial::getInstance();
        return tutorial != nullptr ? tutorial->isOutsideHighlight(world) : isOutside(world);
    };
    filter->onTouchMoved = [](engine::Touch*, engine::Event*) {};
    filter->onTouchEnded = [](engine::Touch*, engine::Event*) {};
    filter->onTouchCancelled = [](engine::Touch*, engine::Event*) {};
    // Ties the listener to this node, which bounds how long the captured `this` is used.
    _eventDispatcher->addEventListenerWithSceneGraphPriority(filter, this);
}

bool GameTutorialMask::isOutside(const engine::Vec2& world) const
{
    // No rectangles means no restriction: each touch passes.
    if (allowedRects.empty()) return false;
    for (const engine::Rect& rect : allowedRects) {
        if (rect.containsPoint(world)) return false;
    }
    return true;
}

// The lower left corner of a block in board points. Columns count from 1, rows from 1 upwards when
// lastRow() is 8, and `row` is the block's top row. Column 3, row 5, height 2 then gives x = 2
// cells and y = 5 + 8 - 2 - 8 = 3 cells, so the block covers rows 4 and 5.
engine::Vec2 GameTutorialMask::blockOrigin(int column, int row, int height)
{
    const int lastRow = BoardGeometry::lastRow();
    return engine::Vec2(static_cast<float>(column - 1) * kCell, static_cast<float>(row + lastRow - height - 8) * kCell);
}

engine::Size GameTutorialMask::blockSize(int width, int height)
{
    // The corner gets the board's scale through convertToWorldSpace, but a size does not pass
    // through it and is scaled here.
    const float scale = BoardScreens::get().boardScale();
    return engine::Size(static_cast<float>(width) * kCell * scale, static_cast<float>(height) * kCell * scale);
}

void GameTutorialMask::addHole(int column, int row, int width, int height)
{
    const engine::Vec2 at = convertToNodeSpace(tutorial_mask::boardToWorld(blockOrigin(column, row, height)));
    const engine::Size size = blockSize(width, height);
    engine::Sprite* shape = engine::Sprite::create(tutorial_mask::kHoleFile);
    if (shape == nullptr) return;
    const engine::Size own = shape->getContentSize();
    // Stretches the picture to the block; the check avoids dividing by zero for an empty picture.
    if (own.width > 0.0f && own.height > 0.0f) shape->setScale(size.width / own.width, size.height / own.height);
    // getHoles reads the block's size back from here.
    shape->setContentSize(size);
    // With this anchor the position is the lower left corner, as blockOrigin gives it and getHoles
    // returns it.
    shape->setAnchorPoint(engine::Vec2::ZERO);
    stencil->addChild(shape);
    shape->setPosition(at);
    stencil->setPosition(engine::Vec2::ZERO);
    clipper->setAlphaThreshold(tutorial_mask::kAlphaThreshold);
    clipper->setInverted(true);
}

// The rectangles are in the mask's own space, as clipper and stencil both sit at its origin;
// allowedRects are in world space.
std::vector<engine::Rect> GameTutorialMask::getHoles() const
{
    std::vector<engine::Rect> holes;
    for (const engine::Node* shape : stencil->getChildren()) {
        holes.emplace_back(shape->getPosition(), engine::Size(shape->getContentSize().width, shape->getContentSize().height));
    }
    return holes;
}

void GameTutorialMask::allowRect(int column, int row, int width, int height, bool withHand)
{
    const engine::Vec2 at = tutorial_mask::boardToWorld(blockOrigin(column, row, height));
    const engine::Size size = blockSize(width, height);
    allowedRects.emplace_back(at.x, at.y, size.width, size.height);
    // showHand counts columns from 0 and rows from the top: column 3, row 5 becomes 2 and 4.
    if (withHand) showHand(column - 1, 9 - row, width, height);
}

void GameTutorialMask::showHand(int column, int row, int width, int height)
{
    hand->setVisible(true);
    const double lastRow = BoardGeometry::lastRow();
    // The block's centre. Column 2, row 4, width 1, height 2 with lastRow() at 8 gives x = 2.5
    // cells and y = 1 + (9 - 4 - 2) = 4 cells, the middle of the block blockOrigin places at 3 to
    // 5.
    const auto x = static_cast<float>(column * static_cast<double>(kCell) + width * static_cast<double>(kCell) * 0.5);
    const auto y = static_cast<float>(height * static_cast<double>(kCell) * 0.5 +
                                      (lastRow + 1.0 - row - height) * static_cast<double>(kCell));
    engine::Vec2 at = convertToNodeSpace(tutorial_mask::boardToWorld(engine::Vec2(x, y)));
    // A tall block gets a downward swipe; a wide or square one gets a swipe to the right.
    const bool vertical = width < height;
    if (vertical) at.y += tutorial_mask::kHandLead;
    else at.x -= tutorial_mask::kHandLead;
    hand->setAnchorPoint(engine::Vec2(0.0f, 1.0f));
    hand->setPosition(at);
    const engine::Vec2 slide = vertical ? engine::Vec2(0.0f, -tutorial_mask::kHandSlide) : engine::Vec2(tutorial_mask::kHandSlide, 0.0f);
    // Otherwise a second call would leave two loops moving the hand at once.
    hand->stopAllActions();
    // One pass takes 1.9 seconds: shrink, slide, then return while growing back. MoveBy is
    // relative, so the return must cancel the slide exactly or the hand would drift with each
    // pass.
    hand->runAction(engine::RepeatForever::create(engine::Sequence::create(engine::Vector<engine::FiniteTimeAction*>{
        engine::ScaleTo::create(0.4f, 0.85f), engine::MoveBy::create(1.0f, slide),
        engine::Spawn::createWithTwoActions(engine::MoveBy::create(0.5f, -slide), engine::ScaleTo::create(0.5f, 1.0f))})));
}

void GameTutorialMask::setTouchCallback(const std::function<void()>& callback)
{
    if (callback) {
        touchCallback = callback;
        // This also removes the filter added by init, so allowedRects no longer decide which
        // touches pass.
        _eventDispatcher->removeEventListenersForTarget(this);
        Tools::addTouchListener(this, callback, true, 1.0f);
        return;
    }
    // With no callback stored, the listener present is the filter from init, and returning here
    // keeps it.
    if (!touchCallback) return;
    _eventDispatcher->removeEventListenersForTarget(this);
    touchCallback = nullptr;
}

}  // namespace game
