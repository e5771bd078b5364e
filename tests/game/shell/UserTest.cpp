#include "shell/User.h"

#include "base/Clock.h"
#include "base/RunFailures.h"
#include "base/base64.h"
#include "shell/AchievementList.h"
#include "shell/Economy.h"
#include "shell/GameConfig.h"
#include "shell/PlayerRecords.h"
#include "shell/SaveCipher.h"
#include "game/shell/ShellTestSupport.h"
#include "storage/DamagedCopies.h"
#include "storage/UserDefault.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <utility>
#include <vector>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <iterator>
#include <limits>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using game::User;
using engine::UserDefault;

namespace {

constexpr std::int64_t kNow = 1'800'000'000;

const char* kDefaults = R"({
    "user": {"user_id": "", "level": "1", "life": 5, "max_life": "5", "life_time": "0",
             "hero": "0", "register": "", "my_time": 0},
    "levels": [], "playedLevels": [],
    "user_boosters": [{"booster_id": "1", "count": 3, "days": "30"}]
})";

// A player record over a settings store and resource folder in a temporary directory, with the
// calendar clock at kNow. restart() drops everything in memory, as a new process would.
class PlayerRecord : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::setenv("XDG_DATA_HOME", (folder.temp / "data").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (folder.temp / "cache").c_str(), 1);
        UserDefault::destroyInstance();
        folder.writePlain(User::kDefaultsFile, kDefaults);
        game::AchievementList::install(&achievements);
        restart();
    }
    void TearDown() override
    {
        game::AchievementList::install(nullptr);
        UserDefault::destroyInstance();
        ::unsetenv("XDG_DATA_HOME");
        ::unsetenv("XDG_CACHE_HOME");
    }
    void restart()
    {
        UserDefault::destroyInstance();
        user.resetToConstruction();
        game::clearLevelRecords();
        achievements = game::StoredAchievementList();
    }
    UserDefault* store() { return UserDefault::getInstance(); }

    // A record with progress in every part.
    void makeProgress()
    {
        user.userId = "player-1";
        user.level = 12;
        user.coins = 350;
        user.lives = 3;
        user.lifeTime = kNow - 100;
        user.nextLifeSeconds = 1700;
        user.bonusGotDate = "2027-01-14";
        user.musicEnabled = false;
        user.rateOnce = true;
        game::recordLevelScore(11, 4200);
        game::getUserBoosters().push_back({7, 2, 30});
        ASSERT_TRUE(achievements.loadUserProgress(R"({"progress": [1, 2]})"));
    }

    shelltest::ResourceFolder folder;
    game::StoredAchievementList achievements;  // the achievement text, carried as it is
    engine::ManualClock clock{engine::Clock::TimePoint{},
                              engine::Clock::WallTimePoint{std::chrono::seconds(kNow)}};
    engine::ScopedClock installed{clock};
    User& user = *User::getInstance();
};

TEST_F(PlayerRecord, a_first_run_starts_from_the_defaults_file)
{
    store()->setIntegerForKey("DieTimes", 9);
    EXPECT_TRUE(user.load());
    EXPECT_EQ(user.getDieTimes(), 0);
    EXPECT_EQ(user.coins, 200u) << "a defaults record without \"coin\" gives 200";
    EXPECT_EQ(user.level, 1);
    EXPECT_EQ(user.lives, 5);
    EXPECT_EQ(game::getUserBoosterCount(1), 3);
    EXPECT_TRUE(user.soundEnabled);
    EXPECT_TRUE(user.musicEnabled);
}

