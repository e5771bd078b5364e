/*
 * Exercises the game's economy: buying with coins, lives, level results, boosters, and the
 * configuration and catalogue they depend on. The functions under test work on shared state,
 * namely the player singleton, the booster and level records and the loaded configuration, so the
 * fixture rebuilds it before each test. Effects are observed in three ways: in that state, through
 * notifications collected by a listener, and through screen hooks that record tips and shop
 * openings. The later tests load their own configurations and check how records are sorted, looked
 * up, refused and kept.
 */
#include "shell/Economy.h"

#include "base/NotificationCenter.h"
#include "base/__Integer.h"
#include "shell/GameConfig.h"
#include "shell/GameEvents.h"
#include "shell/LevelConfig.h"
#include "shell/PlayerRecords.h"
#include "game/shell/ShellTestSupport.h"
#include "shell/User.h"
#include "storage/UserDefault.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>

using namespace game;

namespace {

// Counts the last payload of each economy notification.
class NotificationLog : public engine::Ref {
public:
    // Observers are registered for this object's address, so the destructor has to remove them
    // before the object is gone.
    NotificationLog()
    {
        auto* centre = engine::__NotificationCenter::getInstance();
        centre->addObserver(this, engine::callFuncOSelector(&NotificationLog::onLives),
                            GameEvents::kOnLifesChanged, nullptr);
        centre->addObserver(this, engine::callFuncOSelector(&NotificationLog::onCoins),
                            GameEvents::kOnCurrencyBalanceChanged, nullptr);
    }
    ~NotificationLog() override { engine::__NotificationCenter::getInstance()->removeAllObservers(this); }
    // The cast is unchecked and relies on the notification carrying an __Integer as its payload.
    void onLives(engine::Ref* value) { lives.push_back(static_cast<engine::__Integer*>(value)->getValue()); }
    void onCoins(engine::Ref* value) { coins.push_back(static_cast<engine::__Integer*>(value)->getValue()); }
    std::vector<int> lives;
    std::vector<int> coins;
};

// Three adjoining locked locations end at levels 40, 80 and 120. The boosters have one record of
// each type that buying treats differently: an ordinary one, an in-game one and a shop-only one.
const char* kConfiguration = R"({
    "var1": 3,
    "location": {
        "a": {"id": 1, "from": 1, "to": 40, "lock": 1},
        "b": {"id": 2, "from": 41, "to": 80, "lock": 1},
        "c": {"id": 3, "from": 81, "to": 120, "lock": 1}
    },
    "boosters": {
        "b7": {"id": "7", "name": "hammer", "type": "booster", "image": "h.png", "count": "1", "need": 5},
        "b9": {"id": "9", "name": "extra", "type": "in_game", "image": "e.png", "count": "1"},
        "s1": {"id": "60", "name": "coins", "type": "in_shop", "image": "c.png", "count": "1"}
    }
})";

// Gives each test a reset player, an empty set of records, the configuration above and recording
// screen hooks.
class Economy : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::setenv("XDG_DATA_HOME", (folder.temp / "data").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (folder.temp / "cache").c_str(), 1);
        engine::UserDefault::destroyInstance();
        user.resetToConstruction();
        clearLevelRecords();
        ASSERT_TRUE(GameConfig::loadConfigurationText(kConfiguration, "test configuration"));
        tips.clear();
        // Starts from default hooks and fills in only the two that the tests look at.
        economyScreens() = EconomyScreens{};
        economyScreens().showTip = [this](const std::string& text) { tips.push_back(text); };
        economyScreens().openGemShop = [this](int value) { gemShop = value; };
    }
    void TearDown() override
    {
        // The hooks capture this fixture by pointer, so they must be dropped before it is
        // destroyed.
        economyScreens() = EconomyScreens{};
        engine::UserDefault::destroyInstance();
        ::unsetenv("XDG_DATA_HOME");
        ::unsetenv("XDG_CACHE_HOME");
    }

    shelltest::ResourceFolder folder;
    User& user = *User::getInstance();
    // Reference counted, so the destructor releases it instead of deleting it. It listens from
    // construction on, and a test that compares a complete list has to clear it first.
    NotificationLog* notifications = new NotificationLog();
    std::vector<std::string> tips;
    int gemShop = 0;

    ~Economy() override { notifications->release(); }
};

