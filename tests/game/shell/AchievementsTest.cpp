// Achievement records and their manager: definitions, progress rules, the statistics reaching
// the records, and the progress text saved in and restored from the player record.

#include "shell/Achievements.h"

#include "shell/AchievementCrystals.h"
#include "shell/AchievementLocation.h"
#include "shell/AchievementPassage.h"
#include "shell/GameConfig.h"
#include "shell/PlayerRecords.h"
#include "shell/SaveCipher.h"
#include "shell/User.h"
#include "base/base64.h"
#include "game/shell/ShellTestSupport.h"
#include "storage/UserDefault.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
namespace achievements_test {

using game::Achievement;
using game::Achievements;

// Two locations (levels 1-3 and 4-6), six levels with three score targets, and the booster
// catalogue names the statistics go by.
const char* kConfiguration = R"({
    "location": {"first": {"id": 1, "from": 1, "to": 3}, "second": {"id": 2, "from": 4, "to": 6}},
    "all_levels": {
        "1": {"type": "move", "scoreTargets": ["100", "200", "300"]},
        "2": {"type": "clear", "scoreTargets": ["100", "200", "300"]},
        "3": {"type": "clear", "scoreTargets": ["100", "200", "300"]},
        "4": {"type": "time", "scoreTargets": ["100", "200", "300"]},
        "5": {"type": "move", "scoreTargets": ["100", "200", "300"]},
        "6": {"type": "move", "scoreTargets": ["100", "200", "300"]}
    },
    "boosters": {
        "strike": {"id": "1", "name": "Lightning Strike", "type": "booster", "image": "a.png", "count": "1"},
        "cube": {"id": "5", "name": "Rainbow Burst", "type": "booster", "image": "b.png", "count": "1"}
    }
})";

// One record of every kind the statistics move.
const char* kDefinitions = R"({
    "1001": {"type": 1, "location": 1, "boosterId": 5, "boosterCount": 1},
    "1002": {"type": 1, "location": 2},
    "1003": {"type": 1, "location": 3},
    "1011": {"type": 2, "color": "red", "crystals": 5},
    "1021": {"type": 3, "useCrystals": [1, 2], "useCount": 6},
    "1022": {"type": 3, "useCrystals": [], "useCount": 100},
    "1023": {"type": 3, "useCrystals": [4], "useCount": 2},
    "1031": {"type": 4, "mix": "SUPER 4_4", "mixCount": 10},
    "1032": {"type": 4, "mix": "SUPER 4_4", "mixCount": 10},
    "1041": {"type": 5, "levels": 10},
    "1043": {"type": 5, "stars": 1, "levels": 20},
    "1044": {"type": 5, "levelType": "clear", "levels": 15},
    "1047": {"type": 5, "levelType": "bonus", "levels": 5},
    "1051": {"type": 6, "useBooster": 5, "useCount": 10},
    "1052": {"type": 6, "useBooster": 1, "useCount": 10},
    "1061": {"type": 7, "action": "like", "count": 1},
    "1062": {"type": 7, "action": "gifts_lifes", "count": 10},
    "1063": {"type": 7, "action": "collect", "kind": "artifacts", "count": 5}
})";