TEST_F(PlayerRecord, a_saved_record_comes_back_after_a_restart)
{
    makeProgress();
    ASSERT_TRUE(user.save());
    for (const char* key : {"len1", "len2", "len3", "len4"}) {
        const int length = store()->getIntegerForKey(key);
        EXPECT_GT(length, 0) << key;
        EXPECT_EQ(length % 4, 0) << key;
    }
    EXPECT_GT(store()->getStringForKey("_user").size(),
              static_cast<std::size_t>(store()->getIntegerForKey("len1")));
    restart();
    EXPECT_TRUE(user.load());
    EXPECT_EQ(user.userId, "player-1");
    EXPECT_EQ(user.level, 12);
    EXPECT_EQ(user.coins, 350u);
    EXPECT_EQ(user.lives, 3);
    EXPECT_EQ(user.lifeTime, kNow - 100);
    EXPECT_EQ(user.nextLifeSeconds, 1700u);
    EXPECT_EQ(user.bonusGotDate, "2027-01-14");
    EXPECT_FALSE(user.musicEnabled);
    EXPECT_TRUE(user.rateOnce);
    ASSERT_NE(game::findUserLevel(11), nullptr);
    EXPECT_EQ(game::findUserLevel(11)->score, 4200);
    EXPECT_EQ(game::getUserBoosterCount(7), 2);
    EXPECT_EQ(achievements.saveUserProgress(), R"({"progress": [1, 2]})");
}

// Stores an enciphered form as the "_levels" record, with its length unless told otherwise.
void storeLevels(UserDefault* store, const std::string& form, bool withLength = true)
{
    char* text = nullptr;
    engine::base64Encode(reinterpret_cast<const unsigned char*>(form.data()),
                         static_cast<unsigned>(form.size()), &text);
    store->setStringForKey("_levels", text);
    std::free(text);
    if (withLength) {
        store->setIntegerForKey("len2", static_cast<int>(form.size()));
    }
}

TEST_F(PlayerRecord, a_damaged_record_falls_back_alone_and_keeps_the_others)
{
    struct Case {
        const char* name;
        std::function<void(UserDefault*)> damage;
    } cases[] = {
        {"not Base64", [](UserDefault* s) { s->setStringForKey("_levels", "@@@@"); }},
        {"length beyond the bytes", [](UserDefault* s) { s->setIntegerForKey("len2", 4096); }},
        {"length one word short",
         [](UserDefault* s) { s->setIntegerForKey("len2", s->getIntegerForKey("len2") - 4); }},
        {"negative length", [](UserDefault* s) { s->setIntegerForKey("len2", -8); }},
        {"another key", [](UserDefault* s) {
             storeLevels(s, game::SaveCipher::encipher(R"({"levels": []})", "other"), false);
         }},
        {"not JSON", [](UserDefault* s) { storeLevels(s, game::SaveCipher::encipher("{levels")); }},
        {"mistyped member", [](UserDefault* s) {
             storeLevels(s, game::SaveCipher::encipher(R"({"levels": [{"level_id": 3, "score": "1"}]})"));
         }},
    };
    for (const Case& c : cases) {
        restart();
        makeProgress();
        ASSERT_TRUE(user.save());
        c.damage(store());
        restart();
        folder.logLines.clear();
        EXPECT_FALSE(user.load()) << c.name;
        // The refusal, and where the refused text is kept.
        EXPECT_EQ(folder.linesMentioning("_levels"), 2) << c.name;
        EXPECT_EQ(folder.linesMentioning("UserDefault.settings._levels.unreadable"), 1) << c.name;
        EXPECT_EQ(user.level, 12) << c.name;
        EXPECT_EQ(user.coins, 350u) << c.name;
        EXPECT_EQ(game::getUserBoosterCount(7), 2) << c.name;
        EXPECT_EQ(game::findUserLevel(11), nullptr) << c.name << ": levels come from the defaults";
        EXPECT_EQ(achievements.saveUserProgress(), R"({"progress": [1, 2]})") << c.name;
    }
}

TEST_F(PlayerRecord, a_damaged_user_record_keeps_the_saved_levels_and_boosters)
{
    makeProgress();
    ASSERT_TRUE(user.save());
    store()->setStringForKey("_user", "bm90IGEgcmVjb3Jk");
    restart();
    EXPECT_FALSE(user.load());
    EXPECT_EQ(user.level, 12) << "the level after the won level 11";
    ASSERT_NE(game::findUserLevel(11), nullptr);
    EXPECT_EQ(game::getUserBoosterCount(7), 2);
}

