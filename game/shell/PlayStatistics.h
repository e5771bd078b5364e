#pragma once

#include <cstdint>
#include <string>

namespace game {

/// What the board and the booster controller report while the player plays, for whoever keeps
/// the play statistics (the achievements). The reporters know only this interface.
class PlayStatistics {
public:
    virtual ~PlayStatistics() = default;

    /// A ball of special kind `specialKind` and colour code `colour` was destroyed.
    virtual void ballDestroyed(std::int32_t specialKind, std::int32_t colour) = 0;
    /// A two-ball combination named `name` ("SUPER 4+4", "ColorPot", ...) was made.
    virtual void combinationMade(const std::string& name) = 0;
    /// The booster named `name` (its catalogue name) was used once; a booster chosen before the
    /// level counts as one use when the level starts.
    virtual void boosterUsed(const std::string& name) = 0;

    /// The statistics in use: the achievements manager unless another one is installed.
    static PlayStatistics& current();
    /// Makes `statistics` the one in use (not owned); null restores the achievements manager.
    static void install(PlayStatistics* statistics);
};

}  // namespace game