// Points the defaults store at a temporary folder and resets the state that the achievement code
// shares between tests: the configuration, the player, the level records and the owned boosters.
// Tests get their manager from manager(), which also installs it globally, so counts reported
// through PlayStatistics::current() end up in that manager.
class AchievementsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::setenv("XDG_DATA_HOME", (folder.temp / "data").c_str(), 1);
        // Dropped after the variable is set, so that the next instance is created with the
        // temporary folder in place and holds no values from an earlier test.
        engine::UserDefault::destroyInstance();
        // Must precede any loadDefinitions() call: the two locations here decide which location
        // records are kept, and the score targets decide how many stars a score earns.
        ASSERT_TRUE(game::GameConfig::loadConfigurationText(kConfiguration, "configuration"));
        user.resetToConstruction();
        game::clearLevelRecords();
        game::getUserBoosters().clear();
    }
    void TearDown() override
    {
        // The manager was a local of the test body and is already destroyed here, so both hooks
        // are cleared before another test can reach it through them.
        game::AchievementList::install(nullptr);
        game::PlayStatistics::install(nullptr);
        engine::UserDefault::destroyInstance();
        ::unsetenv("XDG_DATA_HOME");
    }

    /// A fresh manager holding `definitions`, installed as the game's list and statistics.
    std::unique_ptr<Achievements> manager(const char* definitions = kDefinitions)
    {
        // install() gets a plain pointer while the returned unique_ptr is the owner, so the caller
        // must keep the result in a variable for as long as events are reported. A further call
        // replaces the installed manager with one whose records start at zero. The check is an
        // EXPECT because ASSERT cannot be used in a function that returns a value.
        auto made = std::make_unique<Achievements>();
        EXPECT_TRUE(made->loadDefinitions(definitions));
        game::AchievementList::install(made.get());
        game::PlayStatistics::install(made.get());
        return made;
    }

    shelltest::ResourceFolder folder;
    // One object for the whole process, which is why SetUp resets it instead of creating a new
    // one.
    game::User& user = *game::User::getInstance();
};

std::vector<int> ids(const std::vector<Achievement*>& records)
{
    // Keeps the order of the list, since the tests compare the order as well as the ids.
    std::vector<int> out;
    for (const Achievement* record : records) out.push_back(record->getId());
    return out;
}

/// "rank/progress" of a record.
std::string state(const Achievements& achievements, int id)
{
    // A missing record becomes the text "none", so a comparison fails with a readable message
    // instead of dereferencing null.
    const Achievement* record = achievements.find(id);
    return record == nullptr ? "none" : std::to_string(record->getRank()) + "/" + std::to_string(record->getProgress());
}

TEST_F(AchievementsTest, definitions_build_one_record_per_known_type_in_id_order_with_1031_first)
{
    // The ids are deliberately out of order in the text. Sorting is by number, not by text: 5
    // comes before 40, although "40" sorts before "5" as a string.
    Achievements achievements;
    EXPECT_TRUE(achievements.loadDefinitions(R"({
        "5": {"type": 2, "color": "blue", "crystals": 3, "mix": "SUPER T_T", "mixCount": 7},
        "1031": {"type": 7, "action": "group"},
        "2": {"type": 6},
        "40": {"type": 5, "stars": 1, "levels": 9},
        "41": {"type": 8, "levels": 9},
        "9": {"type": 1, "location": 2},
        "10": {"type": 1, "location": 3}})"));
    // Location records 9 and 10 are absent here because type 1 goes to getLocations(), not to this
    // list.
    EXPECT_EQ(ids(achievements.getList()), (std::vector<int>{1031, 2, 5, 40}));
    ASSERT_EQ(achievements.getLocations().size(), 1u) << "location 3 lies beyond the map's last location";
    EXPECT_EQ(achievements.getLocations()[0]->getId(), 9);
    EXPECT_EQ(achievements.find(41), nullptr) << "type 8 defines nothing";
    // Record 5 carries two goal pairs, "crystals" with 3 and "mixCount" with 7; the goal ends up
    // as 7, so they are neither added nor settled by the first.
    EXPECT_EQ(achievements.find(5)->getGoal(), 7) << "the last pair present sets the goal";
    EXPECT_EQ(achievements.find(1031)->getGoal(), 1) << "\"count\" defaults to 1";
    EXPECT_EQ(achievements.find(2)->getGoal(), 0) << "a booster record without \"useBooster\"";
    // static_cast checks nothing at run time; it holds here because definition 40 has type 5, the
    // passage type.
    EXPECT_EQ(static_cast<game::AchievementPassage*>(achievements.find(40))->getStars(), 1);
}