// A user text that falls back (damaged or missing) must not lock levels the player has won: the
// level reached comes back from the won levels by the rule of a win, a locked location's end and
// the map's last level holding it.
TEST_F(PlayerRecord, a_user_text_that_falls_back_keeps_the_level_reached_that_the_won_levels_show)
{
    ASSERT_TRUE(game::GameConfig::loadConfigurationText(R"({"location": {
        "a": {"id": 1, "from": 1, "to": 20, "lock": 1},
        "b": {"id": 2, "from": 21, "to": 30, "lock": 1},
        "c": {"id": 3, "from": 31, "to": 40, "lock": 0}}})", "locations"));
    struct Case {
        const char* name;
        std::vector<int> won;
        int reached;
    } cases[] = {
        {"no level won", {}, 1},
        {"the level after the highest won", {11, 3}, 12},
        {"a locked location's end", {20}, 20},
        {"the end of the last locked location", {30}, 31},
        {"the map's last level", {40}, 40},
        {"a won level beyond the map", {5, 300}, 6},
    };
    for (const Case& c : cases) {
        for (const bool missing : {false, true}) {
            restart();
            makeProgress();
            game::clearLevelRecords();
            for (int level : c.won) game::recordLevelScore(level, 100);
            ASSERT_TRUE(user.save());
            if (missing) {
                store()->deleteValueForKey("_user");
            } else {
                store()->setStringForKey("_user", "bm90IGEgcmVjb3Jk");
            }
            restart();
            EXPECT_FALSE(user.load());
            EXPECT_EQ(user.level, c.reached) << c.name << (missing ? ", user text missing" : ", user text damaged");
        }
    }
}

// A part of the record missing beside the others (its line lost from the settings file) is damage
// like an unreadable one: it takes its part of the defaults, said in the log, and the others stay.
TEST_F(PlayerRecord, a_part_missing_beside_the_others_takes_its_defaults_and_is_logged)
{
    for (const char* part : {"_levels", "_user_boosters", "_user_achievements"}) {
        restart();
        makeProgress();
        ASSERT_TRUE(user.save());
        store()->deleteValueForKey(part);
        restart();
        folder.logLines.clear();
        EXPECT_FALSE(user.load()) << part;
        EXPECT_EQ(folder.linesMentioning(std::string(part) + " is missing"), 1) << part;
        const std::string missing = part;
        EXPECT_EQ(game::getUserBoosterCount(1), missing == "_user_boosters" ? 3 : 0) << part << ": the defaults' boosters";
        EXPECT_EQ(game::getUserBoosterCount(7), missing == "_user_boosters" ? 0 : 2) << part;
        EXPECT_EQ(game::findUserLevel(11) != nullptr, missing != "_levels") << part;
        EXPECT_EQ(user.level, 12) << part;
        EXPECT_EQ(user.coins, 350u) << part;
    }
}

