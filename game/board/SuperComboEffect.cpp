/*
 * Plays the animation of a swapped pair of balls as a chain of timed steps, each started by the
 * callback that ends the previous one: meet, fly to the centre, shine, burst. The waiting callback
 * sits in one file-level variable that also tells whether an effect is playing. Both balls are
 * retained at the start; the partner is released when the flight begins and the lead in the burst,
 * so a new step has to stay within those lifetimes.
 */
#include "board/SuperComboEffect.h"

#include "board/BoardScreens.h"
#include "board/FloatingWordsLayer.h"
#include "pieces/BaseBall.h"
#include "shell/ArtLookup.h"
#include "shell/Particle.h"

#include "2d/Sprite.h"
#include "action/CallFunc.h"
#include "action/DelayTime.h"
#include "action/FadeTo.h"
#include "action/MoveBy.h"
#include "action/RotateTo.h"
#include "action/ScaleTo.h"
#include "action/Sequence.h"
#include "action/Spawn.h"

#include <utility>

namespace game {

namespace {
namespace super_combo {

// Non-empty from the start of an effect until the burst takes it out. An effect started with an
// empty function therefore never counts as playing.
std::function<void()> completion;

/// The centre of a 9 x 9 board, where the effect plays on every board.
const engine::Vec2 kCentre(297.0f, 297.0f);
// With the shine running twice, the steps add up to 0.1 + 0.2 + 2 * 0.5 = 1.3 seconds.
constexpr float kMeetSeconds = 0.1f;
constexpr float kFlySeconds = 0.2f;
constexpr float kShineSeconds = 0.5f;

void burst(engine::Sprite* flash, BaseBall* lead)
{
    lead->setOpacity(0);
    if (flash != nullptr) flash->removeFromParent();
    BoardScreens::get().playSound("super55");
    if (FloatingWordsLayer* layer = FloatingWordsLayer::getInstance()) {
        const engine::Vec2 p = lead->getPosition();
        Particle::spawn(layer, "GlobalExplosion", static_cast<int>(p.x), static_cast<int>(p.y), true, 0);
    }
    lead->release();
    // Moved out and cleared before the call, so that the callback may start another effect without
    // having its new completion wiped afterwards.
    const std::function<void()> done = std::move(completion);
    completion = nullptr;
    if (done) done();
}

void showShine(BaseBall* lead)
{
    engine::Sprite* flash = ArtLookup::frameSprite("cube_shine.png");
    FloatingWordsLayer* layer = FloatingWordsLayer::getInstance();
    if (flash == nullptr || layer == nullptr) {
        // Without its picture the flash still takes its second.
        lead->runAction(engine::Sequence::createWithTwoActions(
            engine::DelayTime::create(2.0f * kShineSeconds), engine::CallFunc::create([lead] { burst(nullptr, lead); })));
        return;
    }
    flash->setPosition(kCentre);
    flash->setScale(9.0f);
    flash->setOpacity(0);
    layer->addChild(flash);
    // The angles are absolute: the flash turns from 0 to 45 degrees while fading in and on to 90
    // while fading out, an even speed throughout.
    flash->runAction(engine::Sequence::create(
        engine::Spawn::createWithTwoActions(engine::FadeIn::create(kShineSeconds),
                                            engine::RotateTo::create(kShineSeconds, 45.0f)),
        engine::Spawn::createWithTwoActions(engine::FadeOut::create(kShineSeconds),
                                            engine::RotateTo::create(kShineSeconds, 90.0f)),
        engine::CallFunc::create([flash, lead] { burst(flash, lead); }), nullptr));
}

void flyToCentre(BaseBall* lead, BaseBall* partner)
{
    partner->setOpacity(0);
    partner->release();
    lead->setLocalZOrder(10000);
    lead->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    lead->setPosition(lead->getPosition() + engine::Vec2(33.0f, 33.0f));
    // ScaleTo takes a final scale, not a factor, so the current one is doubled here: a ball at 0.8
    // ends at 1.6.
    lead->runAction(engine::Sequence::createWithTwoActions(
        engine::Spawn::createWithTwoActions(
            engine::MoveTo::create(kFlySeconds, kCentre),
            engine::ScaleTo::create(kFlySeconds, lead->getScaleX() * 2.0f, lead->getScaleY() * 2.0f)),
        engine::CallFunc::create([lead] { showShine(lead); })));
}

}  // namespace super_combo
}  // namespace

void playSuperComboEffect(BaseBall* lead, BaseBall* partner, std::function<void()> done)
{
    using namespace super_combo;
    completion = std::move(done);
    if (lead == nullptr || partner == nullptr) {
        const std::function<void()> now = std::move(completion);
        completion = nullptr;
        if (now) now();
        return;
    }
    // The balls live until the effect is over, whatever the board does meanwhile.
    lead->retain();
    partner->retain();
    const engine::Vec2 meeting = (lead->getPosition() + partner->getPosition()) * 0.5f;
    lead->runAction(engine::Sequence::createWithTwoActions(
        engine::MoveTo::create(kMeetSeconds, meeting),
        engine::CallFunc::create([lead, partner] { flyToCentre(lead, partner); })));
    partner->runAction(engine::MoveTo::create(kMeetSeconds, meeting));
}

// Running actions are not stopped; a burst that still comes finds nothing to call.
void resetSuperComboEffect() { super_combo::completion = nullptr; }

bool isSuperComboEffectPlaying() { return static_cast<bool>(super_combo::completion); }

}  // namespace game