TEST_F(AchievementsTest, bad_definitions_are_refused_or_skipped_alone)
{
    // The same manager takes all three texts. The first is cut off and the second is an array
    // instead of an object, and each of them logs one parse error.
    Achievements achievements;
    EXPECT_FALSE(achievements.loadDefinitions("{\"1\": "));
    EXPECT_FALSE(achievements.loadDefinitions("[1, 2]"));
    EXPECT_EQ(folder.linesMentioning("json parse error"), 2);
    // False here means that something was wrong, not that nothing was loaded. Record 1 lacks its
    // "crystals" count and record 2 has its type as text, so both are skipped with a log line
    // each, while the two definitions of 3 are accepted and the goal becomes 4.
    EXPECT_FALSE(achievements.loadDefinitions(R"({
        "1": {"type": 2, "color": "red"},
        "2": {"type": "5", "levels": 3},
        "3": {"type": 5, "levels": 3},
        "3": {"type": 5, "levels": 4}})"));
    EXPECT_EQ(ids(achievements.getList()), (std::vector<int>{3})) << "a later definition of an id replaces the earlier";
    EXPECT_EQ(achievements.find(3)->getGoal(), 4);
    EXPECT_EQ(folder.linesMentioning("is skipped"), 2);
}

TEST_F(AchievementsTest, progress_rises_to_the_goal_and_never_falls)
{
    Achievements achievements;
    ASSERT_TRUE(achievements.loadDefinitions(R"({"7": {"type": 5, "levels": 3}})"));
    // The steps below run on this one record, so each expected value depends on the steps before
    // it.
    Achievement& record = *achievements.find(7);
    const struct {
        int value;
        const char* expected;  // rank/progress
        // With goal 3, the value 2 is stored, the lower 1 is ignored, and 5 is cut to 3 and raises
        // the rank to 1. After that 10 changes nothing, because the record is already complete.
        bool changed;
    } steps[] = {{0, "0/0", false}, {2, "0/2", true}, {1, "0/2", false}, {5, "1/3", true}, {10, "1/3", false}};
    for (const auto& step : steps) {
        // Cleared before each step so that the flag tells only whether this one setProgress() call
        // changed the record.
        record.setChanged(false);
        record.setProgress(step.value);
        EXPECT_EQ(state(achievements, 7), step.expected) << step.value;
        EXPECT_EQ(record.isChanged(), step.changed) << step.value;
    }
    EXPECT_TRUE(record.isComplete());
}

TEST_F(AchievementsTest, a_completed_location_saves_the_player_record_once_and_stays_reached)
{
    auto achievements = manager();
    // A location record shows completion by its rank alone; its progress stays 0, hence "1/0".
    achievements->checkLocations(1);
    EXPECT_EQ(state(*achievements, 1001), "1/0");
    EXPECT_EQ(state(*achievements, 1002), "0/0");
    EXPECT_FALSE(engine::UserDefault::getInstance()->getStringForKey("_user_achievements").empty());
    // Overwrites what the first call saved, so that a second save would be visible as new text
    // under the key.
    engine::UserDefault::getInstance()->setStringForKey("_user_achievements", "");
    achievements->checkLocations(1);
    EXPECT_TRUE(engine::UserDefault::getInstance()->getStringForKey("_user_achievements").empty())
        << "nothing new was reached, nothing saved";
    achievements->checkLocations(2);
    EXPECT_EQ(state(*achievements, 1002), "1/0");
}