// The settings file on disk, with the store closed so that it is read again on next use.
std::string closedSettingsFile()
{
    UserDefault::destroyInstance();
    std::ifstream file(UserDefault::getSettingsFilePath(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void writeSettingsFile(const std::string& text)
{
    std::ofstream(UserDefault::getSettingsFilePath(), std::ios::binary | std::ios::trunc) << text;
}

// A damaged line in the settings file loses that setting alone: when it was the user text, the
// levels, boosters and achievements the store kept are the player's still, not a new player's.
TEST_F(PlayerRecord, a_user_record_lost_from_a_damaged_settings_file_keeps_the_other_records)
{
    makeProgress();
    ASSERT_TRUE(user.save());
    std::string text = closedSettingsFile();
    const std::size_t line = text.find("\nstring _user ");
    ASSERT_NE(line, std::string::npos);
    text[line + 1] = '?';  // the type of the user text's line is no longer readable
    writeSettingsFile(text);
    restart();
    EXPECT_FALSE(user.load()) << "the user text fell back";
    EXPECT_EQ(user.coins, 200u) << "the user text of the defaults";
    ASSERT_NE(game::findUserLevel(11), nullptr);
    EXPECT_EQ(game::findUserLevel(11)->score, 4200);
    EXPECT_EQ(game::getUserBoosterCount(7), 2);
    EXPECT_EQ(achievements.saveUserProgress(), R"({"progress": [1, 2]})");
    ASSERT_TRUE(user.save());
    restart();
    user.load();
    ASSERT_NE(game::findUserLevel(11), nullptr) << "the levels are saved again";
}

// The settings file keeps the record's texts before their lengths: cut short after the texts, it
// loses only the lengths, and each text, whole, still reads by the length of its own bytes.
TEST_F(PlayerRecord, a_settings_file_cut_short_after_the_record_texts_keeps_the_record)
{
    makeProgress();
    ASSERT_TRUE(user.save());
    const std::string text = closedSettingsFile();
    const std::size_t lengths = text.find("\nint len1 ");
    ASSERT_NE(lengths, std::string::npos);
    writeSettingsFile(text.substr(0, lengths + 1));
    restart();
    EXPECT_TRUE(user.load());
    EXPECT_EQ(user.level, 12);
    EXPECT_EQ(user.coins, 350u);
    ASSERT_NE(game::findUserLevel(11), nullptr);
    EXPECT_EQ(game::getUserBoosterCount(7), 2);
    EXPECT_EQ(achievements.saveUserProgress(), R"({"progress": [1, 2]})");
}

// Stores `json` as the enciphered record `key` with its length under `lengthKey`.
void storeRecord(UserDefault* store, const char* key, const char* lengthKey, const std::string& json)
{
    const std::string form = game::SaveCipher::encipher(json);
    char* text = nullptr;
    engine::base64Encode(reinterpret_cast<const unsigned char*>(form.data()), static_cast<unsigned>(form.size()), &text);
    store->setStringForKey(key, text);
    std::free(text);
    store->setIntegerForKey(lengthKey, static_cast<int>(form.size()));
}

// Stores `json` as the enciphered "_user" record with its length.
void storeUser(UserDefault* store, const std::string& json) { storeRecord(store, "_user", "len1", json); }

// The game never stores fewer than no pieces of a booster: a negative count is damage, and taken
// as it stands it hid the booster's buy button and let Play use the booster without ever taking
// one. The record is refused like any damaged one: the defaults apply and its text is kept aside.
TEST_F(PlayerRecord, a_stored_booster_count_below_zero_is_refused)
{
    makeProgress();
    ASSERT_TRUE(user.save());
    storeRecord(store(), "_user_boosters", "len3",
                R"({"user_boosters": [{"booster_id": "7", "count": 2, "days": "30"},
                                      {"booster_id": "5", "count": -4, "days": "30"}]})");
    restart();
    folder.logLines.clear();
    EXPECT_FALSE(user.load());
    EXPECT_EQ(game::getUserBoosterCount(5), 0);
    EXPECT_EQ(game::getUserBoosterCount(1), 3) << "the boosters of the defaults";
    EXPECT_EQ(folder.linesMentioning("UserDefault.settings._user_boosters.unreadable"), 1);
    EXPECT_EQ(user.level, 12) << "the other records stay";
    ASSERT_NE(game::findUserLevel(11), nullptr);
}

// The game never stores a best score below zero; read as it stood, one showed as three stars on
// the map. The level reads as not yet scored, the other levels stay, and the text is kept aside.
TEST_F(PlayerRecord, a_stored_best_score_below_zero_is_left_out_and_the_other_levels_stay)
{
    makeProgress();
    ASSERT_TRUE(user.save());
    storeRecord(store(), "_levels", "len2",
                R"({"levels": [{"level_id": "11", "score": "4200"}, {"level_id": "12", "score": "-5"}],
                    "playedLevels": ["11", "12"]})");
    restart();
    folder.logLines.clear();
    EXPECT_FALSE(user.load()) << "a record read in part";
    EXPECT_EQ(game::findUserLevel(12), nullptr);
    ASSERT_NE(game::findUserLevel(11), nullptr);
    EXPECT_EQ(game::findUserLevel(11)->score, 4200);
    EXPECT_EQ(game::getPlayedLevels().count(12), 1u);
    EXPECT_EQ(folder.linesMentioning("UserDefault.settings._levels.unreadable"), 1);
    EXPECT_EQ(user.level, 12) << "the other records stay";
    EXPECT_EQ(game::getUserBoosterCount(7), 2);
}