TEST_F(Economy, the_life_restore_time_follows_the_owned_boosters)
{
    struct Case {
        std::vector<int> owned;
        int seconds;
    } cases[] = {
        {{}, 1800}, {{33}, 1214}, {{33, 11}, 850}, {{33, 11, 29}, 595},
        {{33, 11, 29, 32}, 295}, {{11}, 1260}, {{32}, 1500},
    };
    for (const Case& c : cases) {
        getUserBoosters().clear();
        for (int id : c.owned) {
            getUserBoosters().push_back({id, 1, 30});
        }
        EXPECT_EQ(getLifeRestoreSeconds(), c.seconds) << c.owned.size();
    }
}

TEST_F(Economy, buying_without_enough_coins_changes_nothing_and_opens_the_shop)
{
    // One coin short of the price of 50, the closest amount that must still be refused.
    user.coins = 49;
    bool called = false;
    EXPECT_FALSE(buyItemWithGems("103", 50, [&] { called = true; }));
    EXPECT_EQ(user.coins, 49u);
    EXPECT_EQ(gemShop, 2);
    EXPECT_EQ(tips, std::vector<std::string>{"shop_buy_falied_1"});
    EXPECT_FALSE(called);
    EXPECT_EQ(getUserBoosterCount(17), 0);
}

TEST_F(Economy, buying_delivers_the_item_and_charges_its_price)
{
    struct Case {
        std::string item;
        // Expected count by booster id. Entries of 0 check that a pack does not deliver boosters
        // belonging to another one.
        std::map<int, int> counts;
    } cases[] = {
        {"104", {{50, 5}, {5, 5}, {51, 5}, {1, 5}, {7, 5}, {8, 5}, {17, 5}, {27, 5}}},
        {"100", {{50, 2}, {5, 2}, {51, 2}, {1, 0}, {17, 0}}},
        {"103", {{1, 3}, {7, 3}, {8, 3}, {27, 3}, {50, 0}}},
        {"7", {{7, 1}}},
        {"booster_7", {{7, 1}, {0, 0}}},  // the catalogue's other form of the id
    };
    for (const Case& c : cases) {
        // Also empties the owned boosters; otherwise the counts of one row would add to those of
        // the next.
        clearLevelRecords();
        user.coins = 500;
        notifications->coins.clear();
        bool called = false;
        EXPECT_TRUE(buyItemWithGems(c.item, 120, [&] { called = true; })) << c.item;
        // The price is the one passed by the caller: 500 - 120 = 380. Exactly one balance
        // notification with the new amount is expected for each purchase.
        EXPECT_EQ(user.coins, 380u) << c.item;
        EXPECT_EQ(notifications->coins, std::vector<int>{380}) << c.item;
        EXPECT_TRUE(called) << c.item;
        for (const auto& [id, count] : c.counts) {
            EXPECT_EQ(getUserBoosterCount(id), count) << c.item << " booster " << id;
        }
    }
}

TEST_F(Economy, an_item_that_cannot_be_delivered_is_not_charged)
{
    user.coins = 500;
    // The refusal must come before the charge, so the balance is checked after every item.
    for (const char* item : {"12345", "60", "9"}) {  // unknown, shop-only, in-game without a taker
        EXPECT_FALSE(buyItemWithGems(item, 100, nullptr)) << item;
        EXPECT_EQ(user.coins, 500u) << item;
    }
    EXPECT_TRUE(buyItemWithGems("9", 100, [] {})) << "an in-game item goes to its callback";
    EXPECT_EQ(user.coins, 400u);
}

TEST_F(Economy, a_bought_life_fills_the_lives_up_to_their_cap)
{
    user.coins = 100;
    user.lives = 2;
    EXPECT_TRUE(buyItemWithGems("life", 30, nullptr));
    // A single purchase goes from 2 straight to 5; it fills the lives rather than adding one.
    EXPECT_EQ(user.lives, 5);
    EXPECT_EQ(user.coins, 70u);
    EXPECT_EQ(notifications->lives.back(), 5);
}