TEST_F(AchievementsTest, saved_progress_restores_rank_and_progress_by_id)
{
    auto achievements = manager();
    // Restoring matches elements to records by id, so the definitions have to be loaded first.
    // Elements 1003 and 77 have no record; they are passed over and the call still succeeds.
    EXPECT_TRUE(achievements->loadUserProgress(R"({"user_achievements": [
        {"achievement_id": 1023, "rank": 0, "progress": 2},
        {"achievement_id": 1041, "rank": 1, "progress": 4},
        {"achievement_id": 1011, "rank": 0, "progress": 3},
        {"achievement_id": 1047, "rank": 0, "progress": 2},
        {"achievement_id": 1062, "rank": 0, "progress": 7},
        {"achievement_id": 1003, "rank": 1, "progress": 0},
        {"achievement_id": 77, "rank": 1, "progress": 9}]})"));
    // The saved rank is 0, but progress 2 meets the goal of 2, so the rank is raised to 1 while
    // loading.
    EXPECT_EQ(state(*achievements, 1023), "1/2") << "progress at the goal reaches the record";
    EXPECT_EQ(state(*achievements, 1041), "1/0") << "a record restored as reached keeps progress 0";
    EXPECT_EQ(state(*achievements, 1011), "0/3");
    // Bonus levels and gifted lives are restored into the running statistics too, so that later
    // counting continues from 2 and 7 rather than from zero.
    EXPECT_EQ(achievements->statistics().levelsByType["bonus"], 2);
    EXPECT_EQ(achievements->statistics().giftedLives, 7);
    EXPECT_EQ(state(*achievements, 1003), "none") << "location 3 is not on the map";
}

TEST_F(AchievementsTest, a_damaged_progress_text_restores_what_is_readable)
{
    // Each case is refused as a whole by the return value, yet its complete and correctly typed
    // elements are still applied. In the second case a text "progress", a missing "rank" and a
    // bare 7 are dropped, and the valid last element still gives 1062 its 5.
    const struct {
        const char* name;
        const char* text;
        std::vector<std::string> expected;  // records 1011, 1044, 1062
    } cases[] = {
        {"cut off after two elements", R"({"user_achievements": [
            {"achievement_id": 1011, "rank": 0, "progress": 3},
            {"achievement_id": 1044, "rank": 0, "progress": 4},
            {"achievement_id": 1062, "rank": 0, "prog)",
         {"0/3", "0/4", "0/0"}},
        {"mistyped and incomplete elements", R"({"user_achievements": [
            {"achievement_id": 1011, "rank": 0, "progress": "3"},
            {"achievement_id": 1044, "progress": 4},
            7,
            {"achievement_id": 1062, "rank": 0, "progress": 5}]})",
         {"0/0", "0/0", "0/5"}},
        {"not JSON", "\x01\x02 garbage", {"0/0", "0/0", "0/0"}},
        {"records not an array", R"({"user_achievements": {"achievement_id": 1011, "rank": 0}})",
         {"0/0", "0/0", "0/0"}},
    };
    for (const auto& c : cases) {
        // A fresh manager for each case, so progress restored by one text cannot show up in the
        // next.
        auto achievements = manager();
        EXPECT_FALSE(achievements->loadUserProgress(c.text)) << c.name;
        EXPECT_EQ((std::vector<std::string>{state(*achievements, 1011), state(*achievements, 1044),
                                            state(*achievements, 1062)}),
                  c.expected)
            << c.name;
    }
    auto achievements = manager();
    EXPECT_FALSE(achievements->loadUserProgress("{\"user_achievements\": " + std::string(200000, '[')))
        << "deep nesting is refused, not followed down the stack";
    EXPECT_FALSE(achievements->loadDefinitions(std::string(200000, '{')));
    // A null or absent list means there is no progress to restore, which counts as success, unlike
    // the object in the case table.
    EXPECT_TRUE(achievements->loadUserProgress(R"({"user_achievements": null})"));
    EXPECT_TRUE(achievements->loadUserProgress("{}"));
}