// A record at the top of what it holds comes back as it was saved: the largest best scores, the
// refill clock at its far end, the fullest balance and booster count and the last level. A score
// text longer than the range reads as the largest score.
TEST_F(PlayerRecord, a_record_at_its_extremes_comes_back_as_saved)
{
    constexpr std::int64_t kLargest = std::numeric_limits<std::int64_t>::max();
    const std::int64_t scores[] = {kLargest, kLargest - 1, kLargest - 97, 9'000'000'000'000'000'000};
    makeProgress();
    user.level = User::kMaxLevel;
    user.coins = std::numeric_limits<std::uint32_t>::max();
    user.lifeTime = kLargest;
    game::addUserBooster(7, std::numeric_limits<std::int32_t>::max());
    for (std::size_t i = 0; i < std::size(scores); ++i) game::recordLevelScore(static_cast<int>(i) + 1, scores[i]);
    ASSERT_TRUE(user.save());
    restart();
    ASSERT_TRUE(user.load());
    EXPECT_EQ(user.level, User::kMaxLevel);
    EXPECT_EQ(user.coins, std::numeric_limits<std::uint32_t>::max());
    EXPECT_EQ(user.lifeTime, kLargest);
    EXPECT_EQ(game::getUserBoosterCount(7), std::numeric_limits<std::int32_t>::max());
    for (std::size_t i = 0; i < std::size(scores); ++i) {
        const game::UserlevelsItem* level = game::findUserLevel(static_cast<int>(i) + 1);
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->score, scores[i]) << "level " << i + 1;
    }

    storeRecord(store(), "_levels", "len2",
                R"({"levels": [{"level_id": "1", "score": "123456789012345678901234"}], "playedLevels": []})");
    restart();
    ASSERT_TRUE(user.load());
    ASSERT_NE(game::findUserLevel(1), nullptr);
    EXPECT_EQ(game::findUserLevel(1)->score, kLargest);
}

// One bad member of the user text must not cost the player the rest of it: the readable members
// stay, the bad one takes its default, the log names it, and the refused text is kept aside.
TEST_F(PlayerRecord, a_bad_member_of_the_user_record_resets_that_member_alone_and_keeps_the_text_aside)
{
    struct Case {
        const char* member;
        const char* value;  // JSON; null: the member is left out
    } cases[] = {
        {"life", "-1"}, {"max_life", "\"-3\""}, {"coin", "-5"}, {"my_time", "\"soon\""},
        {"level", "[50]"}, {"level", "\"0\""}, {"level", "\"-3\""}, {"user_id", "7"}, {"hero", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.member) + " " + (c.value != nullptr ? c.value : "left out"));
        restart();
        makeProgress();
        user.level = 50;
        user.coins = 5000;
        ASSERT_TRUE(user.save());
        rapidjson::Document json;
        json.Parse(user.toJson().c_str());
        rapidjson::Value& members = json["user"];
        members.RemoveMember(c.member);
        if (c.value != nullptr) {
            rapidjson::Document value;
            value.Parse(c.value);
            members.AddMember(rapidjson::StringRef(c.member), rapidjson::Value(value, json.GetAllocator()),
                              json.GetAllocator());
        }
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        json.Accept(writer);
        const std::string refusedText = buffer.GetString();
        storeUser(store(), refusedText);
        ASSERT_TRUE(store()->flush());
        restart();
        folder.logLines.clear();

        EXPECT_FALSE(user.load()) << "a record that fell back in part";
        const std::string member = c.member;
        EXPECT_EQ(user.level, member == "level" ? 12 : 50) << "a refused level: the one after the won level 11";
        EXPECT_EQ(user.coins, member == "coin" ? 200u : 5000u);
        EXPECT_EQ(user.lives, member == "life" ? 5 : 3);
        EXPECT_EQ(user.maxLives, 5);
        EXPECT_EQ(user.userId, member == "user_id" ? "" : "player-1");
        EXPECT_EQ(user.bonusGotDate, "2027-01-14");
        EXPECT_EQ(game::getUserBoosterCount(7), 2);
        ASSERT_NE(game::findUserLevel(11), nullptr);
        EXPECT_EQ(folder.linesMentioning("refused and reset to their defaults: " + member), 1);
        const std::string kept = UserDefault::getSettingsFilePath() + "._user.unreadable";
        std::ifstream in(kept, std::ios::binary);
        const std::string keptText((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(keptText, refusedText) << "the refused text is kept as " << kept;
        std::filesystem::remove(kept);
    }
}

// Without "default.json" a new player would be saved with no gems and no boosters, and every
// later run, with the file back, would keep that poorer record.
TEST_F(PlayerRecord, a_first_run_without_the_defaults_file_names_it_and_saves_nothing)
{
    engine::RunFailures::clear();
    std::filesystem::remove(folder.temp / User::kDefaultsFile);
    engine::FileUtils::getInstance()->purgeCachedEntries();
    EXPECT_FALSE(user.load());
    const std::vector<std::string> failures = engine::RunFailures::all();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find(User::kDefaultsFile), std::string::npos) << failures[0];
    user.coins += 10;  // play goes on
    EXPECT_FALSE(user.save());
    UserDefault::destroyInstance();
    EXPECT_TRUE(store()->getStringForKey("_user").empty()) << "no record was written";
    engine::RunFailures::clear();

    folder.writePlain(User::kDefaultsFile, kDefaults);
    restart();
    EXPECT_TRUE(user.load());
    EXPECT_EQ(user.coins, 200u);
    EXPECT_EQ(game::getUserBoosterCount(1), 3) << "the starting boosters";
    EXPECT_TRUE(user.save());
    EXPECT_TRUE(engine::RunFailures::all().empty());
}

