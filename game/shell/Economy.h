#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace game {

/// What the economy asks of the screens. The screens install these; each may stay empty.
struct EconomyScreens {
    /// Shows a text in the tip banner.
    std::function<void(const std::string& text)> showTip;
    /// Opens the gem shop dialog.
    std::function<void(int value)> openGemShop;
    /// Posts "UI_UPDATE_DIALOG" with a true flag on the display scene's dispatcher.
    std::function<void()> postDialogUpdate;
    /// Restarts the level map's lives refill timer.
    std::function<void()> restartLivesTimer;
    /// Opens the start dialog of a level.
    std::function<void(int level)> showLevelStart;
};

/// The hooks in use (empty at start).
EconomyScreens& economyScreens();

using EconomyCallback = std::function<void()>;

/// Starts a level with the chosen boosters: each chosen, owned booster loses one piece.
void applyChosenBoosters(const std::map<std::string, bool>& chosen, const EconomyCallback& callback);
/// Updates the level reached, the lives and their maximum (-1 leaves one unchanged); lives are
/// kept at most at the maximum.
void setUserProgress(int level, int lives, int maxLives);
/// Records a finished level: a won level keeps its best score, gives back its life (up to the
/// maximum) and may raise the level reached; then the record is saved.
void recordLevelResult(int level, std::int64_t score, bool won, const EconomyCallback& callback);
/// Seconds one life takes to refill, at least 1.
int getLifeRestoreSeconds();
/// Uses one piece of an owned booster (shop items are not consumed) and saves.
void useUserBooster(int boosterId, const EconomyCallback& callback);
/// Buys "life", a booster or a pack for coins. Returns true when bought; false (nothing
/// charged) when the balance is too low or the item is unknown.
bool buyItemWithGems(const std::string& itemId, std::uint32_t price, const EconomyCallback& callback);
/// Adds a pack's boosters (packs 100 to 104).
void grantBoosterPack(int packId);
/// Gives achievement number `index` of the achievement list the progress `value` and saves the
/// player record. False (logged, nothing saved) when the list has no such record.
bool setAchievementProgress(int index, int value);
/// Opens the start dialog of the level written in `text`, then runs the callback.
void openLevelFromString(const std::string& text, const EconomyCallback& callback);

}  // namespace game