TEST_F(Economy, a_won_level_gives_its_life_back_without_passing_the_cap)
{
    user.lives = 5;
    user.level = 7;
    // The life given back would make 6, so it is cut to the cap of 5. Winning level 7, the level
    // reached, opens level 8.
    recordLevelResult(7, 900, true, nullptr);
    EXPECT_EQ(user.lives, 5);
    EXPECT_EQ(user.nextLifeSeconds, 0u);
    EXPECT_EQ(user.level, 8);
    user.lives = 3;
    recordLevelResult(3, 100, true, nullptr);
    EXPECT_EQ(user.lives, 4);
    EXPECT_EQ(user.level, 8) << "an earlier level does not raise the level reached";
    // Asks for 9 lives while the player has 4 and ends at the cap, so the limit applies to direct
    // setting as well.
    setUserProgress(-1, 9, -1);
    EXPECT_EQ(user.lives, 5);
}

TEST_F(Economy, locked_location_ends_hold_the_player_back_except_the_last)
{
    struct Case {
        int won;
        int levelAfter;
    } cases[] = {{40, 40}, {80, 80}, {120, 120}, {39, 40}};
    for (const Case& c : cases) {
        user.level = c.won;
        recordLevelResult(c.won, 10, true, nullptr);
        EXPECT_EQ(user.level, c.levelAfter) << c.won;
    }
}

TEST_F(Economy, a_lost_level_saves_and_runs_the_callback_only)
{
    user.lives = 2;
    bool called = false;
    // The score of 999 must leave no level record, and the lives stay at 2 because only a win
    // gives one back.
    recordLevelResult(5, 999, false, [&] { called = true; });
    EXPECT_TRUE(called);
    EXPECT_EQ(user.lives, 2);
    EXPECT_EQ(findUserLevel(5), nullptr);
}

TEST_F(Economy, chosen_boosters_are_used_when_the_level_starts)
{
    getUserBoosters() = {{7, 2, 30}, {8, 0, 30}, {9, 1, 30}};
    // Booster 7 drops from 2 to 1, the chosen 8 stays at 0 instead of going negative, and 9 is
    // untouched because its flag is false.
    applyChosenBoosters({{"7", true}, {"8", true}, {"9", false}}, nullptr);
    EXPECT_EQ(getUserBoosterCount(7), 1);
    EXPECT_EQ(getUserBoosterCount(8), 0);
    EXPECT_EQ(getUserBoosterCount(9), 1);
    useUserBooster(7, nullptr);
    EXPECT_EQ(getUserBoosterCount(7), 0);
}

TEST_F(Economy, new_booster_records_get_their_validity_and_are_saved_complete)
{
    struct Case {
        int id;
        int days;
    } cases[] = {{7, 30}, {4, -1}, {29, 15}, {50, 0}, {51, 0}, {11, 30}};
    for (const Case& c : cases) {
        addUserBooster(c.id, 2);
        // A new record is appended at the end, which is what lets the next line read its validity
        // through back(). The check is fatal so that another booster's days are never compared.
        ASSERT_EQ(getUserBoosters().back().boosterId, c.id);
        EXPECT_EQ(getUserBoosters().back().days, c.days) << c.id;
        EXPECT_EQ(getUserBoosterCount(c.id), 2) << c.id;
    }
    addUserBooster(7, 1);
    // A booster already owned gets its count raised: 2 + 1 = 3. Id 1007 answers with the same
    // count as booster 7.
    EXPECT_EQ(getUserBoosterCount(7), 3);
    EXPECT_EQ(getUserBoosterCount(1007), 3);
    // Booster 29 saved the record when it was added: the stored text holds its two pieces.
    clearLevelRecords();
    // With the records cleared and the store object dropped, the count found after load() can only
    // come from the saved data.
    engine::UserDefault::destroyInstance();
    ASSERT_TRUE(user.load());
    EXPECT_EQ(getUserBoosterCount(29), 2);
}

