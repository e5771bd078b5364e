/*
 * Gives every caller the same hook table, built on first use.
 */
#include "pieces/ObstacleHooks.h"

namespace game {

ObstacleHooks& obstacleHooks()
{
    static ObstacleHooks hooks;
    return hooks;
}

}  // namespace game