TEST_F(AchievementsTest, the_progress_text_lists_every_record_by_id_indented_by_four_spaces)
{
    Achievements empty;
    EXPECT_EQ(empty.saveUserProgress(), "{\n    \"user_achievements\": []\n}");
    Achievements achievements;
    ASSERT_TRUE(achievements.loadDefinitions(R"({"9": {"type": 5, "levels": 30}, "3": {"type": 7, "action": "group"}})"));
    // Record 3 comes before 9 although the text defines 9 first. The 1 in record 9 was never set
    // by the test: saving first passes the player's level, 1 after the reset, to the records and
    // then writes them.
    EXPECT_EQ(achievements.saveUserProgress(),
              "{\n    \"user_achievements\": [\n"
              "        {\n            \"achievement_id\": 3,\n            \"rank\": 0,\n            \"progress\": 0\n        },\n"
              "        {\n            \"achievement_id\": 9,\n            \"rank\": 0,\n            \"progress\": 1\n        }\n"
              "    ]\n}")
        << "saving brings level 1 reached into the passage record";
}

TEST_F(AchievementsTest, statistics_reach_the_records_once_when_the_progress_is_saved)
{
    auto achievements = manager();
    user.level = 5;
    // All levels have the targets 100, 200 and 300, and a star is earned by reaching its target:
    // 300 gives three, 299 only two.
    game::recordLevelScore(1, 300);  // three stars
    game::recordLevelScore(2, 150);  // one star, a "clear" level
    game::recordLevelScore(3, 50);   // none
    game::recordLevelScore(4, 299);  // two stars, one point short of the third
    achievements->checkLocations(1);
    game::PlayStatistics& counted = game::PlayStatistics::current();
    // The first argument is the kind and the second the colour. All six balls have colour 4, which
    // record 1011 counts as red; kinds 1, 2 and 2 make the three line balls of record 1021. The
    // ball of colour 7 after the loop adds nothing to 1011.
    for (int kind : {1, 2, 2, 4, 5, 0}) counted.ballDestroyed(kind, 4);
    counted.ballDestroyed(0, 7);
    // The game reports the name with a plus sign while the definitions spell it "SUPER 4_4"; the
    // two forms have to match for record 1031 to count.
    counted.combinationMade("SUPER 4+4");
    counted.combinationMade("SUPER 4+4");
    counted.boosterUsed("Lightning Strike");
    achievements->statistics().levelsByType["bonus"] = 1;

    const struct {
        int id;
        const char* expected;
    } rows[] = {
        {1011, "1/5"},    // six red balls, goal 5
        {1021, "0/3"},    // three line balls
        {1022, "0/3"},    // names no kind: takes the count of the record before it
        {1023, "0/1"},    // one colour cube
        {1031, "0/2"},    // two "SUPER 4+4", all to the first record of that name
        {1032, "0/0"},
        {1041, "0/5"},    // levels reached
        {1043, "0/1"},    // three-star levels: level 1 only, not the two-star level 4
        {1044, "0/1"},    // "clear" levels with a star
        {1047, "0/1"},    // bonus levels
        {1051, "0/1"},    // booster 5 counts colour cubes
        {1052, "0/1"},    // Lightning Strike is booster 1
        {1063, "0/1"},    // locations reached
    };
    // The counts made above reach the records in this call, so the rows are compared only after
    // it.
    achievements->saveUserProgress();
    for (const auto& row : rows) EXPECT_EQ(state(*achievements, row.id), row.expected) << row.id;

    // A second save within the same level counts nothing again; new counts add up.
    counted.ballDestroyed(1, 3);
    counted.boosterUsed("Lightning Strike");
    achievements->saveUserProgress();
    // Only the new ball is added: 3 + 1 = 4. Applying the whole level tally again would give 7.
    EXPECT_EQ(state(*achievements, 1021), "0/4");
    EXPECT_EQ(state(*achievements, 1031), "0/2");
    EXPECT_EQ(state(*achievements, 1052), "0/2");
    EXPECT_EQ(state(*achievements, 1051), "0/1");

    // The next level's tally starts afresh.
    achievements->clearLevelCounts();
    counted.boosterUsed("Lightning Strike");
    achievements->saveUserProgress();
    // Clearing the tally leaves the record alone: its 2 from the previous level plus 1 from the
    // new tally make 3.
    EXPECT_EQ(state(*achievements, 1052), "0/3");
}

