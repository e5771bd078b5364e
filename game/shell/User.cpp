#include "User.h"

#include "base/Clock.h"
#include "base/Log.h"
#include "base/RunFailures.h"
#include "base/base64.h"
#include "shell/AchievementList.h"
#include "shell/Economy.h"
#include "shell/GameEvents.h"
#include "shell/GameJson.h"
#include "shell/JsonText.h"
#include "shell/LevelConfig.h"
#include "shell/PlayerRecords.h"
#include "shell/SafeAudio.h"
#include "shell/SaveCipher.h"
#include "scene/Director.h"
#include "scene/Scheduler.h"
#include "storage/DamagedCopies.h"
#include "storage/FileUtils.h"
#include "storage/UserDefault.h"

#include <rapidjson/writer.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <limits>
#include <string>
#include <vector>
#include <cstdlib>

namespace game {

namespace {
namespace user_record {

// The four stored records, in save order, with the key of their enciphered length.
struct StoredRecord {
    const char* key;
    const char* lengthKey;
};
constexpr StoredRecord kRecords[] = {
    {"_user", "len1"},
    {"_levels", "len2"},
    {"_user_boosters", "len3"},
    {"_user_achievements", "len4"},
};
constexpr int kUserRecord = 0;
constexpr int kLevelsRecord = 1;
constexpr int kBoostersRecord = 2;
constexpr int kAchievementsRecord = 3;
constexpr int kRecordCount = 4;

// The five plain switches with their defaults.
struct Switch {
    const char* key;
    bool User::*field;
    bool defaultValue;
};
const Switch kSwitches[] = {
    {"soundEnabled", &User::soundEnabled, true},
    {"musicEnabled", &User::musicEnabled, true},
    {"rateOnce", &User::rateOnce, false},
    {"hasBeRewardedOnce", &User::hasBeRewardedOnce, false},
    {"hasConnectedSocialOnce", &User::hasConnectedSocialOnce, false},
};

constexpr const char* kDieTimesKey = "DieTimes";
constexpr std::uint32_t kRatingReward = 200;
constexpr std::uint32_t kCoinsWhenAbsent = 200;

engine::UserDefault* store()
{
    return engine::UserDefault::getInstance();
}

std::string base64(const std::string& bytes)
{
    char* encoded = nullptr;
    engine::base64Encode(reinterpret_cast<const unsigned char*>(bytes.data()),
                         static_cast<unsigned int>(bytes.size()), &encoded);
    std::string text = encoded != nullptr ? encoded : "";
    std::free(encoded);
    return text;
}

std::optional<std::string> unbase64(const std::string& text)
{
    unsigned char* decoded = nullptr;
    const int length = engine::base64Decode(reinterpret_cast<const unsigned char*>(text.data()),
                                            static_cast<unsigned int>(text.size()), &decoded);
    if (decoded == nullptr) {
        return std::nullopt;
    }
    std::string bytes(reinterpret_cast<const char*>(decoded), static_cast<std::size_t>(length));
    std::free(decoded);
    return bytes;
}

// The values of a user text, read completely before any is applied.
struct UserValues {
    std::string userId;
    std::int32_t level = 1;
    std::int32_t lives = 0;
    std::uint32_t coins = kCoinsWhenAbsent;
    std::int32_t maxLives = 0;
    std::int64_t lifeTime = 0;
    std::int32_t hero = 0;
    std::string registerText;
    std::uint32_t nextLifeSeconds = 0;
    std::string bonusGotDate;
};

std::uint32_t unsignedValue(const rapidjson::Value& value, const char* key)
{
    if (!value.IsUint()) {
        throw MalformedJson(std::string("member \"") + key + "\" is not an unsigned integer");
    }
    return value.GetUint();
}

std::int32_t notNegative(std::int32_t value, const char* key)
{
    if (value < 0) throw MalformedJson(std::string("member \"") + key + "\" is negative");
    return value;
}

// The level reached starts at 1 and only rises: one below it is damage.
std::int32_t levelReached(std::int32_t value)
{
    if (value < 1) throw MalformedJson("member \"level\" is below 1");
    return value;
}

// One member of the user text: its reader (throws MalformedJson on a bad value), and whether a
// well-formed text must hold it.
struct UserMember {
    const char* key;
    bool required;
    void (*read)(const rapidjson::Value& value, UserValues& v);
};
const UserMember kUserMembers[] = {
    {"user_id", true, [](const rapidjson::Value& x, UserValues& v) { v.userId = json::string(x, "user_id"); }},
    {"level", true,
     [](const rapidjson::Value& x, UserValues& v) { v.level = levelReached(json::clamp32(json::numberText(x, "level"))); }},
    {"life", true, [](const rapidjson::Value& x, UserValues& v) { v.lives = notNegative(json::integer(x, "life"), "life"); }},
    {"coin", false, [](const rapidjson::Value& x, UserValues& v) { v.coins = unsignedValue(x, "coin"); }},
    {"max_life", true,
     [](const rapidjson::Value& x, UserValues& v) {
         v.maxLives = notNegative(json::clamp32(json::numberText(x, "max_life")), "max_life");
     }},
    {"life_time", true, [](const rapidjson::Value& x, UserValues& v) { v.lifeTime = json::numberText(x, "life_time"); }},
    {"hero", true, [](const rapidjson::Value& x, UserValues& v) { v.hero = json::clamp32(json::numberText(x, "hero")); }},
    {"register", true, [](const rapidjson::Value& x, UserValues& v) { v.registerText = json::string(x, "register"); }},
    {"my_time", true, [](const rapidjson::Value& x, UserValues& v) { v.nextLifeSeconds = unsignedValue(x, "my_time"); }},
    {"bonusGotDate", false,
     [](const rapidjson::Value& x, UserValues& v) { v.bonusGotDate = json::string(x, "bonusGotDate"); }},
};

// Reads the user text's members over `base`: a member that is missing (when required) or
// unreadable keeps its value in `base` and is named in `refused`. Throws MalformedJson only when
// the text holds no "user" object at all.
UserValues readUserValues(const rapidjson::Value& root, const UserValues& base, std::vector<std::string>& refused)
{
    const rapidjson::Value& user = json::require(root, "user");
    if (!user.IsObject()) throw MalformedJson("member \"user\" is not an object");
    UserValues v = base;
    for (const UserMember& member : kUserMembers) {
        const rapidjson::Value* value = json::find(user, member.key);
        if (value == nullptr) {
            if (member.required) refused.push_back(std::string(member.key) + " (missing)");
            continue;
        }
        UserValues read = v;
        try {
            member.read(*value, read);
            v = read;
        } catch (const MalformedJson& error) {
            refused.push_back(std::string(member.key) + " (" + error.what() + ")");
        }
    }
    return v;
}

// The user values of "default.json", or those of a fresh record when it cannot be read.
UserValues defaultUserValues()
{
    UserValues fresh;
    fresh.lives = 5;
    fresh.maxLives = 5;
    fresh.lifeTime = currentEpochSeconds();
    const std::string text = engine::FileUtils::getInstance()->getStringFromFile(User::kDefaultsFile);
    try {
        rapidjson::Document defaults;
        json::parse(defaults, text);
        std::vector<std::string> refused;
        const UserValues v = readUserValues(defaults, fresh, refused);
        return refused.empty() ? v : fresh;
    } catch (const MalformedJson&) {
        return fresh;
    }
}

// The text of `member` of a parsed "default.json", for a record read from it.
std::string memberText(const rapidjson::Document& defaults, const char* const* members)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    for (const char* const* name = members; *name != nullptr; ++name) {
        if (const rapidjson::Value* value = json::find(defaults, *name)) {
            writer.Key(*name);
            value->Accept(writer);
        }
    }
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

// The members of "default.json" that form each record.
const char* const kUserRecordMembers[] = {"user", nullptr};
const char* const kLevelsMembers[] = {"levels", "playedLevels", nullptr};
const char* const kBoostersMembers[] = {"user_boosters", nullptr};
const char* const kAchievementsMembers[] = {"user_achievements", nullptr};
const char* const* const kDefaultMembers[] = {kUserRecordMembers, kLevelsMembers, kBoostersMembers,
                                              kAchievementsMembers};

// The level reached that the won levels show, by the rule of a win: the level after the highest
// won level of the map, or that level itself when it ends a locked location or the map; 1 when
// no level of the map is won.
int levelReachedByWins()
{
    const LevelConfig* config = LevelConfig::getInstance();
    const int last = config->getMaxLevel() > 0 ? config->getMaxLevel() : User::kMaxLevel;
    int highest = 0;
    for (const auto& item : getUserLevels()) {
        if (item->levelId <= last) highest = std::max(highest, item->levelId);
    }
    if (highest == 0) return 1;
    const std::vector<int> locked = config->getLockedLocationEnds();
    const bool held = highest == last || std::find(locked.begin(), locked.end(), highest) != locked.end();
    return held ? highest : highest + 1;
}

}  // namespace user_record
}  // namespace

std::int64_t currentEpochSeconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(
               engine::Clock::current().wallNow().time_since_epoch())
        .count();
}