// A stored count may be as high as a 32-bit count goes: a pack bought on top of it keeps the
// count there instead of taking it past its range.
TEST_F(Economy, a_pack_bought_on_a_full_booster_count_keeps_it_full)
{
    constexpr std::int32_t kFull = std::numeric_limits<std::int32_t>::max();
    getUserBoosters() = {{50, kFull, 0}, {5, kFull - 1, 30}};
    // The pack adds 2 to each of boosters 50, 5 and 51. Booster 5 has room for just one more and
    // stops at the limit, while 51, not owned before, simply gets its 2.
    grantBoosterPack(100);
    EXPECT_EQ(getUserBoosterCount(50), kFull);
    EXPECT_EQ(getUserBoosterCount(5), kFull);
    EXPECT_EQ(getUserBoosterCount(51), 2);
}

TEST_F(Economy, the_booster_catalogue_reads_its_records_and_sorts_them)
{
    const std::string text = R"({"boosters": {
        "a": {"id": "1", "name": "a", "type": "booster", "image": "a", "count": "1", "discount": 10, "need": 5},
        "b": {"id": "2", "name": "b", "type": "booster", "image": "b", "count": "2", "slot": 2, "need": 1},
        "c": {"id": "3", "name": "c", "type": "amulet", "image": "c", "count": "3", "hidden": 0, "max": 3, "price": "40"}
    }})";
    ASSERT_TRUE(GameConfig::loadConfigurationText(text, "catalogue"));
    const auto& boosters = BoosterCatalog::getInstance()->getBoosters();
    ASSERT_EQ(boosters.size(), 3u);
    // The record with a discount sorts first, at -1000 plus its need of 5; the one with slot 2
    // sorts last, at 100002, although its need is lower. The record with neither lies between
    // them.
    EXPECT_EQ(boosters[0]->order, -995);
    EXPECT_EQ(boosters[1]->id, "3");
    // The key is present with the value 0, and the record still counts as hidden.
    EXPECT_TRUE(boosters[1]->hidden);
    EXPECT_EQ(boosters[1]->price, 40);
    EXPECT_EQ(boosters[2]->order, 100002);
}

TEST_F(Economy, the_booster_catalogue_finds_records_by_id_name_and_unlock_level)
{
    rapidjson::Document boosters;
    boosters.Parse(R"({
        "x": {"id": "4", "name": "hammer", "type": "booster", "image": "h", "count": "1", "need": 9},
        "y": {"id": "12", "name": "bomb", "type": "booster", "image": "b", "count": "1", "need": 9},
        "z": {"id": "5", "name": "hammer", "type": "booster", "image": "g", "count": "1", "need": 3}
    })");
    BoosterCatalog* catalogue = BoosterCatalog::getInstance();
    // The lookups in the table below keep pointers into these records, so the catalogue must not
    // be loaded again until they have been checked.
    ASSERT_TRUE(catalogue->load(boosters));
    const struct {
        const char* lookup;
        const Booster* found;
        const char* expectedId;  // nullptr: none
    } cases[] = {
        {"id 12", catalogue->getBoosterById("12"), "12"},
        {"id booster_12", catalogue->getBoosterById("booster_12"), "12"},
        {"id booster_1", catalogue->getBoosterById("booster_1"), nullptr},
        {"id booster_", catalogue->getBoosterById("booster_"), nullptr},
        {"name hammer", catalogue->getBoosterByName("hammer"), "5"},  // sorted by need: 5 first
        {"name none", catalogue->getBoosterByName("saw"), nullptr},
        {"need 9", catalogue->getBoosterByNeed(9), "4"},
        {"need 1", catalogue->getBoosterByNeed(1), nullptr},
    };
    for (const auto& c : cases) {
        // A null expected id marks a lookup that must find nothing. "booster_1" is such a case:
        // ids are compared whole, so it does not match 12.
        if (c.expectedId == nullptr) {
            EXPECT_EQ(c.found, nullptr) << c.lookup;
        } else {
            ASSERT_NE(c.found, nullptr) << c.lookup;
            EXPECT_EQ(c.found->id, c.expectedId) << c.lookup;
        }
    }

    rapidjson::Document bad;
    bad.Parse(R"({"x": {"id": 4}})");
    // The id is a number instead of text, and the other required fields are absent.
    EXPECT_FALSE(catalogue->load(bad));
    EXPECT_EQ(catalogue->getBoosters().size(), 3u) << "a refused catalogue leaves the records in use";
}

