// The looks of a ball: its number and sign labels, the tap wobble, the clearing burst, the
// streak from a source ball and the flight of a goal ball to its icon.

#include "pieces/BaseBall.h"

#include "board/AnimationEvent.h"
#include "board/AnimationQueue.h"
#include "board/BoardScreens.h"
#include "board/BubbleField.h"
#include "board/SideGoals.h"
#include "pieces/BallImage.h"
#include "pieces/BallKinds.h"
#include "shell/ArtLookup.h"
#include "shell/GGame.h"
#include "shell/MotionStreakEffect.h"
#include "shell/Particle.h"

#include "2d/ParticleSystemQuad.h"
#include "action/ActionEase.h"
#include "action/BezierBy.h"
#include "action/CallFunc.h"
#include "action/DelayTime.h"
#include "action/ScaleTo.h"
#include "action/Sequence.h"
#include "base/HeldReference.h"
#include "storage/FileUtils.h"
#include "text/Label.h"

#include <cmath>

namespace game {

namespace {
namespace ball_looks {

constexpr const char* kLabelFont = "fonts/GameSans-BoldCond.ttf";
constexpr const char* kWhiteParticles = "particle_white.plist";
// One tag serves the question mark, the minus, the timer and the bonus alike, so showLabel
// replaces whichever of them was up and getLabel finds it without a pointer being kept.
constexpr int kLabelTag = 3;
constexpr float kBox = 66.0f;
/// Seconds from a streak's start to the sound of its arrival.
constexpr float kStreakSoundSeconds = 0.24f;

/// Label alignments: right and bottom for the signs and the bonus, centred for the timer.
enum Alignment { kRightBottom, kCentred };

// Takes 0xRRGGBB apart by shifting and narrowing: 0xFF4400 becomes 255, 68, 0, and bits above the
// red byte are cut off by the cast.
engine::Color3B colourOf(std::uint32_t rgb)
{
    return engine::Color3B(static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                           static_cast<std::uint8_t>(rgb));
}

// A null ref or one that is not a node gives the zero point, because the cast then yields null.
// The position is in the node's own parent's space and is not converted.
engine::Vec2 nodePosition(engine::Ref* ref)
{
    auto* node = dynamic_cast<engine::Node*>(ref);
    return node != nullptr ? node->getPosition() : engine::Vec2::ZERO;
}

}  // namespace ball_looks
}  // namespace

// The label holder is made before the particle file is looked for, so a ball whose particle file
// is missing can still show its labels; only its sparks are left out.
void BaseBall::initLooks()
{
    labelHolder = engine::Node::create();
    addChild(labelHolder, 1);
    if (!engine::FileUtils::getInstance()->isFileExist(ball_looks::kWhiteParticles)) {
        ArtLookup::reportMissing("particle file", ball_looks::kWhiteParticles);
        return;
    }
    whiteParticles = engine::ParticleSystemQuad::create(ball_looks::kWhiteParticles);
    if (whiteParticles == nullptr) return;
    // The ball keeps its own reference because the emitter may have no parent, as when no field
    // exists yet. releaseLooks gives this reference back.
    whiteParticles->retain();
    if (BubbleField* field = BubbleField::getInstance()) field->getEffectNode()->addChild(whiteParticles);
    // Stopped right after creation so that nothing is emitted until playBurstEffect resets it.
    whiteParticles->stopSystem();
}

// Clearing the pointer at the end makes a second call return at once, so the reference taken in
// initLooks is released a single time.
void BaseBall::releaseLooks()
{
    if (whiteParticles == nullptr) return;
    // The sparks may still fly: they leave the effect node when they are done, so a long level
    // does not keep one stopped system per ball that ever lived.
    if (whiteParticles->getParent() != nullptr) {
        if (whiteParticles->getParticleCount() == 0) {
            whiteParticles->removeFromParent();
        } else {
            whiteParticles->setAutoRemoveOnFinish(true);
        }
    }
    // Comes after the parent was dealt with: an emitter still attached lives on through the effect
    // node's reference, while a detached one may be destroyed here.
    whiteParticles->release();
    whiteParticles = nullptr;
}

// Gives null when there is no holder, no child with the label tag, or a tagged child that is not a
// label, so callers have to test the result.
engine::Label* BaseBall::getLabel() const
{
    return labelHolder != nullptr ? dynamic_cast<engine::Label*>(labelHolder->getChildByTag(ball_looks::kLabelTag))
                                  : nullptr;
}

void BaseBall::removeLabel()
{
    if (labelHolder == nullptr) return;
    if (engine::Node* old = labelHolder->getChildByTag(ball_looks::kLabelTag)) old->removeFromParent();
}

// Hands the label over together with one retained reference, which the caller must release. The
// retain has to precede the removal, since the holder's reference may be the last one.
engine::Label* BaseBall::takeLabel()
{
    engine::Label* label = getLabel();
    if (label == nullptr) return nullptr;
    label->retain();
    label->removeFromParent();
    return label;
}

void BaseBall::showLabel(const std::string& text, float size, int alignment, const engine::Vec2& anchor,
                         const engine::Vec2& position, std::uint32_t rgb)
{
    using namespace ball_looks;
    // The old label goes before any check, so a missing font or a failed creation leaves the ball
    // without a label instead of with an outdated one.
    removeLabel();
    if (labelHolder == nullptr) return;
    if (!engine::FileUtils::getInstance()->isFileExist(kLabelFont)) {
        ArtLookup::reportMissing("font", kLabelFont);
        return;
    }
    const bool centred = alignment == kCentred;
    // Made with the distance field that its glow draws with: a label made without one had its
    // plain atlas built, then dropped for the glow's, for every ball that showed a label.
    const engine::TTFConfig glowFont(kLabelFont, size, engine::GlyphCollection::DYNAMIC, nullptr, true);
    engine::Label* label = engine::Label::createWithTTF(
        glowFont, text, centred ? engine::TextHAlignment::CENTER : engine::TextHAlignment::RIGHT);
    if (label == nullptr) return;
    // The fixed box makes the alignment matter, and the anchor picks the point of the box that
    // lands on the position. With anchor (1, 0) at (64, -2) the 66-point box spans -2 to 64 both
    // across and up, so its text sits at the lower right.
    label->setDimensions(kBox, kBox);
    label->setVerticalAlignment(centred ? engine::TextVAlignment::CENTER : engine::TextVAlignment::BOTTOM);
    label->enableShadow(engine::Color4B(0, 0, 0, 255), engine::Size(1, -1), 2);
    label->enableGlow(engine::Color4B(0, 0, 0, 255));
    label->setAnchorPoint(anchor);
    label->setPosition(position);
    label->setColor(colourOf(rgb));
    labelHolder->addChild(label, 1, kLabelTag);
}

void BaseBall::showQuestionLabel()
{
    showLabel("?", 24, ball_looks::kRightBottom, engine::Vec2(1, 0), engine::Vec2(64, -2), 0xFFFFFF);
}

void BaseBall::showMinusLabel()
{
    showLabel("-", 48, ball_looks::kRightBottom, engine::Vec2(1, 0), engine::Vec2(64, -2), 0xFFFFFF);
}

void BaseBall::setBombTimer(std::int32_t value)
{
    bombTimer = value;
    // Needed for values below 1, where showLabel is not called: the timer value is stored all the
    // same and just the label disappears.
    removeLabel();
    if (value >= 1) {
        showLabel(std::to_string(value), 24, ball_looks::kCentred, engine::Vec2(0.5f, 0.5f),
                  engine::Vec2(24.5f, 17.5f), 0xFF4400);
    }
}

// Returns the value it replaces: setting 5 over 3 shows "+5" and returns 3. Zero or a negative
// value is stored too, but shows no label.
std::int32_t BaseBall::setBonusTime(std::int32_t value)
{
    const std::int32_t old = bonusTime;
    bonusTime = value;
    removeLabel();
    if (value >= 1) {
        showLabel("+" + std::to_string(value), 18, ball_looks::kRightBottom, engine::Vec2(1, 0), engine::Vec2(66, 0),
                  0xFFFFFF);
    }
    return old;
}

void BaseBall::doClickJellyEffect()
{
    // A tap during a running wobble is ignored, so two scale sequences never compete for the
    // image.
    if (jellyRunning) return;
    jellyRunning = true;
    if (image == nullptr) {
        jellyRunning = false;
        return;
    }
    // The scale swings 1.1, 0.95, 1.02 and back to 1.0 in 0.2 + 0.2 + 0.1 + 0.05 = 0.55 seconds.
    // The last step lowers the flag and lets the next tap start a new wobble.
    image->runAction(engine::Sequence::create(
        engine::EaseOut::create(engine::ScaleTo::create(0.2f, 1.1f, 1.1f), 1.5f),
        engine::EaseIn::create(engine::ScaleTo::create(0.2f, 0.95f, 0.95f), 1.5f),
        engine::EaseOut::create(engine::ScaleTo::create(0.1f, 1.02f, 1.02f), 1.3f),
        engine::EaseIn::create(engine::ScaleTo::create(0.05f, 1.0f, 1.0f), 1.3f),
        engine::CallFunc::create([this] { jellyRunning = false; }), nullptr));
}

// Chooses the burst by kind: two opposite waves for a wheel, an explosion with white sparks for
// kind 0. Other kinds show nothing here.
void BaseBall::playBurstEffect()
{
    BubbleField* field = BubbleField::getInstance();
    if (field == nullptr) return;
    engine::Node* layer = field->getEffectNode();
    // Adding 33, half of the 66-point box, moves from the ball's corner to its middle, and the
    // cast drops the fraction: 100.5 becomes 133. The point is used in the effect node
    // unconverted, so that node and the ball's parent must share one origin.
    const int x = static_cast<int>(getPosition().x + 33.0f);
    const int y = static_cast<int>(getPosition().y + 33.0f);
    if (kind == BallKind::kWheel) {
        Particle::spawn(layer, "RightWave", x, y, true, 0);
        Particle::spawn(layer, "LeftWave", x, y, true, 0);
    } else if (kind == 0) {
        Particle::spawn(layer, "LocalExplosion", x, y, true, 0);
        if (whiteParticles != nullptr) {
            // The emitter has no parent if the field did not exist when initLooks ran, so it is
            // attached here before its first burst.
            if (whiteParticles->getParent() == nullptr) layer->addChild(whiteParticles);
            whiteParticles->setPosition(engine::Vec2(static_cast<float>(x), static_cast<float>(y)));
            // Restarts the emitter stopped in initLooks. It follows the move so that new sparks
            // start at this ball's middle.
            whiteParticles->resetSystem();
        }
    }
}

// Both callbacks run on the field and capture plain copies of the colour, variant and positions.
// They therefore still work when the ball or the event is gone by the time the delay ends.
void BaseBall::playStreakFrom(AnimationEvent* event, int variant)
{
    BubbleField* field = BubbleField::getInstance();
    if (field == nullptr || event == nullptr) return;
    const engine::Vec2 from = ball_looks::nodePosition(event->getSourceBall());
    const engine::Vec2 to = getPosition();
    const int tag = colour;
    // One unit of sourceDelay is 10 milliseconds: a value of 30 starts the streak after 0.3
    // seconds and its sound after 0.54.
    const float delay = static_cast<float>(event->sourceDelay) * 10.0f / 1000.0f;
    field->runAction(engine::Sequence::createWithTwoActions(
        engine::DelayTime::create(delay), engine::CallFunc::create([tag, variant, from, to] {
            MotionStreakEffect::create(tag, variant, from.x, from.y, to.x, to.y);
        })));
    // The sound follows when the streak has reached the ball: clearing for a removal, creating
    // for a transformation.
    field->runAction(engine::Sequence::createWithTwoActions(
        engine::DelayTime::create(delay + ball_looks::kStreakSoundSeconds), engine::CallFunc::create([variant] {
            if (variant == 0) {
                BoardScreens::get().playClearSound();
            } else {
                BoardScreens::get().playCreateSound();
            }
        })));
}

// The goal's kind, not its slot number, decides which of the two goal colours the ball is compared
// with, so either slot may hold either colour goal. One open slot that matches is enough.
bool BaseBall::isGoalBall() const
{
    if (kind > 7 || colour > 6 || GGame::getInstance()->type != GGame::kTypeCollect) return false;
    for (std::int32_t slot = 1; slot <= 2; ++slot) {
        // A goal the display shows as met takes no more balls: its count stays at the target.
        if (BoardScreens::get().isGoalCompleteShown(slot)) continue;
        const std::int32_t goal = getSideGoalKind(slot);
        if (goal == SideGoalKind::kColour && colour == sideGoalColour()) return true;
        if (goal == SideGoalKind::kSecondColour && colour == sideGoalSecondColour()) return true;
    }
    return false;
}

void BaseBall::flyToGoal()
{
    flyingToGoal = true;
    BoardScreens& screens = BoardScreens::get();
    engine::Node* parent = getParent();
    // Icon positions come in world space while the flight moves the ball in its parent's space,
    // hence the conversion. Without a parent the world position is used as it is.
    const engine::Vec2 a = parent != nullptr ? parent->convertToNodeSpace(screens.goalIconWorldPosition(1))
                                             : screens.goalIconWorldPosition(1);
    const engine::Vec2 b = parent != nullptr ? parent->convertToNodeSpace(screens.goalIconWorldPosition(2))
                                             : screens.goalIconWorldPosition(2);
    const std::int32_t first = getSideGoalKind(1);
    // Just slot 1 is tested; a ball that does not match it heads for the second icon, even if it
    // matches neither. The caller must therefore pick the balls with isGoalBall.
    const bool toFirst = (first == SideGoalKind::kColour && colour == sideGoalColour()) ||
                         (first == SideGoalKind::kSecondColour && colour == sideGoalSecondColour());
    // Shifts the target by half a ball so that the ball's middle, not its corner, meets the icon:
    // an icon at (300, 500) gives (267, 467).
    flightTarget = (toFirst ? a : b) - engine::Vec2(33.0f, 33.0f);
    if (image != nullptr) {
        image->runAction(engine::Sequence::createWithTwoActions(engine::ScaleTo::create(0.15f, 1.3f),
                                                                engine::ScaleTo::create(0.15f, 1.0f)));
    }
    engine::BezierConfig path;
    // BezierTo takes these points as absolute positions. With the first control point on the start
    // and the second 140 to its right, the ball leaves slowly and swings out to the right before
    // turning to the icon.
    path.endPosition = flightTarget;
    path.controlPoint1 = getPosition();
    path.controlPoint2 = getPosition() + engine::Vec2(140.0f, 0.0f);
    // The flight's own actions keep the ball alive until it lands; the held reference below keeps
    // it for the slot release, which runs on the field.
    runAction(engine::Sequence::create(engine::DelayTime::create(0.3f), engine::BezierTo::create(1.0f, path),
                                       engine::CallFunc::create([this] { onGoalReached(); }), nullptr));
    // Runs beside the flight and raises the ball at 0.3 seconds, just as it starts to move, so
    // that it passes over its siblings.
    runAction(engine::Sequence::createWithTwoActions(engine::DelayTime::create(0.3f),
                                                     engine::CallFunc::create([this] { setLocalZOrder(1000); })));
    auto held = engine::holdReference(this);
    // The slot is released at 0.6 seconds, well before the landing at 0.3 + 1.0 = 1.3 seconds.
    BubbleField::getInstance()->runAction(engine::Sequence::createWithTwoActions(
        engine::DelayTime::create(0.6f), engine::CallFunc::create([held] { held->releaseSlot(); })));
}

void BaseBall::onGoalReached()
{
    BoardScreens::get().playSound("fall");
    BoardScreens::get().updateCollectGoal(true);
    // Removal drops the parent's reference, which could be the last one, so the extra reference
    // keeps the ball valid until removeFromParent has returned. No member may be used after the
    // release.
    retain();
    removeFromParent();
    release();
}

}  // namespace game