User* User::getInstance()
{
    static User* instance = new User();
    return instance;
}

User::User()
{
    resetToConstruction();
}

void User::resetToConstruction()
{
    userId.clear();
    lives = 5;
    coins = 0;
    maxLives = 5;
    bonusGotDate.clear();
    lifeTime = currentEpochSeconds();
    nextLifeSeconds = 0;
    hero = 0;
    registerText.clear();
    soundEnabled = musicEnabled = true;
    rateOnce = hasBeRewardedOnce = hasConnectedSocialOnce = false;
    startedLevels.clear();
    level = 1;
    startedWithoutDefaults = false;
    loaded = false;
}

std::string User::toJson() const
{
    JsonText text;
    text.beginObject();
    text.key("user");
    text.beginObject();
    text.member("user_id", userId);
    text.member("level", std::to_string(level));
    text.key("coin");
    text.valueUnsigned(coins);
    text.key("life");
    text.value(lives);
    text.member("max_life", std::to_string(maxLives));
    text.member("life_time", std::to_string(lifeTime));
    text.member("hero", std::to_string(hero));
    text.member("register", registerText);
    text.key("my_time");
    text.valueUnsigned(nextLifeSeconds);
    text.member("bonusGotDate", bonusGotDate);
    text.endObject();
    text.endObject();
    return text.str();
}