TEST_F(Economy, a_bad_configuration_is_refused_and_the_previous_one_stays)
{
    // The texts cover a wrong type for a value or section, a booster id that is a number or
    // absent, an empty "new_game", broken syntax and a top level that is not an object.
    const std::string cases[] = {
        R"({"var1": "3"})",
        R"({"location": []})",
        R"({"boosters": {"x": {"id": 7, "name": "n", "type": "t", "image": "i", "count": "1"}}})",
        R"({"boosters": {"x": {"name": "n", "type": "t", "image": "i", "count": "1"}}})",
        R"({"new_game": {}})",
        "{var1",
        "[]",
    };
    for (const std::string& text : cases) {
        // Emptied for each text, so that exactly one log line naming the file can be required
        // every time.
        folder.logLines.clear();
        EXPECT_FALSE(GameConfig::loadConfigurationText(text, "bad.json")) << text;
        EXPECT_EQ(folder.linesMentioning("bad.json"), 1) << text;
        EXPECT_EQ(GameConfig::var1(), 3) << text;
        EXPECT_NE(BoosterCatalog::getInstance()->getBoosterById("7"), nullptr) << text;
    }
    // The content is the valid configuration from above, so the refusal is due to the file not
    // being enciphered.
    folder.writePlain("plain.json", kConfiguration);
    EXPECT_FALSE(GameConfig::loadConfiguration("plain.json"));
    folder.writeEnciphered(GameConfig::kFileName, R"({"var1": 8})");
    EXPECT_TRUE(GameConfig::loadConfiguration(GameConfig::kFileName));
    EXPECT_EQ(GameConfig::var1(), 8);
}

TEST_F(Economy, level_configuration_answers_from_the_document)
{
    const std::string text = R"({
        "all_levels": {"5": {"type": "clear", "scoreTargets": ["1500", "3000", "x"]}},
        "location": {
            "a": {"id": 1, "from": 1, "to": 40, "lock": 1},
            "b": {"id": 2, "from": 30, "to": 80, "lock": 0},
            "c": {"id": 3, "from": 81, "to": 60, "lock": 1}
        }})";
    ASSERT_TRUE(GameConfig::loadConfigurationText(text, "levels"));
    LevelConfig* config = LevelConfig::getInstance();
    EXPECT_EQ(config->getLevelType(5), "clear");
    EXPECT_EQ(config->getLevelType(6), "");
    // The third target, "x", is not a number and is read as 0 instead of shortening the list.
    EXPECT_EQ(config->getScoreTargets(5), (std::vector<std::int64_t>{1500, 3000, 0}));
    EXPECT_TRUE(config->getScoreTargets(6).empty());
    // Level 35 lies both in 1 to 40 and in 30 to 80.
    EXPECT_EQ(config->getLocationIdForLevel(35), 1) << "the first overlapping location wins";
    EXPECT_EQ(config->getLocationIdForLevel(50), 2);
    EXPECT_EQ(config->getLocationIdForLevel(500), 0);
    EXPECT_EQ(config->getLocationIdByEnd(80), 2);
    EXPECT_EQ(config->getLocationIdByEnd(81), 0);
    // Only 40 remains: location 2 is not locked, and the last location is left out even though its
    // lock is set.
    EXPECT_EQ(config->getLockedLocationEnds(), std::vector<int>{40});
    // The last location ends at 60, and that is the answer even though location 2 reaches 80.
    EXPECT_EQ(config->getMaxLevel(), 60) << "the last location sets the maximum";
    ASSERT_TRUE(GameConfig::loadConfigurationText(
        R"({"location": {"a": {"id": 1, "from": 1, "to": 40, "lock": 1}}})", "one"));
    // The pointer obtained before the reload is still used and answers from the new document. Its
    // only location is also the last, so its lock does not count.
    EXPECT_TRUE(config->getLockedLocationEnds().empty());
}

}  // namespace
