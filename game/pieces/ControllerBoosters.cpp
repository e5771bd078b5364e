/*
 * Handles the one booster in the player's hand: select takes it, applyToCell looks up its action
 * by id and runs it on the touched cell, and finish puts it away. An action that succeeds outside
 * a test has to call finish itself, because the controller does not do so after success. A refused
 * touch closes booster mode from here unless the tutorial mask is up. The live pointer holds one
 * reference, which start replaces and shutdown gives up.
 */
#include "pieces/ControllerBoosters.h"

#include "board/BubbleField.h"
#include "board/BubbleSuggest.h"
#include "board/FieldMechanics.h"
#include "pieces/BoosterFishVolley.h"
#include "pieces/BoosterScreens.h"
#include "pieces/BoosterStarVolley.h"
#include "pieces/BoosterTurnBack.h"
#include "pieces/CellBoosters.h"
#include "shell/GameConfig.h"
#include "shell/PlayStatistics.h"
#include "shell/GameDispatcher.h"
#include "shell/GameEvents.h"
#include "shell/PlayerRecords.h"

#include <cstdlib>
#include <new>

namespace game {
namespace {
namespace controller_boosters {

ControllerBoosters* live = nullptr;

/// The boosters that act on a touched cell, by id.
struct BoosterAction {
    std::int32_t id;
    ControllerBoosters::CellAction action;
};
const std::vector<BoosterAction>& boosterActions()
{
    static const std::vector<BoosterAction> actions = {
        {1, strikeCell},
        {7, makeBombAtCell},
        {8, swapAtCell},
        {BoosterFishVolley::kBoosterId, BoosterFishVolley::apply},
        {BoosterTurnBack::kBoosterId, BoosterTurnBack::apply},
        {BoosterStarVolley::kBoosterId, BoosterStarVolley::apply},
    };
    return actions;
}

bool boardAcceptsInput() { return FieldMechanics::isBoardReady() && !FieldMechanics::isLevelFinished(); }

}  // namespace controller_boosters
}  // namespace

ControllerBoosters* ControllerBoosters::start(const std::vector<std::string>& chosen)
{
    // Created before the old controller is released, so a failed allocation leaves the old one
    // live.
    auto* controller = new (std::nothrow) ControllerBoosters();
    if (controller == nullptr) return nullptr;
    shutdown();
    controller_boosters::live = controller;
    for (const std::string& name : chosen) {
        // A name listed twice still counts 1 here; one use during the level raises it to 2.
        controller->useCounts[name] = 1;
        PlayStatistics::current().boosterUsed(name);
    }
    return controller;
}

ControllerBoosters* ControllerBoosters::getInstance() { return controller_boosters::live; }

void ControllerBoosters::shutdown()
{
    if (controller_boosters::live == nullptr) return;
    ControllerBoosters* old = controller_boosters::live;
    // Cleared before the release, so getInstance does not return a controller that is being
    // destroyed.
    controller_boosters::live = nullptr;
    old->release();
}

ControllerBoosters::CellAction ControllerBoosters::actionFor(std::int32_t boosterId)
{
    for (const auto& entry : controller_boosters::boosterActions()) {
        if (entry.id == boosterId) return entry.action;
    }
    return nullptr;
}

bool ControllerBoosters::select(const Booster* booster)
{
    if (!ready || booster == nullptr) return false;
    if (!hasUserBoosterByName(booster->id)) return false;
    swapFirst = nullptr;
    ready = false;
    // Kept as a plain pointer, so the booster must stay alive until finish clears it.
    current = booster;
    armed = true;
    return true;
}

bool ControllerBoosters::applyToCell(BubbleCell* cell, bool testOnly)
{
    // These early exits skip finish, so a touch while the board is not ready, such as during a
    // spider turn, leaves the booster in hand.
    if (!controller_boosters::boardAcceptsInput()) return false;
    if (current == nullptr || getCurrentBoosterId() == 0 || !armed) return false;
    if (cell != nullptr) {
        const CellAction action = actionFor(getCurrentBoosterId());
        retain();  // a booster may end the level and replace the controller while it acts
        // An id without an action counts as applied.
        const bool applied = action ? action(cell, testOnly) : true;
        if (applied && !testOnly) {
            if (BubbleField* field = BubbleField::getInstance(); field != nullptr && field->getSuggest() != nullptr) {
                field->getSuggest()->stopHint();
            }
            if (BoosterScreens::get().tutorialHasMask()) postGameEvent(GameEvents::kUpdateMoves);
        }
        release();
        if (applied) return true;
    }
    if (!BoosterScreens::get().tutorialHasMask()) finish(false);
    return false;
}

void ControllerBoosters::finish(bool used)
{
    ready = true;
    BoosterScreens& screens = BoosterScreens::get();
    screens.endBoosterMode(used);
    if (!used) {
        // cancelSwap runs while swapFirst is still set; the pick is cleared only further down.
        if (swapFirst != nullptr) cancelSwap();
        screens.refreshBoosterNodes();
    } else if (current != nullptr) {
        screens.onBoosterUsed(*current);
        ++useCounts[current->name];
        PlayStatistics::current().boosterUsed(current->name);
        postGameEvent(GameEvents::kBoosterUse);
    }
    swapFirst = nullptr;
    current = nullptr;
    armed = false;
}

std::int32_t ControllerBoosters::getCurrentBoosterId() const
{
    if (current == nullptr) return 0;
    // atoi reads the leading digits: "7x" gives 7, and text without digits gives 0, which
    // applyToCell treats as no booster.
    return static_cast<std::int32_t>(std::atoi(current->id.c_str()));
}

}  // namespace game