TEST_F(PlayerRecord, a_save_killed_midway_leaves_a_complete_record)
{
    makeProgress();
    ASSERT_TRUE(user.save());
    UserDefault::destroyInstance();
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        for (std::uint32_t coins = 1000;; ++coins) {
            user.coins = coins;
            game::recordLevelScore(static_cast<int>(coins % 50), coins);
            user.save();
        }
    }
    ::usleep(150 * 1000);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    restart();
    EXPECT_TRUE(user.load()) << "every record reads back";
    EXPECT_GE(user.coins, 350u);
    EXPECT_EQ(user.level, 12);
}

TEST_F(PlayerRecord, lives_refill_by_whole_restore_periods_up_to_the_maximum)
{
    struct Case {
        std::int64_t lifeTimeAgo;
        int lives;
        int livesAfter;
        std::int64_t lifeTimeMoved;
        std::uint32_t nextLife;
    } cases[] = {
        {3700, 2, 4, 3600, 1700},
        {100, 2, 2, 0, 1700},
        {1800 * 10, 5, 5, 18000, 0},
        {1800 * 10, 1, 5, 18000, 0},
        {-500, 2, 2, 0, 77},  // a clock set back changes nothing
    };
    for (const Case& c : cases) {
        user.lives = c.lives;
        user.maxLives = 5;
        user.lifeTime = kNow - c.lifeTimeAgo;
        user.nextLifeSeconds = 77;
        user.applyLivesRefill();
        EXPECT_EQ(user.lives, c.livesAfter) << c.lifeTimeAgo;
        EXPECT_EQ(user.lifeTime, kNow - c.lifeTimeAgo + c.lifeTimeMoved) << c.lifeTimeAgo;
        EXPECT_EQ(user.nextLifeSeconds, c.nextLife) << c.lifeTimeAgo;
    }
}

// The refill clock is read from the stored record: one set at the far edge of what the record
// can hold is still a clock long past, which fills the lives.
TEST_F(PlayerRecord, a_stored_refill_clock_at_the_far_past_fills_the_lives)
{
    makeProgress();
    ASSERT_TRUE(user.save());
    rapidjson::Document json;
    json.Parse(user.toJson().c_str());
    json["user"]["life_time"].SetString("-9223372036854775709");
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    json.Accept(writer);
    storeUser(store(), buffer.GetString());
    restart();
    EXPECT_TRUE(user.load());
    EXPECT_EQ(user.lives, 5);
    EXPECT_EQ(user.nextLifeSeconds, 0u);
    EXPECT_EQ(user.coins, 350u);
}

TEST_F(PlayerRecord, the_level_reached_only_rises_and_stops_at_260)
{
    user.level = 10;
    user.updateProgress(3, -1, -1);
    EXPECT_EQ(user.level, 10);
    user.updateProgress(300, 4, -1);
    EXPECT_EQ(user.level, 260);
    EXPECT_EQ(user.lives, 4);
    EXPECT_EQ(user.maxLives, 5);
}

