/*
 * Draws a ball's picture and plays its motions. setup() turns colour and kind into a short frame
 * name, which is mapped to a sprite frame with its fit and motion; the sprite is built once and
 * later setups reuse it. Spin and pulse are kept as retained templates and cloned for each run.
 * The animation name decides what starting the pulse means: a die step shrinks the sprite and then
 * reports completion, at most once per setup, while other animations loop.
 */
#include "pieces/BallImage.h"

#include "pieces/BallFactory.h"
#include "pieces/BaseBall.h"
#include "pieces/BallKinds.h"
#include "shell/EffectRandom.h"

#include "2d/Sprite.h"
#include "2d/SpriteFrameCache.h"
#include "base/Log.h"
#include "action/CallFunc.h"
#include "action/DelayTime.h"
#include "action/FadeTo.h"
#include "action/RepeatForever.h"
#include "action/RotateTo.h"
#include "action/ScaleTo.h"
#include "action/Sequence.h"

#include <cstdio>
#include <set>

namespace game {

namespace {
namespace ball_image {

// Marks the running spin so that startPulse() and stopPulse() can find it and leave it turning.
constexpr int kSpinTag = 1234;

std::string twoDigits(std::int32_t colour)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02d", colour);
    return text;
}

// Kinds without a letter give an empty suffix, so colour 3 of such a kind stays plain "Cry03".
std::string lineSuffix(std::int32_t frameKind)
{
    switch (frameKind) {
    case 1:
    case 6: return "H";
    case 2:
    case 7: return "V";
    case 3: return "B";
    case 13: return "BT";
    default: return "";
    }
}

bool startsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The size test comes first because the subtraction is unsigned and would wrap for a text shorter
// than the suffix.
bool endsWith(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

/// Logs a missing sprite frame once per name: balls rebuild their pictures often.
void reportMissingFrame(const std::string& name)
{
    // Lives as long as the program, so a name is logged once across all balls and levels.
    static std::set<std::string> reported;
    if (reported.insert(name).second) engine::log("Ball picture: no sprite frame named '%s'", name.c_str());
}

}  // namespace ball_image
}  // namespace

BallImage* BallImage::create()
{
    auto* image = new (std::nothrow) BallImage();
    if (image != nullptr && image->init()) {
        // With both cascades on, a tint or fade set on this node also reaches its child sprite.
        image->setCascadeColorEnabled(true);
        image->setCascadeOpacityEnabled(true);
        image->autorelease();
        return image;
    }
    delete image;
    return nullptr;
}

// Gives back the references taken in makeSprite(); each member stays null when its part was not
// made.
BallImage::~BallImage()
{
    if (sprite != nullptr) sprite->release();
    if (spin != nullptr) spin->release();
    if (pulse != nullptr) pulse->release();
}

// The result is a key for pictureFor(), not yet the name of a sprite frame. The wheel colour wins
// over any kind, and kinds 16 to 19 win over the remaining colours. Colour 3 with kind 1 gives
// "Cry03H"; an unknown colour gives an empty name.
std::string BallImage::makeFrameName(std::int32_t colour, std::int32_t frameKind)
{
    using namespace ball_image;
    if (colour == BallColour::kWheel) return "embed_boosterWheel";
    switch (frameKind) {
    case 16: return "CryDeath";
    case 17: return "embedback_trunk";
    case 18: return "CryPitcher";
    case 19: return "CryColored";
    default: break;
    }
    if (BallColour::isPlain(colour)) {
        if (frameKind == BallKind::kButterfly) {
            return "embed_boosterButterfly" + std::to_string(colour);
        }
        return "Cry" + twoDigits(colour) + lineSuffix(frameKind);
    }
    if (colour == BallColour::kCube) {
        if (frameKind != BallKind::kButterfly) return "CryCube";
        // A butterfly of no colour takes a random one (a look only: its own random numbers).
        return "embed_boosterButterfly" + std::to_string(static_cast<std::int32_t>(EffectRandom::next() * 6.0f) + 1);
    }
    if (colour == BallColour::kIngredient1) return "Ing01";
    if (colour == BallColour::kIngredient2) return "Ing02";
    if (colour == BallColour::kReflector) return "embedback_reflect";
    return "";
}

// Kind is checked before name. "Cry03H" with kind 1 passes the kind tests, yields colour "3" and
// letter "H", and becomes "crystal_3_H.png", fitted by width with padding 3. An empty picture
// means that no sprite is made.
BallImage::Picture BallImage::pictureFor(const std::string& frame, std::int32_t frameKind)
{
    using namespace ball_image;
    using Motion = Picture::Motion;
    auto fitted = [](std::string spriteFrame, bool byHeight, float padding, Motion motion) {
        return Picture{std::move(spriteFrame), true, byHeight, padding, motion};
    };
    auto unfitted = [](std::string spriteFrame) { return Picture{std::move(spriteFrame)}; };
    if (frameKind == 0 || frameKind == 14 || frameKind == 15) {
        // Five characters means a bare colour name: "Cry03" gives "3" and so "crystal_3.png".
        if (startsWith(frame, "Cry0") && frame.size() == 5) {
            return fitted("crystal_" + frame.substr(4) + ".png", false, 3.0f, Motion::kPulse);
        }
        if (frame == "Ing01") return fitted("Ingridient1.png", false, -4.0f, Motion::kPulse);
        if (frame == "Ing02") return fitted("Ingridient2.png", false, 3.0f, Motion::kPulse);
        // For these kinds any other name still shows something: a crystal that does not move.
        return fitted("crystal_1.png", false, 3.0f, Motion::kNone);
    }
    if (frameKind == 16) return unfitted("crystal_death.png");
    if (frameKind == 18) return unfitted("Pitcher.png");
    if (frameKind == 19) return unfitted("crystal_colored.png");
    if (frameKind == BallKind::kChest) return unfitted(chestStage(5).frame);  // a chest picture without its ball
    if (frame == "embedback_reflect") return fitted("Reflector.png", true, 4.0f, Motion::kNone);
    if (startsWith(frame, "Cry0") && frame.size() >= 6) {
        const std::string colour = frame.substr(4, 1);
        if (endsWith(frame, "BT")) return fitted("bomb_timer_" + colour + ".png", true, 6.0f, Motion::kPulse);
        if (endsWith(frame, "B")) return fitted("crystal_" + colour + "_BOMB.png", true, 3.0f, Motion::kPulse);
        if (endsWith(frame, "H") || endsWith(frame, "V")) {
            return fitted("crystal_" + colour + "_" + frame.substr(frame.size() - 1) + ".png", false, 3.0f,
                          Motion::kPulse);
        }
    }
    if (frame == "CryCube") return fitted("supercandy.png", false, 8.0f, Motion::kSpin);
    if (frame == "embed_boosterWheel") return fitted("embed_boosterWheel.png", false, 3.0f, Motion::kPulse);
    // A butterfly sits in its cell with its wings open: the first picture of its flight.
    if (startsWith(frame, "embed_boosterButterfly")) return {frame + "0001.png", false, false, 0.0f, Motion::kPulse};
    return {};
}

// Two neighbouring counts share a frame and differ in opacity, 204 being 80 percent of 255: 4 is a
// paler 5, and 2 a paler 3. Counts outside 1 to 5 look like a full chest.
BallImage::ChestStage BallImage::chestStage(std::int32_t hitPoints)
{
    switch (hitPoints) {
    case 5: return {"CryTrunk.png", 255};
    case 4: return {"CryTrunk.png", 204};
    case 3: return {"CryTrunk2.png", 255};
    case 2: return {"CryTrunk2.png", 204};
    case 1: return {"CryTrunk3.png", 255};
    default: return {"CryTrunk.png", 255};
    }
}

// Needs the owner in `ball` already, since a chest's look depends on its hit points. On an empty
// or missing frame it returns with the sprite still null, which the motion methods allow for.
void BallImage::makeSprite(const std::string& frame, std::int32_t frameKind)
{
    const auto* chest = frameKind == BallKind::kChest ? dynamic_cast<const ChestBall*>(ball) : nullptr;
    const ChestStage stage = chestStage(chest != nullptr ? chest->getHitPoints() : 5);
    Picture picture = pictureFor(frame, frameKind);
    if (chest != nullptr) picture.spriteFrame = stage.frame;
    if (picture.spriteFrame.empty()) return;
    engine::SpriteFrame* frameEntry = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(picture.spriteFrame);
    if (frameEntry == nullptr) {
        ball_image::reportMissingFrame(picture.spriteFrame);
        return;
    }
    engine::Sprite* made = engine::Sprite::createWithSpriteFrame(frameEntry);
    if (made == nullptr) return;
    sprite = made;
    // This reference is separate from the one the parent holds as a child, and the destructor
    // releases it.
    sprite->retain();
    sprite->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    sprite->setPosition(engine::Vec2::ZERO);
    addChild(sprite);
    const engine::Size size = sprite->getContentSize();
    const float extent = (picture.byHeight ? size.height : size.width) + picture.padding;
    // Scales the measured side plus padding to 66: a width of 129 with padding 3 gives 66 / 132 =
    // 0.5. Negative padding makes the picture slightly larger than 66. The test on extent avoids
    // dividing by zero.
    if (picture.fitted && extent > 0.0f) sprite->setScale(66.0f / extent);
    if (chest != nullptr) sprite->setOpacity(stage.opacity);
    // Taken after the fit, so that stopPulse() can return here from any point of a swing.
    baseScale = sprite->getScale();
    if (picture.motion == Picture::Motion::kSpin) {
        // Only a template: startPulse() runs clones of it, and the retain keeps it past the
        // autorelease pool.
        spin = engine::RotateBy::create(1.5f, 360.0f);
        spin->retain();
    } else if (picture.motion == Picture::Motion::kPulse) {
        // Growing by 1.2 and then reversing brings the scale back to its start, so the one-second
        // cycle can repeat without drift.
        auto* up = engine::ScaleBy::create(0.5f, 1.2f);
        pulse = engine::Sequence::createWithTwoActions(up, up->reverse());
        pulse->retain();
    }
}

// The order matters: the owner is set before the sprite is made, and the kind and animation name
// before any motion starts. An existing sprite is kept even if the colour or kind differs, so a
// new look needs a new image. Clearing both flags lets this setup report its own completion.
void BallImage::setup(std::int32_t colour, std::int32_t frameKind, const std::string& animation,
                      bool pulseOn, BaseBall* owner)
{
    const std::string frame = makeFrameName(colour, frameKind);
    ball = owner;
    if (sprite == nullptr) makeSprite(frame, frameKind);
    animationName = animation;
    kind = frameKind;
    completeSilenced = false;
    completeReported = false;
    // Kinds 4 and 8 pulse whether or not the caller asks for it.
    if (frameKind == 4 || frameKind == 8 || pulseOn) startPulse();
    if (animation == kDie) playDie();
}

// Does two jobs, chosen by the animation name: the die step, which ends in postComplete(), or the
// endless spin or pulse. A chest gets neither from here.
void BallImage::startPulse()
{
    if (kind == BallKind::kChest) return;
    if (animationName == kDie) {
        // A picture-less ball still reports the end of its die step, so the ball leaves.
        if (ball != nullptr && ball->isGoalBall()) {
            // No shrink: the ball flies to its goal instead.
            runAction(engine::Sequence::createWithTwoActions(
                engine::DelayTime::create(0.0f), engine::CallFunc::create([this] { postComplete(); })));
            return;
        }
        if (sprite == nullptr) {
            runAction(engine::Sequence::createWithTwoActions(
                engine::DelayTime::create(0.6f),
                engine::CallFunc::create([this] { postComplete(); })));
            return;
        }
        // Both targets are offsets from the present scale: 0.5 grows to 0.66 and then shrinks to
        // 0.1.
        const float s = sprite->getScale();
        sprite->runAction(engine::Sequence::create(
            engine::ScaleTo::create(0.2f, s + 0.16f), engine::ScaleTo::create(0.4f, s - 0.4f),
            engine::CallFunc::create([this] { postComplete(); }), nullptr));
        // The fade runs from 0.2 to 0.4 seconds, ending before the shrink does. A reflector
        // shrinks without fading.
        if (kind != BallKind::kReflector) {
            sprite->runAction(engine::Sequence::createWithTwoActions(
                engine::DelayTime::create(0.2f), engine::FadeOut::create(0.2f)));
        }
        return;
    }
    if (sprite == nullptr) return;
    // Clears an earlier pulse so that two never run on one sprite. A running spin is left alone
    // and goes on without a jump.
    if (sprite->getActionByTag(ball_image::kSpinTag) == nullptr) sprite->stopAllActions();
    if (spin != nullptr && sprite->getActionByTag(ball_image::kSpinTag) == nullptr) {
        auto* turn = engine::RepeatForever::create(engine::Sequence::createWithTwoActions(
            static_cast<engine::FiniteTimeAction*>(spin->clone()),
            engine::CallFunc::create([this] { onPulseCycle(); })));
        turn->setTag(ball_image::kSpinTag);
        sprite->runAction(turn);
    }
    if (pulse != nullptr) {
        sprite->runAction(engine::RepeatForever::create(engine::Sequence::createWithTwoActions(
            static_cast<engine::FiniteTimeAction*>(pulse->clone()),
            engine::CallFunc::create([this] { onPulseCycle(); }))));
    }
}

// Halts a pulse wherever it is in its swing and eases back to the fitted scale in a quarter of a
// second. A spin keeps turning.
void BallImage::stopPulse()
{
    if (sprite == nullptr) return;
    if (sprite->getActionByTag(ball_image::kSpinTag) == nullptr) sprite->stopAllActions();
    if (pulse != nullptr) sprite->runAction(engine::ScaleTo::create(0.25f, baseScale));
}

// Called after every full turn or swing; it limits a hint's pulse to one cycle, while other
// animations go on.
void BallImage::onPulseCycle()
{
    if (animationName == kHint) stopPulse();
}

void BallImage::playDie()
{
    // Must be set before startPulse(), which otherwise would start the looping motion and never
    // report an end.
    animationName = kDie;
    playActivationEffects();
    startPulse();
}

void BallImage::postComplete()
{
    // Reports at most once per setup, even if several die actions reach their end. The flag is set
    // before the call, so a callback that comes back here does nothing.
    if (completeReported || completeSilenced || !onComplete) return;
    completeReported = true;
    // The callback may remove this image: keep it alive until the call returns.
    retain();
    onComplete(this);
    release();
}

}  // namespace game