TEST_F(AchievementsTest, loading_applies_the_statistics_only_while_a_like_record_is_open)
{
    for (const bool withLike : {false, true}) {
        // Both variants share record 2, and only the second adds an unfinished "like" record. The
        // text "{}" restores nothing, so a progress of 1 can only come from the ball counted
        // before loading.
        auto achievements = manager(withLike ? R"({"1": {"type": 7, "action": "like"}, "2": {"type": 3, "useCrystals": [3], "useCount": 9}})"
                                             : R"({"2": {"type": 3, "useCrystals": [3], "useCount": 9}})");
        game::PlayStatistics::current().ballDestroyed(3, 1);
        achievements->loadUserProgress("{}");
        EXPECT_EQ(state(*achievements, 2), withLike ? "0/1" : "0/0") << withLike;
    }
}

// Stores `text` enciphered as the player record's achievement text.
void storeAchievements(const std::string& text)
{
    // Follows the form the player record is read in: encipher first, then base64, so that the
    // stored string is plain text.
    const std::string form = game::SaveCipher::encipher(text);
    char* encoded = nullptr;
    engine::base64Encode(reinterpret_cast<const unsigned char*>(form.data()), static_cast<unsigned>(form.size()), &encoded);
    engine::UserDefault::getInstance()->setStringForKey("_user_achievements", encoded);
    // The length kept beside the text is that of the enciphered bytes before base64, not that of
    // the longer encoded string.
    engine::UserDefault::getInstance()->setIntegerForKey("len4", static_cast<int>(form.size()));
    // base64Encode() allocates the buffer and leaves it to the caller, who must release it with
    // free().
    std::free(encoded);
}

TEST_F(AchievementsTest, the_player_record_keeps_the_progress_across_a_restart)
{
    folder.writePlain(game::User::kDefaultsFile, R"({
        "user": {"user_id": "", "level": "1", "life": 5, "max_life": "5", "life_time": "0",
                 "hero": "0", "register": "", "my_time": 0},
        "levels": [], "playedLevels": [], "user_boosters": [],
        "user_achievements": [{"achievement_id": 1062, "rank": 0, "progress": 2}]})");
    {
        // The manager has to be installed before the player is loaded, because load() passes the
        // saved achievements to the installed list. The block ends its life before the restart is
        // played through.
        auto first = manager();
        ASSERT_TRUE(user.load()) << "a first run";
        EXPECT_EQ(state(*first, 1062), "0/2") << "the defaults file's progress";
        // Four red balls bring record 1011 to 4 of 5. As they are also of kind 4, they take record
        // 1023 past its goal of 2; it is reached, so it comes back as "1/0" after loading.
        for (int i = 0; i < 4; ++i) game::PlayStatistics::current().ballDestroyed(4, 4);
        ASSERT_TRUE(user.save());
    }
    // The new manager begins with empty records, so whatever they show after load() comes from the
    // saved text.
    auto restarted = manager();
    user.resetToConstruction();
    ASSERT_TRUE(user.load());
    EXPECT_EQ(state(*restarted, 1011), "0/4");
    EXPECT_EQ(state(*restarted, 1023), "1/0");
    EXPECT_EQ(state(*restarted, 1062), "0/2");

    // The text breaks off inside the second element. The 3 differs from the 4 saved earlier, so
    // the check below can tell which text was read.
    storeAchievements(R"({"user_achievements": [{"achievement_id": 1011, "rank": 0, "progress": 3}, {"achievem)");
    auto damaged = manager();
    EXPECT_FALSE(user.load());
    EXPECT_EQ(state(*damaged, 1011), "0/3") << "the readable element";
    EXPECT_EQ(folder.linesMentioning("_user_achievements is damaged"), 1);
}

}  // namespace achievements_test
}  // namespace
