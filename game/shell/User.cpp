#include "User.h"

#include "base/Clock.h"
#include "base/Log.h"
#include "base/base64.h"
#include "shell/AchievementList.h"
#include "shell/Economy.h"
#include "shell/GameEvents.h"
#include "shell/GameJson.h"
#include "shell/JsonText.h"
#include "shell/PlayerRecords.h"
#include "shell/SafeAudio.h"
#include "shell/SaveCipher.h"
#include "scene/Director.h"
#include "scene/Scheduler.h"
#include "storage/FileUtils.h"
#include "storage/UserDefault.h"

#include <rapidjson/writer.h>

#include <chrono>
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

std::uint32_t unsignedMember(const rapidjson::Value& user, const char* key)
{
    const rapidjson::Value& value = json::require(user, key);
    if (!value.IsUint()) {
        throw MalformedJson(std::string("member \"") + key + "\" is not an unsigned integer");
    }
    return value.GetUint();
}

UserValues readUserValues(const rapidjson::Value& root)
{
    const rapidjson::Value& user = json::require(root, "user");
    UserValues v;
    v.userId = json::string(json::require(user, "user_id"), "user_id");
    v.level = json::clamp32(json::numberText(json::require(user, "level"), "level"));
    v.lives = json::integer(json::require(user, "life"), "life");
    if (json::find(user, "coin") != nullptr) {
        v.coins = unsignedMember(user, "coin");
    }
    v.maxLives = json::clamp32(json::numberText(json::require(user, "max_life"), "max_life"));
    v.lifeTime = json::numberText(json::require(user, "life_time"), "life_time");
    v.hero = json::clamp32(json::numberText(json::require(user, "hero"), "hero"));
    v.registerText = json::string(json::require(user, "register"), "register");
    v.nextLifeSeconds = unsignedMember(user, "my_time");
    if (const rapidjson::Value* date = json::find(user, "bonusGotDate")) {
        v.bonusGotDate = json::string(*date, "bonusGotDate");
    }
    if (v.lives < 0 || v.maxLives < 0) {
        throw MalformedJson("lives are negative");
    }
    return v;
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
const char* const kUserMembers[] = {"user", nullptr};
const char* const kLevelsMembers[] = {"levels", "playedLevels", nullptr};
const char* const kBoostersMembers[] = {"user_boosters", nullptr};
const char* const kAchievementsMembers[] = {"user_achievements", nullptr};
const char* const* const kDefaultMembers[] = {kUserMembers, kLevelsMembers, kBoostersMembers,
                                              kAchievementsMembers};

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
    return applyRecord(user_record::kUserRecord, text, source);
}

// Builds all four texts first, then stores them with their lengths and flushes once, so the
// store file on disk always holds one complete record set: the previous one or this one.
bool User::save()
{
    using namespace user_record;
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
    if (store()->getStringForKey(kRecords[kUserRecord].key).empty()) {
        store()->setIntegerForKey(kDieTimesKey, 0);
        allRead = loadDefaults();
    } else {
        for (int i = 0; i < kRecordCount; ++i) {
            std::string text;
            const bool stored = loadStoredRecord(i, text);
            if (stored && applyRecord(i, text, std::string("stored record ") + kRecords[i].key)) {
                continue;
            }
            if (stored || !store()->getStringForKey(kRecords[i].key).empty()) {
                allRead = false;
                applyDefaultRecord(i);
            }
        }
    }
    applyLivesRefill();
    return allRead;
}

// The deciphered text of stored record `index`; false (logged) when it is absent or does not
// decode or decipher with its stored length.
bool User::loadStoredRecord(int index, std::string& text)
{
    using namespace user_record;
    const char* key = kRecords[index].key;
    const std::string stored = store()->getStringForKey(key);
    if (stored.empty()) {
        return false;
    }
    const int length = store()->getIntegerForKey(kRecords[index].lengthKey, 0);
    const std::optional<std::string> bytes = unbase64(stored);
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
// that a damaged achievement text still gives the records it holds readable.
bool User::applyRecord(int index, const std::string& text, const std::string& source)
{
    using namespace user_record;
    if (index == kAchievementsRecord) {
        if (AchievementList::current().loadUserProgress(text)) {
            return true;
        }
        engine::log("Player record from %s is damaged: only its readable achievements are restored",
                    source.c_str());
        return false;
    }
    try {
        rapidjson::Document document;
        json::parse(document, text);
        switch (index) {
        case kUserRecord: {
            const UserValues v = readUserValues(document);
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
            break;
        }
        case kLevelsRecord: readLevelRecords(document); break;
        case kBoostersRecord: readUserBoosters(document); break;
        default: break;
        }
        return true;
    } catch (const MalformedJson& error) {
        engine::log("Player record from %s is refused: %s", source.c_str(), error.what());
        return false;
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
    return applyRecord(index, memberText(defaults, kDefaultMembers[index]), kDefaultsFile);
}

bool User::loadDefaults()
{
    // The older settings file goes: the record starts again from the defaults.
    const std::string oldSettings = engine::UserDefault::getXMLFilePath();
    if (!oldSettings.empty() && engine::FileUtils::getInstance()->isFileExist(oldSettings)) {
        engine::FileUtils::getInstance()->removeFile(oldSettings);
    }
    bool all = true;
    for (int i = 0; i < user_record::kRecordCount; ++i) {
        all = applyDefaultRecord(i) && all;
    }
    return all;
}

void User::applyLivesRefill()
{
    const std::int64_t now = currentEpochSeconds();
    const std::int64_t elapsed = now - lifeTime;
    if (elapsed <= 0) {
        return;
    }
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

void User::grantRatingReward()
{
    if (!rateOnce || hasBeRewardedOnce) {
        return;
    }
    hasBeRewardedOnce = true;
    coins += user_record::kRatingReward;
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
