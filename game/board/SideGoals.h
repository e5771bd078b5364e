#pragma once

// The side goals of "collect" levels: at most two slots, filled from the level's collection
// values at level start, counting what the board reports. On other level types every count is
// ignored.

#include <cstdint>
#include <map>
#include <string>

namespace game {

class BaseBall;

/// Goal kinds of a slot.
namespace SideGoalKind {
constexpr std::int32_t kNone = 0;
constexpr std::int32_t kColour = 1;
constexpr std::int32_t kCombination = 2;
constexpr std::int32_t kSpecial = 3;
constexpr std::int32_t kObstacle = 4;
constexpr std::int32_t kTurnScore = 5;
constexpr std::int32_t kSecondColour = 6;
}  // namespace SideGoalKind

void setupSideGoals(const std::string& levelType, std::int32_t colour, std::int64_t colourTarget,
                    const std::string& combinationName, std::int64_t combinationTarget,
                    const std::string& specialName, std::int64_t specialTarget,
                    const std::string& obstacleName, std::int64_t obstacleTarget,
                    std::int64_t turnScoreTarget, std::int32_t secondColour,
                    std::int64_t secondColourTarget);
/// Sets the goals up from the running level's values.
void setupSideGoalsFromLevel();

bool countColourGoal(std::int32_t n, std::int32_t colour);
bool countSecondColourGoal(std::int32_t n, std::int32_t colour);
bool countCombinationGoal(const std::string& name);
bool countSpecialGoal(const std::string& name, BaseBall* ball);
bool countObstacleGoal(std::int32_t kind);
bool addTurnScore(std::int64_t points);
void restartTurnScore();
void recomputeSideGoals();
/// The six counters by name ("crystalsCount", "crystalsCount2", "mixesCount",
/// "activatedCrystalsCount", "destroyedBlocksCount", "currentTurnScores"), for the undo snapshot.
std::map<std::string, std::int64_t> getSideGoalCounters();
/// Sets the counters named in `counters` (other names are ignored), recomputes the goals and
/// has the display show every goal anew.
void setSideGoalCounters(const std::map<std::string, std::int64_t>& counters);

bool isSideGoalDone(std::int32_t slot);
bool areSideGoalsDone();
/// "count/target" of a slot; empty for an empty slot.
std::string getSideGoalText(std::int32_t slot);
std::string getSideGoalIcon(std::int32_t slot);
/// The goal kind held by a slot (0 empty).
std::int32_t getSideGoalKind(std::int32_t slot);

/// The colour of the colour goal (0 when not in use) and of the second-colour goal.
std::int32_t sideGoalColour();
std::int32_t sideGoalSecondColour();
/// The obstacle name of a cell kind ("back", "antimove", "blocked", "infection", "antifreez"),
/// empty when the kind has none.
std::string obstacleNameOfKind(std::int32_t kind);
/// True when a hit on a cell of `kind` counts for the obstacle goal.
bool countsForObstacleGoal(std::int32_t kind);

}  // namespace game