TEST_F(PlayerRecord, the_rating_reward_is_paid_once)
{
    user.coins = 10;
    user.grantRatingReward();
    EXPECT_EQ(user.coins, 10u) << "not before the rating page was opened";
    user.setRateOnce(true);
    user.grantRatingReward();
    user.grantRatingReward();
    EXPECT_EQ(user.coins, 210u);
    EXPECT_TRUE(user.getHasBeRewardedOnce());
}

// A stored balance may be as high as its range goes: the reward paid on top of it keeps it
// there instead of taking it round to a few gems.
TEST_F(PlayerRecord, the_rating_reward_on_a_full_balance_keeps_it_full)
{
    constexpr std::uint32_t kFull = std::numeric_limits<std::uint32_t>::max();
    user.coins = kFull - 50;
    user.setRateOnce(true);
    user.grantRatingReward();
    EXPECT_EQ(user.coins, kFull);
}

// Progress of the saved achievement records, by list index.
std::vector<int> storedProgress(game::AchievementList& achievements)
{
    rapidjson::Document document;
    document.Parse(achievements.saveUserProgress().c_str());
    std::vector<int> progress;
    for (const auto& record : document["user_achievements"].GetArray()) progress.push_back(record["progress"].GetInt());
    return progress;
}

TEST_F(PlayerRecord, achievement_progress_rises_by_list_index_and_is_saved)
{
    ASSERT_TRUE(achievements.loadUserProgress(R"({"user_achievements": [
        {"achievement_id": 2, "rank": 0, "progress": 1},
        {"achievement_id": 5, "rank": 1, "progress": 0},
        {"achievement_id": 9, "rank": 0, "progress": 4}]})"));
    const struct {
        int index;
        int value;
        bool accepted;
        std::vector<int> progress;
    } steps[] = {
        {0, 3, true, {3, 0, 4}},
        {0, 2, true, {3, 0, 4}},  // progress never falls
        {1, 7, true, {3, 0, 4}},  // a reached record no longer moves
        {2, 6, true, {3, 0, 6}},
        {3, 1, false, {3, 0, 6}},
        {-1, 1, false, {3, 0, 6}},
    };
    for (const auto& step : steps) {
        EXPECT_EQ(game::setAchievementProgress(step.index, step.value), step.accepted) << step.index;
        EXPECT_EQ(storedProgress(achievements), step.progress) << step.index;
    }
    EXPECT_EQ(folder.linesMentioning("no achievement number 3"), 1);
    restart();
    ASSERT_TRUE(user.load());
    EXPECT_EQ(storedProgress(achievements), (std::vector<int>{3, 0, 6}));
}

TEST_F(PlayerRecord, starting_from_the_defaults_removes_the_older_settings_file_and_takes_their_achievements)
{
    folder.writePlain(User::kDefaultsFile, R"({
        "user": {"user_id": "", "level": "1", "life": 5, "max_life": "5", "life_time": "0",
                 "hero": "0", "register": "", "my_time": 0},
        "levels": [], "playedLevels": [], "user_boosters": [],
        "user_achievements": [{"achievement_id": 4, "rank": 0, "progress": 2}]
    })");
    const std::string oldSettings = UserDefault::getXMLFilePath();
    ASSERT_FALSE(oldSettings.empty());
    std::filesystem::create_directories(std::filesystem::path(oldSettings).parent_path());
    std::ofstream(oldSettings) << "<?xml version=\"1.0\"?><userDefaultRoot></userDefaultRoot>";
    ASSERT_TRUE(std::filesystem::exists(oldSettings));

    EXPECT_TRUE(user.loadDefaults());
    EXPECT_FALSE(std::filesystem::exists(oldSettings));
    EXPECT_EQ(storedProgress(achievements), (std::vector<int>{2}));
}