bool User::fromJson(const std::string& text, const std::string& source)
{
    return applyRecord(user_record::kUserRecord, text, source, false) == RecordRead::kWhole;
}

// Builds all four texts first, then stores them with their lengths and flushes once, so the
// store file on disk always holds one complete record set: the previous one or this one.
bool User::save()
{
    using namespace user_record;
    if (startedWithoutDefaults) {
        // A new player's record without its starting gems and boosters would be kept for good:
        // the next run with the defaults in place starts the player afresh instead.
        engine::log("The player record is not saved: it was made without %s", kDefaultsFile);
        return false;
    }
    const std::string texts[kRecordCount] = {toJson(), levelsToJson(), boostersToJson(),
                                             AchievementList::current().saveUserProgress()};
    std::string forms[kRecordCount];
    for (int i = 0; i < kRecordCount; ++i) {
        forms[i] = SaveCipher::encipher(texts[i]);
    }
    for (int i = 0; i < kRecordCount; ++i) {
        store()->setStringForKey(kRecords[i].key, base64(forms[i]));
    }
    for (const Switch& s : kSwitches) {
        store()->setBoolForKey(s.key, this->*s.field);
    }
    for (int i = 0; i < kRecordCount; ++i) {
        store()->setIntegerForKey(kRecords[i].lengthKey, static_cast<int>(forms[i].size()));
    }
    return store()->flush();
}

bool User::load()
{
    using namespace user_record;
    for (const Switch& s : kSwitches) {
        this->*s.field = store()->getBoolForKey(s.key, s.defaultValue);
    }
    bool allRead = true;
    startedWithoutDefaults = false;
    loaded = true;
    // A first run has no record stored at all; a store that lost a part alone (a damaged line of
    // its file) still holds the player's other records, which fall back one by one.
    const bool firstRun = std::none_of(std::begin(kRecords), std::end(kRecords), [](const StoredRecord& record) {
        return !store()->getStringForKey(record.key).empty();
    });
    if (firstRun) {
        store()->setIntegerForKey(kDieTimesKey, 0);
        allRead = loadDefaults();
        if (!allRead) {
            startedWithoutDefaults = true;
            engine::RunFailures::report(std::string("the new player's record cannot start: ") + kDefaultsFile +
                                        " is missing or damaged in the resources (the record is not saved)");
        }
    } else {
        bool userTextWhole = false;
        for (int i = 0; i < kRecordCount; ++i) {
            const std::string stored = store()->getStringForKey(kRecords[i].key);
            std::string text;
            if (loadStoredRecord(i, text)) {
                const RecordRead read = applyRecord(i, text, std::string("stored record ") + kRecords[i].key, true);
                if (read == RecordRead::kWhole) {
                    userTextWhole = userTextWhole || i == kUserRecord;
                    continue;
                }
                keepRecordAside(i, text);
                allRead = false;
                if (read == RecordRead::kRefused) applyDefaultRecord(i);
            } else if (!stored.empty()) {
                keepRecordAside(i, stored);
                allRead = false;
                applyDefaultRecord(i);
            } else {
                // Every part is saved together: one missing beside the others is damage.
                engine::log("Player record %s is missing; using its default", kRecords[i].key);
                allRead = false;
                applyDefaultRecord(i);
            }
        }
        // A user text read in part or from the defaults may hold a lower level reached than the
        // won levels show: the map would lock levels the player has won.
        if (const int byWins = userTextWhole ? level : levelReachedByWins(); byWins > level) {
            raiseLevel(byWins);
            engine::log("Player record: the level reached is %d again, as the won levels show", level);
        }
    }
    applyLivesRefill();
    return allRead;
}

