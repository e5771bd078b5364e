/*
 * Changes the player's lives, coins, boosters and reached level, and tells the rest of the game
 * through events and optional screen hooks, which are tested before they are called. Callbacks run
 * last, once the state they may read is up to date. A purchase goes through balance check,
 * delivery, charge and save in that order, so an item that cannot be delivered costs nothing.
 */
#include "Economy.h"

#include "base/Log.h"
#include "shell/AchievementList.h"
#include "shell/GGame.h"
#include "shell/GameConfig.h"
#include "shell/GameEvents.h"
#include "shell/GameJson.h"
#include "shell/LevelConfig.h"
#include "shell/Localization.h"
#include "shell/PlayerRecords.h"
#include "shell/User.h"

#include <algorithm>
#include <vector>

namespace game {

namespace {
namespace economy {

// The boosters every pack adds to, in order, and the amounts of packs 100 to 104.
constexpr int kPackBoosters[8] = {50, 5, 51, 1, 7, 8, 17, 27};
constexpr int kFirstPack = 100;
// The row is the pack id minus 100 and the columns follow kPackBoosters. Pack 102 uses row 2 and
// so gives three each of boosters 50, 5, 51 and 17.
constexpr int kPackAmounts[5][8] = {
    {2, 2, 2, 0, 0, 0, 0, 0},
    {0, 0, 0, 2, 2, 2, 0, 0},
    {3, 3, 3, 0, 0, 0, 3, 0},
    {0, 0, 0, 3, 3, 3, 0, 3},
    {5, 5, 5, 5, 5, 5, 5, 5},
};

// Life refill: base periods and the boosters that shorten them.
constexpr int kBaseRestoreSeconds = 1800;
constexpr int kQuickRestoreSeconds = 1214;
constexpr int kQuickRestoreBooster = 33;
constexpr int kCutBoosters[] = {11, 29};
constexpr float kCutFactor = 0.3f;
constexpr int kMinusBooster = 32;
constexpr int kMinusSeconds = 300;

// Holds a single callback, so a new purchase overwrites whatever was stored before.
EconomyCallback& pendingPurchase()
{
    static EconomyCallback callback;
    return callback;
}

void run(const EconomyCallback& callback)
{
    if (callback) {
        callback();
    }
}

void showTip(const std::string& key)
{
    if (economyScreens().showTip) {
        economyScreens().showTip(getLocalizedString(key));
    }
}

void postLives()
{
    GameEvents::postCount(GameEvents::kOnLifesChanged, User::getInstance()->lives);
}

void postCoins()
{
    GameEvents::postCount(GameEvents::kOnCurrencyBalanceChanged,
                          static_cast<int>(User::getInstance()->getCoins()));
}

bool isPack(int id)
{
    return id >= kFirstPack && id < kFirstPack + 5;
}

// Delivers a bought item; false when the item is not one the shop can deliver.
bool deliver(const std::string& itemId, bool hasCallback)
{
    User* user = User::getInstance();
    if (itemId == "life") {
        user->lives = user->maxLives;
        user->nextLifeSeconds = 0;
        postLives();
        return true;
    }
    const Booster* record = BoosterCatalog::getInstance()->getBoosterById(itemId);
    // The catalogue also knows an item as "booster_" and its id: the number is the record's.
    const int id = json::clamp32(json::leadingNumber(record != nullptr ? record->id.c_str() : itemId.c_str()));
    bool delivered = false;
    // Without a callback nobody would receive the item, so it counts as undelivered and the buyer
    // is not charged.
    if (record != nullptr && record->type == "in_game") {
        // Items used at once in a level are handed over by the purchase's callback.
        delivered = hasCallback;
    } else if (record != nullptr && (record->type == "amulet" || record->type == "booster")) {
        addUserBooster(id, 1);
        delivered = true;
    }
    // Packs are recognised by number alone, whatever the record's type, so one without a catalogue
    // record is delivered too.
    if (isPack(id)) {
        grantBoosterPack(id);
        delivered = true;
    }
    return delivered;
}

}  // namespace economy
}  // namespace

EconomyScreens& economyScreens()
{
    static EconomyScreens screens;
    return screens;
}

void applyChosenBoosters(const std::map<std::string, bool>& chosen, const EconomyCallback& callback)
{
    GGame* level = GGame::getInstance();
    level->playedLevel = level->level;
    level->setChosenBoosters(chosen);
    economy::postLives();
    for (_userBoosterStruct& booster : getUserBoosters()) {
        auto found = chosen.find(std::to_string(booster.boosterId));
        // Boosters with no pieces left are passed over, which keeps counts from going below zero.
        if (found != chosen.end() && found->second && booster.count > 0) {
            --booster.count;
        }
    }
    // Level and maximum stay as they are. Passing the current lives caps them at the maximum and
    // restarts the refill timer.
    setUserProgress(-1, User::getInstance()->lives, -1);
    economy::run(callback);
}

void setUserProgress(int level, int lives, int maxLives)
{
    User* user = User::getInstance();
    const int before = user->getLevel();
    user->updateProgress(level, lives, maxLives);
    // The cap comes after the update because the maximum may have just changed. With 5 lives and a
    // new maximum of 3, the player is left with 3.
    if (user->lives > user->maxLives) {
        user->lives = user->maxLives;
    }
    // A change from level 0 posts no dialog update.
    if (before != 0 && user->getLevel() != before && economyScreens().postDialogUpdate) {
        economyScreens().postDialogUpdate();
    }
    if (economyScreens().restartLivesTimer) {
        economyScreens().restartLivesTimer();
    }
}

void recordLevelResult(int level, std::int64_t score, bool won, const EconomyCallback& callback)
{
    User* user = User::getInstance();
    if (won) {
        recordLevelScore(level, score);
        user->lives = std::min(user->lives + 1, user->maxLives);
        const std::vector<int> locked = LevelConfig::getInstance()->getLockedLocationEnds();
        const bool endsLockedLocation =
            std::find(locked.begin(), locked.end(), level) != locked.end();
        // Only a win on the highest reached level moves the player on: winning level 7 again while
        // at level 12 changes nothing. The level also stays when it ends a locked location or is
        // already the last one.
        if (level == user->getLevel() && !endsLockedLocation &&
            user->getLevel() < LevelConfig::getInstance()->getMaxLevel()) {
            user->raiseLevel(user->getLevel() + 1);
        }
        // Full lives need no countdown to the next one.
        if (user->lives == user->maxLives) {
            user->nextLifeSeconds = 0;
        }
    }
    user->save();
    economy::run(callback);
}

int getLifeRestoreSeconds()
{
    using namespace economy;
    int seconds = hasUserBooster(kQuickRestoreBooster) ? kQuickRestoreSeconds : kBaseRestoreSeconds;
    // The cuts compound, since each takes its share of what is left. With both boosters 1800 loses
    // 540 to give 1260, then loses 378 to give 882. Booster 32 would then bring it to 582.
    for (int booster : kCutBoosters) {
        if (hasUserBooster(booster)) {
            seconds -= static_cast<int>(static_cast<float>(seconds) * kCutFactor);
        }
    }
    if (hasUserBooster(kMinusBooster)) {
        seconds -= kMinusSeconds;
    }
    return std::max(seconds, 1);
}

void useUserBooster(int boosterId, const EconomyCallback& callback)
{
    const Booster* record = BoosterCatalog::getInstance()->getBoosterById(std::to_string(boosterId));
    // Items of type in_shop and ids without a catalogue record lose no piece, yet the save and the
    // callback still follow.
    if (record != nullptr && record->type != "in_shop") {
        for (_userBoosterStruct& booster : getUserBoosters()) {
            if (booster.boosterId == boosterId && booster.count > 0) {
                --booster.count;
            }
        }
    }
    User::getInstance()->save();
    economy::run(callback);
}

bool buyItemWithGems(const std::string& itemId, std::uint32_t price, const EconomyCallback& callback)
{
    using namespace economy;
    pendingPurchase() = callback;
    User* user = User::getInstance();
    // A balance equal to the price is enough. Testing it before delivery means the later
    // subtraction takes no more than the player holds.
    if (user->getCoins() < price) {
        showTip("shop_buy_falied_1");
        if (economyScreens().openGemShop) {
            economyScreens().openGemShop(2);
        }
        return false;
    }
    // Delivery comes before the charge, so a refusal needs no refund.
    if (!deliver(itemId, static_cast<bool>(callback))) {
        engine::log("Shop item %s cannot be delivered; nothing was charged", itemId.c_str());
        pendingPurchase() = nullptr;
        return false;
    }
    if (itemId != "life") {
        showTip("shop_buy_success");
    }
    user->setCoins(user->getCoins() - price);
    postCoins();
    user->save();
    // The callback is moved out and the slot cleared before it runs, because it may start another
    // purchase that stores its own callback there. Clearing the slot afterwards would erase that
    // one.
    EconomyCallback pending = std::move(pendingPurchase());
    pendingPurchase() = nullptr;
    run(pending);
    return true;
}

void grantBoosterPack(int packId)
{
    using namespace economy;
    for (int i = 0; i < 8; ++i) {
        // An id outside 100 to 104 gives an amount of 0 for each booster, which keeps the table
        // index in range.
        const int amount = isPack(packId) ? kPackAmounts[packId - kFirstPack][i] : 0;
        addUserBooster(kPackBoosters[i], amount);
    }
}

void openLevelFromString(const std::string& text, const EconomyCallback& callback)
{
    if (economyScreens().showLevelStart) {
        economyScreens().showLevelStart(json::clamp32(json::leadingNumber(text.c_str())));
    }
    economy::run(callback);
}

bool setAchievementProgress(int index, int value)
{
    AchievementList& list = AchievementList::current();
    // The index is a position in the current list, not an achievement id, and runs from 0 to size
    // minus 1.
    if (index < 0 || index >= list.size()) {
        engine::log("setAchievementProgress: no achievement number %d (the list holds %d)", index, list.size());
        return false;
    }
    list.setProgress(index, value);
    User::getInstance()->save();
    return true;
}

}  // namespace game
