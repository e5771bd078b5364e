#pragma once

#include "base/Ref.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace game {

class BaseBall;
class Booster;
class BubbleCell;

/// The booster the player holds during a level: it is applied to the touched cell, each use is
/// counted by booster name, and booster mode ends through `finish`. One live controller, made by
/// the gameplay layer for each level.
class ControllerBoosters : public engine::Ref {
public:
    /// A booster's action on a touched cell: whether it applies; unless testing it acts and ends
    /// the booster through `finish`.
    using CellAction = std::function<bool(BubbleCell* cell, bool testOnly)>;

    /// A new controller that becomes the live one (the previous one is released); its use counts
    /// start at 1 for every booster name in `chosen` (the boosters chosen before the level).
    static ControllerBoosters* start(const std::vector<std::string>& chosen);
    /// The live controller, or null.
    static ControllerBoosters* getInstance();
    /// Releases the live controller.
    static void shutdown();
    /// The action of a booster id, or null for an id that acts on nothing.
    static CellAction actionFor(std::int32_t boosterId);

    /// Takes `booster` in hand; false when one is already in hand or the player owns none.
    bool select(const Booster* booster);
    /// Applies the booster in hand to `cell` (testOnly: only asks). A refused or cell-less
    /// application ends booster mode uncounted, except while the tutorial shows its mask.
    bool applyToCell(BubbleCell* cell, bool testOnly);
    /// Ends booster mode; `used` counts the booster and posts "booster_use".
    void finish(bool used);
    /// The leading number of the held booster's id text; 0 when none.
    std::int32_t getCurrentBoosterId() const;
    const Booster* getCurrentBooster() const { return current; }
    bool isReady() const { return ready; }
    /// Uses per booster name in this level.
    const std::map<std::string, std::int32_t>& getUseCounts() const { return useCounts; }
    /// Forgets the uses of the level that ended.
    void clearUseCounts() { useCounts.clear(); }

    /// The first pick of the swap booster, or null.
    BaseBall* swapFirst = nullptr;

private:
    ControllerBoosters() = default;

    const Booster* current = nullptr;
    bool ready = true;
    bool armed = false;
    std::map<std::string, std::int32_t> useCounts;
};

}  // namespace game
