/*
 * Keeps the progress of a collect level's side goals in one state shared by the functions below.
 * Setup must come first: it clears the state and gives at most two goals a slot, in a fixed order
 * of preference. The count functions filter what the board reports by colour, name or kind and
 * pass it to one adding step, which stops at the target and refreshes the display. Kind, text and
 * icon are read by slot number. Counters can be saved and put back by name, after which the done
 * flags are worked out again.
 */
#include "board/SideGoals.h"

#include "board/AnimationQueue.h"
#include "board/BoardScreens.h"
#include "pieces/BaseBall.h"
#include "shell/GGame.h"

#include <algorithm>

namespace game {

namespace {
namespace side_goals {

struct Goal {
    std::uint64_t target = 0;
    std::uint64_t count = 0;
    bool done = false;
};

// A colour of 0, an empty name or a cleared turnScoreActive means that the goal is not in use. The
// done checks depend on this, so these fields are set only for a goal that won a slot.
struct State {
    bool collectMode = false;
    std::int32_t slots[2] = {0, 0};
    Goal goals[7];
    std::int32_t colour = 0;
    std::int32_t secondColour = 0;
    std::string combinationName;
    std::string specialName;
    std::string obstacleName;
    bool turnScoreActive = false;
    // Runs beside the special goal's count and is its source: countSpecialGoal rebuilds the count
    // from it, so code that sets the count must set this too.
    float specialCounter = 0.0f;
};

State& state()
{
    static State goals;
    return goals;
}

// Takes the first empty slot; when both are taken the goal is dropped without notice. The target
// is cast to unsigned, so callers pass only values above 0.
void offer(std::int32_t kind, std::int64_t target)
{
    State& s = state();
    for (std::int32_t& slot : s.slots) {
        if (slot == SideGoalKind::kNone) {
            slot = kind;
            s.goals[kind].target = static_cast<std::uint64_t>(target);
            if (kind == SideGoalKind::kTurnScore) s.turnScoreActive = true;
            return;
        }
    }
}

bool inSlot(std::int32_t kind)
{
    return state().slots[0] == kind || state().slots[1] == kind;
}

/// Adds n to a goal and marks it done at its target; false outside collect mode or when done.
bool add(std::int32_t kind, std::uint64_t n)
{
    State& s = state();
    Goal& goal = s.goals[kind];
    // A goal without a slot has target 0, so counting it would mark it done at once; the slot test
    // keeps it out.
    if (!s.collectMode || goal.done || !inSlot(kind)) return false;
    goal.count += n;
    if (goal.count >= goal.target) {
        // Clamped so that the text does not run past the target: with 18 of 20 and n = 5 the sum
        // 23 is stored as 20.
        goal.count = goal.target;
        goal.done = true;
    }
    BoardScreens::get().updateCounters();
    return true;
}

const char* colourIcon(std::int32_t colour)
{
    static const char* const kIcons[] = {"crystal_1.png", "crystal_2.png", "crystal_3.png",
                                         "crystal_4.png", "crystal_5.png", "crystal_6.png"};
    return colour >= 1 && colour <= 6 ? kIcons[colour - 1] : "";
}

std::string combinationIcon(const std::string& name)
{
    if (name == "4+4") return "double4_icon.png";
    if (name == "4+5") return "5and4_icon.png";
    if (name == "4+T") return "Tand4_icon.png";
    if (name == "T+T") return "doubleT_icon.png";
    if (name == "5+5") return "double5_icon.png";
    return "";
}

std::string specialIcon(const std::string& name)
{
    if (name == "stripe") return "crystal_5_H.png";
    if (name == "superbomb") return "supercandy.png";
    if (name == "bomb") return "crystal_5_BOMB.png";
    return "";
}

/// The names of the goal counters, by goal kind (1 to 6).
constexpr const char* kCounterNames[7] = {"", "crystalsCount", "mixesCount", "activatedCrystalsCount",
                                          "destroyedBlocksCount", "currentTurnScores", "crystalsCount2"};

}  // namespace side_goals
}  // namespace

void setupSideGoals(const std::string& levelType, std::int32_t colour, std::int64_t colourTarget,
                    const std::string& combinationName, std::int64_t combinationTarget,
                    const std::string& specialName, std::int64_t specialTarget,
                    const std::string& obstacleName, std::int64_t obstacleTarget,
                    std::int64_t turnScoreTarget, std::int32_t secondColour,
                    std::int64_t secondColourTarget)
{
    using namespace side_goals;
    State& s = state();
    // A fresh state drops the last level's slots, counts and names, also when the new level is not
    // a collect level and setup ends right after.
    s = State();
    s.collectMode = levelType == GGame::kTypeCollect;
    if (!s.collectMode) return;
    // Answers whether the goal got a slot, so that its colour or name is stored only then.
    // Otherwise areSideGoalsDone would wait for a goal that can never count.
    auto use = [](std::int32_t kind, std::int64_t target) {
        offer(kind, target);
        return inSlot(kind);
    };
    // The order of these tests is the preference. With colour, combination and obstacle all set,
    // the first two fill the slots as kinds 1 and 2, and the obstacle goal stays out of use with
    // its name empty.
    if (colour > 0 && colourTarget > 0 && use(SideGoalKind::kColour, colourTarget)) s.colour = colour;
    if (secondColour > 0 && secondColourTarget > 0 && use(SideGoalKind::kSecondColour, secondColourTarget)) {
        s.secondColour = secondColour;
    }
    if (combinationTarget > 0 && !combinationName.empty() &&
        use(SideGoalKind::kCombination, combinationTarget)) {
        s.combinationName = combinationName;
    }
    if (specialTarget > 0 && !specialName.empty() && use(SideGoalKind::kSpecial, specialTarget)) {
        s.specialName = specialName;
    }
    if (obstacleTarget > 0 && !obstacleName.empty() && use(SideGoalKind::kObstacle, obstacleTarget)) {
        s.obstacleName = obstacleName;
    }
    if (turnScoreTarget > 0) use(SideGoalKind::kTurnScore, turnScoreTarget);
}

void setupSideGoalsFromLevel()
{
    const GGame& l = *GGame::getInstance();
    setupSideGoals(l.type, l.collectionModeCrystalsColor, l.collectionModeCrystalsTotal,
                   l.collectionModeMixesType, l.collectionModeMixesTotal,
                   l.collectionModeActivatedCrystalsType, l.collectionModeActivatedCrystalsTotal,
                   l.collectionModeBlocksType, l.collectionModeBlocksTotal, l.collectionModeScoresInTurn,
                   l.collectionModeCrystalsColor2, l.collectionModeCrystalsTotal2);
}

bool countColourGoal(std::int32_t n, std::int32_t colour)
{
    // An unused goal holds colour 0, so a report with colour 0 would match it; the last test
    // rejects that.
    if (n <= 0 || colour != side_goals::state().colour || colour == 0) return false;
    return side_goals::add(SideGoalKind::kColour, static_cast<std::uint64_t>(n));
}

bool countSecondColourGoal(std::int32_t n, std::int32_t colour)
{
    if (n <= 0 || colour != side_goals::state().secondColour || colour == 0) return false;
    return side_goals::add(SideGoalKind::kSecondColour, static_cast<std::uint64_t>(n));
}

bool countCombinationGoal(const std::string& name)
{
    if (name != side_goals::state().combinationName || name.empty()) return false;
    return side_goals::add(SideGoalKind::kCombination, 1);
}

bool countSpecialGoal(const std::string& name, BaseBall* ball)
{
    using namespace side_goals;
    State& s = state();
    Goal& goal = s.goals[SideGoalKind::kSpecial];
    // These tests come ahead of the ones in add because the score and the floating number below
    // are due only for a special that counts.
    if (!s.collectMode || goal.done || name.empty() || name != s.specialName) return false;
    s.specialCounter += 1.0f;
    const auto counted = static_cast<std::uint64_t>(s.specialCounter);
    addToLevelScore(1000);
    if (ball != nullptr) {
        const engine::Vec2 p = ball->getPosition();
        BoardScreens::get().showScoreDelayed(1000, ball->getColour(), static_cast<int>(p.x),
                                             static_cast<int>(p.y), 4);
    }
    // add raises the count by the whole running total, so the count is zeroed first: on the third
    // special the counter is 3.0, the count goes to 0 and then to 3.
    goal.count = 0;
    return add(SideGoalKind::kSpecial, counted);
}

bool countObstacleGoal(std::int32_t kind)
{
    if (!countsForObstacleGoal(kind)) return false;
    return side_goals::add(SideGoalKind::kObstacle, 1);
}

bool addTurnScore(std::int64_t points)
{
    if (!side_goals::state().turnScoreActive || points <= 0) return false;
    return side_goals::add(SideGoalKind::kTurnScore, static_cast<std::uint64_t>(points));
}

void restartTurnScore()
{
    side_goals::Goal& goal = side_goals::state().goals[SideGoalKind::kTurnScore];
    // A goal reached in an earlier turn stays reached; until then only the points of a single turn
    // add up towards the target.
    if (side_goals::state().turnScoreActive && !goal.done) goal.count = 0;
}

void recomputeSideGoals()
{
    using namespace side_goals;
    State& s = state();
    // Indexed by goal kind. A kind not in use must stay not done, although its count of 0 meets
    // its target of 0.
    const bool used[7] = {false,
                          s.colour != 0,
                          !s.combinationName.empty(),
                          !s.specialName.empty(),
                          !s.obstacleName.empty(),
                          s.turnScoreActive,
                          s.secondColour != 0};
    for (std::int32_t kind = 1; kind <= 6; ++kind) {
        Goal& goal = s.goals[kind];
        // The flag is worked out in both directions, so counters put back to an earlier, lower
        // value open a finished goal again.
        goal.done = used[kind] && goal.count >= goal.target;
        if (goal.done) goal.count = goal.target;
    }
}

std::map<std::string, std::int64_t> getSideGoalCounters()
{
    std::map<std::string, std::int64_t> counters;
    for (std::int32_t kind = 1; kind <= 6; ++kind) {
        counters[side_goals::kCounterNames[kind]] = static_cast<std::int64_t>(side_goals::state().goals[kind].count);
    }
    return counters;
}

void setSideGoalCounters(const std::map<std::string, std::int64_t>& counters)
{
    using namespace side_goals;
    State& s = state();
    for (std::int32_t kind = 1; kind <= 6; ++kind) {
        const auto found = counters.find(kCounterNames[kind]);
        if (found == counters.end()) continue;
        // A negative value would turn into a huge unsigned count and finish the goal, hence the
        // floor at 0.
        s.goals[kind].count = static_cast<std::uint64_t>(std::max<std::int64_t>(found->second, 0));
        // Keeps the running total in step, so that counting goes on from the restored value: put
        // back to 4, the next special makes 5.
        if (kind == SideGoalKind::kSpecial) s.specialCounter = static_cast<float>(s.goals[kind].count);
    }
    recomputeSideGoals();
    BoardScreens::get().updateCounters();
    // The colour goals too, which the display otherwise redraws only as their balls land.
    BoardScreens::get().updateCollectGoal(true);
}

bool isSideGoalDone(std::int32_t slot)
{
    if (slot != 1 && slot != 2) return false;
    const std::int32_t kind = side_goals::state().slots[slot - 1];
    return kind != SideGoalKind::kNone && side_goals::state().goals[kind].done;
}

bool areSideGoalsDone()
{
    using namespace side_goals;
    const State& s = state();
    if (!s.collectMode) return false;
    auto done = [&s](std::int32_t kind) { return s.goals[kind].done; };
    // A goal not in use passes its clause, so only the goals in use decide; in a collect level
    // with none in use the answer is true.
    return (s.colour == 0 || done(SideGoalKind::kColour)) &&
           (s.secondColour == 0 || done(SideGoalKind::kSecondColour)) &&
           (s.combinationName.empty() || done(SideGoalKind::kCombination)) &&
           (s.specialName.empty() || done(SideGoalKind::kSpecial)) &&
           (s.obstacleName.empty() || done(SideGoalKind::kObstacle)) &&
           (!s.turnScoreActive || done(SideGoalKind::kTurnScore));
}

std::int32_t getSideGoalKind(std::int32_t slot)
{
    return slot == 1 || slot == 2 ? side_goals::state().slots[slot - 1] : 0;
}

std::string getSideGoalText(std::int32_t slot)
{
    const std::int32_t kind = getSideGoalKind(slot);
    if (kind == SideGoalKind::kNone) return "";
    const side_goals::Goal& goal = side_goals::state().goals[kind];
    return std::to_string(goal.count) + "/" + std::to_string(goal.target);
}

std::string getSideGoalIcon(std::int32_t slot)
{
    using namespace side_goals;
    const State& s = state();
    switch (getSideGoalKind(slot)) {
    case SideGoalKind::kColour: return colourIcon(s.colour);
    case SideGoalKind::kSecondColour: return colourIcon(s.secondColour);
    case SideGoalKind::kCombination: return combinationIcon(s.combinationName);
    case SideGoalKind::kSpecial: return specialIcon(s.specialName);
    case SideGoalKind::kTurnScore: return "xingxing_2.png";
    default: return "";
    }
}

std::int32_t sideGoalColour() { return side_goals::state().colour; }
std::int32_t sideGoalSecondColour() { return side_goals::state().secondColour; }

std::string obstacleNameOfKind(std::int32_t kind)
{
    switch (kind) {
    case 3: return "back";
    case 5: case 7: case 8: return "antimove";
    case 6: case 9: case 10: case 13: case 14: case 15: return "blocked";
    case 11: return "infection";
    case 21: case 22: return "antifreez";
    default: return "";
    }
}

bool countsForObstacleGoal(std::int32_t kind)
{
    const side_goals::State& s = side_goals::state();
    // The empty-name test is needed because a kind without a name also gives an empty string,
    // which would equal the name of an unused goal.
    return s.collectMode && !s.obstacleName.empty() && obstacleNameOfKind(kind) == s.obstacleName;
}

}  // namespace game
