/*
 * Fires a group of projectiles at cells and strikes all targets together once the last one has
 * arrived. The order is prepare, begin, one fireAt per target, then endLaunch; each arrival calls
 * checkDone, and finish runs when no shot is still flying. The struck balls then go to the
 * resolver, or the board just falls and refills. A token node marks the volley as a running
 * animation from begin until finish.
 */
#include "pieces/ProjectileVolley.h"

#include "board/AnimationQueue.h"
#include "board/BoardEffects.h"
#include "board/BoardScreens.h"
#include "board/BubbleCell.h"
#include "board/BubbleField.h"
#include "board/BubbleSuggest.h"
#include "board/FieldMechanics.h"
#include "pieces/ControllerBoosters.h"

#include "action/CallFunc.h"
#include "base/HeldReference.h"
#include "action/DelayTime.h"
#include "action/Sequence.h"
#include "scene/Node.h"

#include <memory>
#include <new>
#include <utility>

namespace game {
namespace {
namespace projectile_volley {

constexpr const char* kStrikeSound = "clear1";

/// Keeps a shot alive for as long as its flight timer exists, and lets go of it with the timer.
std::shared_ptr<VolleyShot> holdWhileFlying(VolleyShot* shot) { return engine::holdReference(shot); }

void stopHint()
{
    BubbleField* field = BubbleField::getInstance();
    if (field == nullptr || field->getSuggest() == nullptr) return;
    field->getSuggest()->stopHint();
    field->getSuggest()->clearCells();
}

}  // namespace projectile_volley
}  // namespace

// The caller owns the returned shot's reference and must release it. The target is retained so the
// cell stays valid during the flight.
VolleyShot* VolleyShot::create(BubbleCell* target)
{
    if (target == nullptr) return nullptr;
    auto* shot = new (std::nothrow) VolleyShot();
    if (shot == nullptr) return nullptr;
    target->retain();
    shot->target = target;
    return shot;
}

VolleyShot::~VolleyShot()
{
    if (target != nullptr) target->release();
}

void VolleyShot::launchAt(const std::string& kind, const engine::Vec2& from, float seconds,
                          std::function<void()> onArrived)
{
    if (launched) return;
    launched = true;
    arrived = std::move(onArrived);
    BoardEffects::get().projectile(kind, from.x, from.y, target->getColumn(), target->getRow());
    BubbleField* field = BubbleField::getInstance();
    if (field == nullptr) {
        arrive();
        return;
    }
    // The timer's callback shares ownership, so the shot survives until the timer is gone even if
    // the volley has released it.
    std::shared_ptr<VolleyShot> held = projectile_volley::holdWhileFlying(this);
    field->runAction(engine::Sequence::createWithTwoActions(engine::DelayTime::create(seconds),
                                                            engine::CallFunc::create([held] { held->arrive(); })));
}

// Must precede releasing a flying shot: its callback points at the volley, and the timer may still
// fire after the volley is destroyed. With done set, arrive returns at once.
void VolleyShot::abandon()
{
    done = true;
    arrived = nullptr;
}

void VolleyShot::arrive()
{
    if (done) return;
    done = true;
    // Moved to a local because the report can reach strikeTargets, which releases this shot; no
    // member is touched after the call.
    const std::function<void()> report = std::move(arrived);
    arrived = nullptr;
    if (report) report();
}

ProjectileVolley::ProjectileVolley(const Style& volleyStyle) : style(volleyStyle) {}

ProjectileVolley::~ProjectileVolley()
{
    dropShots();
    if (token != nullptr) token->release();
}

void ProjectileVolley::prepare()
{
    dropShots();
    struck.clear();
    if (token != nullptr) token->release();
    token = engine::Node::create();
    if (token != nullptr) token->retain();
}

void ProjectileVolley::begin()
{
    if (token == nullptr) prepare();
    projectile_volley::stopHint();
    FieldMechanics::setBoardReady(false);
    addRunningAnimation(token);
}

void ProjectileVolley::fireAt(BubbleCell* cell, const engine::Vec2& from)
{
    VolleyShot* shot = VolleyShot::create(cell);
    if (shot == nullptr) return;
    shots.push_back(shot);
    shot->launchAt(style.projectileKind, from, style.flightSeconds, [this] { checkDone(); });
}

void ProjectileVolley::endLaunch()
{
    BoardScreens::get().playSound(style.launchSound);
    checkDone();
}

// An empty list passes the loop, so endLaunch finishes a volley without shots at once.
void ProjectileVolley::checkDone()
{
    for (const VolleyShot* shot : shots) {
        if (!shot->isDone()) return;
    }
    finish();
}

void ProjectileVolley::finish()
{
    BoardScreens::get().playSound(projectile_volley::kStrikeSound);
    strikeTargets();
    if (struck.empty()) {
        // Struck floors and obstacles may have left empty cells behind.
        FieldMechanics::fallAndRefill();
    } else {
        FieldMechanics::resolveAfterActivation(FieldMechanics::fallAndRefill, false, struck.take());
    }
    ControllerBoosters* controller = ControllerBoosters::getInstance();
    // Another booster that has become current in the meantime is left alone.
    if (!FieldMechanics::isLevelFinished() && controller != nullptr &&
        controller->getCurrentBoosterId() == style.boosterId) {
        controller->finish(true);
    }
    finishRunningAnimation(token);
}

void ProjectileVolley::strikeTargets()
{
    // Asked once, so all targets of the volley share the same value; 0 leaves the scores to the
    // kinds' defaults.
    const std::int64_t points = strikePoints ? strikePoints() : 0;
    std::vector<VolleyShot*> arrived;
    // The member list is emptied first, so nothing called during the strikes sees shots that are
    // being released.
    arrived.swap(shots);
    for (VolleyShot* shot : arrived) {
        hitCellByProjectile(shot->getTargetCell(), struck, points);
        shot->release();
    }
}

void ProjectileVolley::dropShots()
{
    std::vector<VolleyShot*> dropped;
    dropped.swap(shots);
    for (VolleyShot* shot : dropped) {
        shot->abandon();
        shot->release();
    }
}

}  // namespace game