// A stored record that was refused in whole or in part goes beside the settings file, as the
// settings store keeps a damaged file, so that nothing the player had is lost for good.
void User::keepRecordAside(int index, const std::string& text)
{
    const std::string path = engine::UserDefault::getSettingsFilePath() + "." + user_record::kRecords[index].key;
    const std::string keptAs = engine::DamagedCopies::writeAside(path, text);
    if (keptAs.empty()) {
        engine::log("Player record %s: its refused text cannot be kept aside", user_record::kRecords[index].key);
    } else {
        engine::log("Player record %s: its refused text is kept as '%s'", user_record::kRecords[index].key,
                    keptAs.c_str());
    }
}

// The deciphered text of stored record `index`; false (logged) when it is absent or does not
// decode or decipher with its stored length (the length of its bytes when none is stored).
bool User::loadStoredRecord(int index, std::string& text)
{
    using namespace user_record;
    const char* key = kRecords[index].key;
    const std::string stored = store()->getStringForKey(key);
    if (stored.empty()) {
        return false;
    }
    const std::optional<std::string> bytes = unbase64(stored);
    // The lengths follow the texts in the settings file: one lost with the file's end (the text
    // before it whole) is the length of the text's own bytes, which the cipher checks.
    const bool lengthStored = !store()->getStringForKey(kRecords[index].lengthKey).empty();
    const std::int64_t length = lengthStored ? store()->getIntegerForKey(kRecords[index].lengthKey, 0)
                                : bytes ? static_cast<std::int64_t>(bytes->size())
                                        : 0;
    if (!bytes || length <= 0 || static_cast<std::size_t>(length) > bytes->size()) {
        engine::log("Player record %s has a bad length or encoding; using its default", key);
        return false;
    }
    const std::optional<std::string> plain = SaveCipher::decipher(bytes->substr(0, length));
    if (!plain) {
        engine::log("Player record %s does not decipher; using its default", key);
        return false;
    }
    text = *plain;
    return true;
}

// Parses and applies one record's text; nothing changes when it is malformed (logged), except
// that a damaged achievement text still gives the records it holds readable, and that a user
// text with `keepReadable` keeps its readable members and resets only the refused ones to their
// defaults (logged, naming them). A levels text is applied without its records whose best score
// is below zero (logged, read in part).
User::RecordRead User::applyRecord(int index, const std::string& text, const std::string& source, bool keepReadable)
{
    using namespace user_record;
    if (index == kAchievementsRecord) {
        if (AchievementList::current().loadUserProgress(text)) {
            return RecordRead::kWhole;
        }
        engine::log("Player record from %s is damaged: only its readable achievements are restored",
                    source.c_str());
        return RecordRead::kRefused;
    }
    try {
        rapidjson::Document document;
        json::parse(document, text);
        switch (index) {
        case kUserRecord: {
            std::vector<std::string> refused;
            UserValues v = readUserValues(document, UserValues{}, refused);
            if (!refused.empty() && keepReadable) {
                // The refused members take their values from the defaults file (read only now).
                refused.clear();
                v = readUserValues(document, defaultUserValues(), refused);
            }
            std::string names;
            for (const std::string& name : refused) names += (names.empty() ? "" : ", ") + name;
            if (!refused.empty() && !keepReadable) throw MalformedJson("refused members: " + names);
            userId = v.userId;
            level = v.level < 1 ? 1 : v.level > kMaxLevel ? kMaxLevel : v.level;
            lives = v.lives;
            coins = v.coins;
            maxLives = v.maxLives;
            lifeTime = v.lifeTime;
            hero = v.hero;
            registerText = v.registerText;
            nextLifeSeconds = v.nextLifeSeconds;
            bonusGotDate = v.bonusGotDate;
            if (!refused.empty()) {
                engine::log("Player record from %s: members refused and reset to their defaults: %s", source.c_str(),
                            names.c_str());
                return RecordRead::kPartly;
            }
            break;
        }
        case kLevelsRecord:
            if (!readLevelRecords(document)) {
                engine::log("Player record from %s: level records with a best score below zero are left out",
                            source.c_str());
                return RecordRead::kPartly;
            }
            break;
        case kBoostersRecord: readUserBoosters(document); break;
        default: break;
        }
        return RecordRead::kWhole;
    } catch (const MalformedJson& error) {
        engine::log("Player record from %s is refused: %s", source.c_str(), error.what());
        return RecordRead::kRefused;
    }
}

