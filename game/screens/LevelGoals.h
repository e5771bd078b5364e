#pragma once

#include <string>

namespace engine {
class Node;
}

namespace game {

class GGame;

/// Writes a level's goals into the two goal rows a panel holds ("node1" with the icon "cond1"
/// and the text "tfCond1", "node2" with "cond2" and "tfCond2"), by the level's type: the moves
/// or the time, the points of the first star, the tiles to clear, the ingredients, the puzzle or
/// the sweets to collect. Both icons are fitted to a height of 75 points. Rows or nodes the
/// panel lacks are left out. The level start and the lose dialogs share it, so the player sees
/// after a loss the same goals that were set before.
void fillGoalRows(engine::Node* panel, const GGame& level);

/// The goals of a "collect" level, one line each in the order its slots take them (a colour, a
/// second colour, a combination, a special, an obstacle, a turn's score), as
/// "Collect 25 blue"; empty when it names none the strings know.
std::string describeCollectGoals(const GGame& level);

}  // namespace game
