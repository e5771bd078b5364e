/*
 * Draws the picture behind one board cell and plays its break-up. `initWithKind` looks the kind up
 * in a table and builds the layer, with a faint underlay for kinds 7 and 8 and a looping animation
 * for portals. `removeLayer` either drops everything at once or runs a fixed number of ticks on
 * the layer, each moving or fading it by kind, and ends in `onBreakDone`, which detaches the whole
 * node. The layer pointer is not owned: the child list keeps it alive, and it is nulled on
 * removal.
 */
#include "board/BubbleCellBackground.h"

#include "board/BubbleField.h"
#include "shell/ArtLookup.h"
#include "shell/EffectRandom.h"
#include "shell/StarFallEffect.h"

#include "2d/Animate.h"
#include "2d/Sprite.h"
#include "action/CallFunc.h"
#include "action/DelayTime.h"
#include "action/Repeat.h"
#include "action/RepeatForever.h"
#include "action/Sequence.h"

#include <cmath>
#include <new>

namespace game {

namespace {
namespace cell_background {

/// How a layer picture is scaled to the cell.
enum class Fit { kWidth, kWidthPlus3, kOwn };

/// One row of the picture table: the layer of a kind, its scale and its place in the cell.
struct LayerPicture {
    // Kinds 0, 1, 2 and 12 have no row and so get no layer.
    std::int32_t kind;
    const char* frame;
    Fit fit;
    float y;  // the centre's height; < 0: stands on the cell's lower edge
};

constexpr LayerPicture kLayers[] = {
    {3, "Back1x.png", Fit::kWidth, 33},           {4, "Back2x.png", Fit::kWidth, 33},
    {5, "BackAntimove.png", Fit::kWidth, 33},     {6, "BackBlocked.png", Fit::kWidthPlus3, 33},
    {7, "BackAntimove.png", Fit::kWidth, 33},     {8, "BackAntimove.png", Fit::kWidth, 33},
    {9, "BackBlocked.png", Fit::kWidthPlus3, 33}, {10, "BackBlocked.png", Fit::kWidthPlus3, 33},
    {11, "FXbackFreezed1_1.png", Fit::kWidth, 33},
    {13, "BackBlocked1.png", Fit::kWidthPlus3, 33}, {14, "BackBlocked1.png", Fit::kWidthPlus3, 33},
    {15, "BackBlocked1.png", Fit::kWidthPlus3, 33}, {16, "BackBlocked2.png", Fit::kWidthPlus3, 33},
    {17, "BackBlocked2.png", Fit::kWidthPlus3, 33}, {18, "BackBlocked2.png", Fit::kWidthPlus3, 33},
    {19, "BackFreezedGen.png", Fit::kWidth, -1},  {20, "BackSteel.png", Fit::kWidth, 33},
    {21, "BackAntifreez.png", Fit::kWidth, 33},   {22, "BackAntifreezGen.png", Fit::kWidth, 33},
    {23, "BackAntifreezGen.png", Fit::kWidth, 33}, {24, "embedback_spider.png", Fit::kWidth, 33},
    {25, "embedback_poison.png", Fit::kOwn, 33},  {26, "embedback_death1.png", Fit::kWidth, 33},
    {27, "RocketBg.png", Fit::kWidth, 33},        {28, "embedback_rune.png", Fit::kWidth, 33},
    {29, "embedback_trap2.png", Fit::kOwn, 33},   {30, "embedback_trap.png", Fit::kOwn, 33},
    {31, "embedback_snowflakes.png", Fit::kOwn, 33},
    {32, "Portal_2_0001.png", Fit::kOwn, 49},     {33, "Portal_1_0001.png", Fit::kOwn, 17},
};

// Null for a kind without a picture, which callers have to check.
const LayerPicture* layerPicture(std::int32_t kind)
{
    for (const LayerPicture& row : kLayers) {
        if (row.kind == kind) return &row;
    }
    return nullptr;
}

/// The fitted sprite of a frame (scale 66 / width), or null.
engine::Sprite* fittedSprite(const char* frame, float extraWidth)
{
    engine::Sprite* sprite = ArtLookup::frameSprite(frame);
    if (sprite == nullptr) return nullptr;
    // The extra width makes the picture fall short of the cell: a frame 69 wide with 3 extra is
    // scaled by 66 / 72 and drawn about 63 wide. Height follows the same scale.
    const float width = sprite->getContentSize().width + extraWidth;
    if (width > 0.0f) sprite->setScale(66.0f / width);
    return sprite;
}

bool inRange(std::int32_t kind, std::int32_t low, std::int32_t high) { return kind >= low && kind <= high; }

// Includes the anti-move kinds 5, 7 and 8, which `isBlocked` leaves out; they break for longer but
// get no burst effect.
bool isLayeredOrBlocked(std::int32_t kind) { return inRange(kind, 5, 10) || inRange(kind, 13, 18); }

bool isBlocked(std::int32_t kind) { return kind == 6 || kind == 9 || kind == 10 || inRange(kind, 13, 18); }

}  // namespace cell_background
}  // namespace

BubbleCellBackground* BubbleCellBackground::create(std::int32_t kind)
{
    auto* node = new (std::nothrow) BubbleCellBackground();
    if (node != nullptr && node->init() && node->initWithKind(kind)) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

BubbleCellBackground::~BubbleCellBackground()
{
    // Only the loop template is retained here; the sprites belong to the child list.
    if (loop != nullptr) loop->release();
}

const char* BubbleCellBackground::layerFrame(std::int32_t kind)
{
    const cell_background::LayerPicture* picture = cell_background::layerPicture(kind);
    return picture != nullptr ? picture->frame : "";
}

int BubbleCellBackground::breakTicks(std::int32_t kind) { return cell_background::isLayeredOrBlocked(kind) ? 25 : 16; }

bool BubbleCellBackground::initWithKind(std::int32_t forKind)
{
    kind = forKind;
    breaking = false;
    scaleBase = 1.0f;
    breakTime = 0.0f;
    // Fixes the direction and speed of the spin for this node's break-up. A draw of 0.37 gives
    // ceil(7.4) - 10 = -2, which turns a kind 3 layer by -2 * -0.006 * 180 = 2.16 degrees per
    // tick.
    wobble = static_cast<std::int32_t>(std::ceil(EffectRandom::next() * 20.0f)) - 10;
    if (kind == 7 || kind == 8) makeUnderlay();
    makeLayer();
    if (layer != nullptr) {
        addChild(layer, 1);
        if (kind == 32 || kind == 33) startLoop();
    }
    if (kind == 11 && layer != nullptr) {
        if (engine::Animation* ice = ArtLookup::animation("FXbackFreezed2")) layer->runAction(engine::Animate::create(ice));
    }
    // A missing picture is no failure: the node is still created, just without a layer.
    return true;
}

void BubbleCellBackground::makeUnderlay()
{
    // Shows the floor that remains under an anti-move layer, with the same picture as kind 3 or 4,
    // below the layer and almost transparent.
    underlay = cell_background::fittedSprite(kind == 7 ? "Back1x.png" : "Back2x.png", 0.0f);
    if (underlay == nullptr) return;
    underlay->setPosition(engine::Vec2(33.0f, 33.0f));
    addChild(underlay, 0);
    underlay->setOpacity(38);
}

void BubbleCellBackground::makeLayer()
{
    using namespace cell_background;
    const LayerPicture* picture = layerPicture(kind);
    if (picture == nullptr) return;
    if (picture->fit == Fit::kOwn) {
        layer = ArtLookup::frameSprite(picture->frame);
        // `scaleBase` must be set before this call, as it is the divisor; at 1 the frame keeps its
        // own size.
        if (layer != nullptr) layer->setScale(1.0f / scaleBase);
    } else {
        layer = fittedSprite(picture->frame, picture->fit == Fit::kWidthPlus3 ? 3.0f : 0.0f);
    }
    if (layer == nullptr) return;
    // A negative table height rests the picture on the lower edge: scaled to 40 high, its centre
    // goes to y = 20. The scale must already be set.
    const float y = picture->y >= 0.0f ? picture->y : layer->getContentSize().height * 0.5f * layer->getScaleY();
    layer->setPosition(engine::Vec2(33.0f, y));
    if (kind == 23) layer->setOpacity(0);  // the big rune draws itself
}

void BubbleCellBackground::startLoop()
{
    engine::Animation* animation = ArtLookup::animation(kind == 32 ? "Portal_2" : "Portal_1");
    if (animation == nullptr) return;
    // The retained action is a template that never runs itself; the layer gets clones, so
    // `restartLoop` can start another one later.
    loop = engine::RepeatForever::create(engine::Animate::create(animation));
    loop->retain();
    layer->runAction(loop->clone());
}

void BubbleCellBackground::restartLoop()
{
    // Does nothing for kinds without a loop or once the layer is gone. A clone that is still
    // running is not stopped first.
    if (loop == nullptr || layer == nullptr) return;
    layer->runAction(loop->clone());
}

void BubbleCellBackground::removeLayer(bool animated)
{
    // Takes the node out of searches by its old tag at once, while the break-up may still be
    // playing.
    setTag(-1);
    if (layer == nullptr) return;
    if (!animated) {
        onBreakDone();
        return;
    }
    breakTime = 0.0f;
    breaking = true;
    auto* tick = engine::Sequence::createWithTwoActions(engine::DelayTime::create(kTickSeconds),
                                                        engine::CallFunc::create([this] { onBreakTick(); }));
    // The ticks run as an action of the layer, next to a portal's loop, which goes on until
    // `onBreakDone` stops both.
    auto* breakUp = engine::Sequence::createWithTwoActions(
        engine::Repeat::create(tick, static_cast<std::uint32_t>(breakTicks(kind))),
        engine::CallFunc::create([this] { onBreakDone(); }));
    breakUp->setTag(kBreakActionTag);
    layer->runAction(breakUp);
    playBreakEffect();
}

void BubbleCellBackground::playBreakEffect()
{
    const char* animation = kind == 11 ? "FXbackFreezed1" : cell_background::isBlocked(kind) ? "FXbackBlocked" : nullptr;
    BubbleField* field = BubbleField::getInstance();
    if (animation == nullptr || field == nullptr) return;
    // The node's position is the cell's lower left corner. The effect goes to the field's floating
    // layer, so it does not vanish with this node.
    const engine::Vec2 centre = getPosition() + engine::Vec2(33.0f, 33.0f);
    StarFallEffect::create("AtlasFX2", animation, centre.x, centre.y, field->getFloatingLayer(), false);
}

void BubbleCellBackground::onBreakTick()
{
    // Counts nominal tick lengths, not measured time, so the motion per tick is the same at any
    // frame rate.
    breakTime += kTickSeconds;
    if (!breaking || breakTime < 0.0f || layer == nullptr) return;
    const engine::Vec2 p = layer->getPosition();
    switch (kind) {
    case 3:
        // The step changes sign at 0.12 s: at 0.05 s the layer still rises by 3.5, at 0.2 s it
        // falls by 4, and it drops faster with each tick.
        layer->setPositionY(p.y - (breakTime * 50.0f - 6.0f));
        if (breakTime > 0.4f) layer->setOpacity(0);
        layer->setRotation(layer->getRotation() + static_cast<float>(wobble) * -0.006f * 180.0f);
        break;
    case 4: {
        // Two draws in a fixed order: the shake across, then the shake up or down.
        const float across = EffectRandom::next() * 4.0f - 2.0f;
        // Kept as a statement of its own, because C++ does not fix the order in which two draws
        // inside one argument list would be made.
        const float down = EffectRandom::next() * 4.0f - 2.0f;
        layer->setPosition(engine::Vec2(p.x + across, p.y - down));
        layer->setOpacity(0);
        break;
    }
    case 5: case 7: case 8:
        // Rises until 0.3 s, then sinks, while the scale grows by 0.015 per tick, 0.375 over the
        // 25 ticks.
        layer->setPositionY(p.y - (breakTime * 10.0f - 3.0f));
        layer->setScaleX(layer->getScaleX() + 0.015f);
        layer->setScaleY(layer->getScaleY() + 0.015f);
        if (breakTime > 0.6f) layer->setOpacity(0);
        layer->setRotation(layer->getRotation() + static_cast<float>(wobble) * 0.004f * 180.0f);
        if (underlay != nullptr) underlay->setOpacity(0);
        break;
    case 25: case 29: case 32: case 33: layer->setOpacity(127); break;
    case 31: layer->setOpacity(25); break;
    default:
        // Ice and blocked layers vanish on the first tick and leave the view to the burst effect.
        // Other kinds without a case keep their look until the end.
        if (kind == 11 || cell_background::isBlocked(kind)) layer->setOpacity(0);
        break;
    }
}

void BubbleCellBackground::onBreakDone()
{
    // Leaving the parent may drop the last reference to this node, so it holds itself until the
    // method has finished.
    retain();
    if (layer != nullptr) {
        layer->stopAllActions();
        layer->removeFromParentAndCleanup(true);
        layer = nullptr;
    }
    removeFromParent();
    release();
}

}  // namespace game