// An older settings file cut short does not read, so the game starts afresh; the player's record
// may still be in it, so it is kept aside as a damaged copy rather than deleted.
TEST_F(PlayerRecord, a_first_run_keeps_a_damaged_older_settings_file_aside)
{
    store();  // the store names the older file when it is made
    const std::string oldSettings = UserDefault::getXMLFilePath();
    ASSERT_FALSE(oldSettings.empty());
    std::filesystem::create_directories(std::filesystem::path(oldSettings).parent_path());
    const std::string cutShort = "<?xml version=\"1.0\"?><userDefaultRoot><_user>Z/M2JHDoT2Fe";
    std::ofstream(oldSettings) << cutShort;
    EXPECT_TRUE(user.load());
    EXPECT_EQ(user.level, 1) << "a new player";
    EXPECT_FALSE(std::filesystem::exists(oldSettings));
    const std::vector<std::string> copies = engine::DamagedCopies::copiesOf(oldSettings);
    ASSERT_EQ(copies.size(), 1u);
    std::ifstream copy(copies[0], std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copy), std::istreambuf_iterator<char>()), cutShort);
}

TEST_F(PlayerRecord, achievement_progress_goes_to_an_installed_list)
{
    struct RecordingList : game::StoredAchievementList {
        int size() const override { return 2; }
        void setProgress(int index, int value) override { calls.emplace_back(index, value); }
        std::vector<std::pair<int, int>> calls;
    } list;
    game::AchievementList::install(&list);
    EXPECT_TRUE(game::setAchievementProgress(1, 40));
    EXPECT_FALSE(game::setAchievementProgress(2, 40));
    game::AchievementList::install(&achievements);
    EXPECT_EQ(list.calls, (std::vector<std::pair<int, int>>{{1, 40}}));
    EXPECT_EQ(game::setAchievementProgress(0, 1), false) << "the saved list is empty";
}

TEST(GameCentreDelegate, describes_each_callback_while_its_log_switch_is_on)
{
    game::GKHDelegate delegate;
    EXPECT_TRUE(delegate.isLogEnabled());
    const std::function<void()> calls[] = {
        [&] { delegate.onLocalPlayerAuthenticationOK(); },
        [&] { delegate.printScore(4200); },
        [&] { delegate.onReservedCallbackA(1); },
        [&] { delegate.onReservedCallbackB(2); },
        [&] { delegate.onLocalPlayerAuthenticationChanged(); },
        [&] { delegate.onFriendsListRecieved({"a", "b"}); },
        [&] { delegate.onPlayerInfoReceived({{"p1", "Ann"}}); },
        [&] { delegate.onScoresSubmitted(true); },
        [&] { delegate.onScoresReceived({{"p1", 99, 3}}); },
        [&] { delegate.onAchievementReported({"stars", 50}); },
        [&] { delegate.onResetAchievements(false); },
        [&] { delegate.onAchievementsLoaded({{"stars", {"stars", 100}}}); },
        [&] { delegate.onLeaderboardViewDismissed(); },
        [&] { delegate.onAchievementsViewDismissed(); },
    };
    testing::internal::CaptureStdout();
    for (const auto& call : calls) call();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "GKHDelegate::onLocalPlayerAuthenticationOK()\n"
              "GKHDelegate::printScore(4200)\n"
              "GKHDelegate::onLocalPlayerAuthenticationChanged()\n"
              "GKHDelegate::onFriendsListRecieved(a, b)\n"
              "GKHDelegate::onPlayerInfoReceived(p1 Ann)\n"
              "GKHDelegate::onScoresSubmitted(true)\n"
              "GKHDelegate::onScoresReceived(p1 99 #3)\n"
              "GKHDelegate::onAchievementReported(stars 50%)\n"
              "GKHDelegate::onResetAchievements(false)\n"
              "GKHDelegate::onAchievementsLoaded(stars 100%)\n"
              "GKHDelegate::onLeaderboardViewDismissed()\n"
              "GKHDelegate::onAchievementsViewDismissed()\n");

    delegate.setLogEnabled(false);
    testing::internal::CaptureStdout();
    for (const auto& call : calls) call();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(GameCentreDelegate, the_player_record_is_reached_through_both_of_its_bases)
{
    User* user = User::getInstance();
    game::GKHDelegate* delegate = user;
    game::RewardedVideoListener* listener = user;
    EXPECT_EQ(static_cast<User*>(delegate), user);
    EXPECT_EQ(static_cast<User*>(listener), user);
    testing::internal::CaptureStdout();
    listener->onRewardedVideoAvailable();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

}  // namespace