// Applies record `index` from "default.json".
bool User::applyDefaultRecord(int index)
{
    using namespace user_record;
    const std::string text = engine::FileUtils::getInstance()->getStringFromFile(kDefaultsFile);
    rapidjson::Document defaults;
    try {
        json::parse(defaults, text);
    } catch (const MalformedJson& error) {
        engine::log("Defaults file %s cannot be read: %s", kDefaultsFile, error.what());
        return false;
    }
    return applyRecord(index, memberText(defaults, kDefaultMembers[index]), kDefaultsFile, false) == RecordRead::kWhole;
}

bool User::loadDefaults()
{
    // The older settings file goes: the record starts again from the defaults.
    engine::UserDefault::removeXMLFile();
    bool all = true;
    for (int i = 0; i < user_record::kRecordCount; ++i) {
        all = applyDefaultRecord(i) && all;
    }
    return all;
}

void User::applyLivesRefill()
{
    const std::int64_t now = currentEpochSeconds();
    if (lifeTime >= now) {
        return;
    }
    // A clock further back than 64 bits can count (a damaged or edited record) is long past all
    // the same: the lives fill.
    constexpr std::int64_t kLongest = std::numeric_limits<std::int64_t>::max();
    const std::int64_t elapsed = lifeTime < 0 && now > lifeTime + kLongest ? kLongest : now - lifeTime;
    const std::int64_t period = getLifeRestoreSeconds();
    const std::int64_t periods = elapsed / period;
    if (periods > 0) {
        const std::int64_t raised = lives + periods;
        lives = raised > maxLives ? maxLives : static_cast<std::int32_t>(raised);
        lifeTime += periods * period;
    }
    nextLifeSeconds = static_cast<std::uint32_t>(period + lifeTime - now);
    if (lives >= maxLives) {
        lives = maxLives;
        nextLifeSeconds = 0;
    }
}

void User::updateProgress(int newLevel, int newLives, int newMaxLives)
{
    if (newLevel != -1) {
        const int capped = newLevel > kMaxLevel ? kMaxLevel : newLevel;
        if (capped > level) {
            level = capped;
        }
    }
    if (newLives != -1) {
        lives = newLives;
    }
    if (newMaxLives != -1) {
        maxLives = newMaxLives;
    }
}

void User::addCoins(std::int64_t amount)
{
    // A stored balance may be as high as its range goes: a gift on top of it keeps it there.
    const std::int64_t balance = std::clamp<std::int64_t>(static_cast<std::int64_t>(coins) + amount, 0,
                                                          std::numeric_limits<std::uint32_t>::max());
    coins = static_cast<std::uint32_t>(balance);
}

void User::grantRatingReward()
{
    if (!rateOnce || hasBeRewardedOnce) {
        return;
    }
    hasBeRewardedOnce = true;
    addCoins(user_record::kRatingReward);
    GameEvents::postCount(GameEvents::kOnCurrencyBalanceChanged, static_cast<int>(coins));
    save();
}

int User::getDieTimes() const
{
    return user_record::store()->getIntegerForKey(user_record::kDieTimesKey, 0);
}

void User::setDieTimes(int n)
{
    user_record::store()->setIntegerForKey(user_record::kDieTimesKey, n);
    user_record::store()->flush();
}

void User::onRewardedVideoStarted()
{
    SafeAudio::getInstance()->pauseMusic();
}

void User::onRewardedVideoFinished()
{
    SafeAudio::getInstance()->resumeMusic();
}

void User::onRewardedVideoViewed(bool)
{
    SafeAudio::getInstance()->resumeMusic();
}

void User::onVideoAdReward(const std::string&)
{
    engine::Director::getInstance()->getScheduler()->performFunctionInEngineThread([] {});
}

}  // namespace game
