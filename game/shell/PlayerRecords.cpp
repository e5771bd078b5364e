/*
 * Holds the player's level scores, played level ids and owned boosters in one process-wide store
 * and turns them into JSON text and back. The two read functions parse into local containers and
 * touch the store only once the whole document has been accepted, so an exception on the way
 * changes nothing. Lookups and updates then work on that same store in place, and the two ToJson
 * functions write out whatever it holds at that moment.
 */
#include "PlayerRecords.h"

#include "shell/User.h"
#include "shell/GameJson.h"
#include "shell/JsonText.h"

namespace game {

namespace {
namespace player_records {

struct Stores {
    // Each item sits behind its own pointer, so the address findUserLevel hands out stays valid
    // when the vector grows. It dies when the records are reread or cleared.
    std::vector<std::unique_ptr<UserlevelsItem>> levels;
    std::set<std::int32_t> playedLevels;
    std::vector<_userBoosterStruct> boosters;
};

Stores& stores()
{
    // Built on the first call, so the order in which other static objects are initialised does not
    // matter.
    static Stores instance;
    return instance;
}

const rapidjson::Value& requireArray(const rapidjson::Value& document, const char* key)
{
    const rapidjson::Value& value = json::require(document, key);
    if (!value.IsArray()) {
        throw MalformedJson(std::string("member \"") + key + "\" is not an array");
    }
    return value;
}

// Validity in days of a newly owned booster.
std::int32_t initialDays(std::int32_t boosterId)
{
    switch (boosterId) {
    case 4: return -1;
    case 29: return 15;
    case 50:
    case 51: return 0;
    default: return 30;
    }
}

}  // namespace player_records
}  // namespace

bool readLevelRecords(const rapidjson::Value& document)
{
    using namespace player_records;
    std::vector<std::unique_ptr<UserlevelsItem>> levels;
    bool whole = true;
    for (const rapidjson::Value& entry : requireArray(document, "levels").GetArray()) {
        auto item = std::make_unique<UserlevelsItem>();
        item->levelId = json::clamp32(json::numberText(json::require(entry, "level_id"), "level_id"));
        item->score = json::numberText(json::require(entry, "score"), "score");
        if (item->score < 0) {
            // Scores never fall below zero: such a record is damage, its level reads as unscored.
            whole = false;
            continue;
        }
        levels.push_back(std::move(item));
    }
    std::set<std::int32_t> played;
    // Unlike "levels", this member may be missing; the played set then stays as it was.
    if (const rapidjson::Value* list = json::find(document, "playedLevels")) {
        if (!list->IsArray()) {
            throw MalformedJson("member \"playedLevels\" is not an array");
        }
        for (const rapidjson::Value& entry : list->GetArray()) {
            played.insert(json::clamp32(json::numberText(entry, "playedLevels")));
        }
    }
    // Nothing after this point parses input. Moving these assignments into the loops would leave a
    // half-read store behind a MalformedJson.
    stores().levels = std::move(levels);
    // The ids are merged, not replaced: with {1, 2} in the store and [2, 3] in the document the
    // set becomes {1, 2, 3}.
    stores().playedLevels.insert(played.begin(), played.end());
    return whole;
}

std::string levelsToJson()
{
    using namespace player_records;
    JsonText text;
    text.beginObject();
    text.key("levels");
    text.beginArray();
    for (const auto& item : stores().levels) {
        text.beginObject();
        text.member("level_id", std::to_string(item->levelId));
        text.member("score", std::to_string(item->score));
        text.endObject();
    }
    text.endArray();
    text.key("playedLevels");
    text.beginArray();
    for (std::int32_t level : stores().playedLevels) {
        text.value(std::to_string(level));
    }
    text.endArray();
    text.endObject();
    return text.str();
}

// Linear search that returns the first match. Reading does not remove duplicate ids, so of two
// records for one level only the earlier is found and updated.
UserlevelsItem* findUserLevel(std::int32_t levelId)
{
    for (const auto& item : player_records::stores().levels) {
        if (item->levelId == levelId) {
            return item.get();
        }
    }
    return nullptr;
}

void recordLevelScore(std::int32_t levelId, std::int64_t score)
{
    if (UserlevelsItem* item = findUserLevel(levelId)) {
        // A worse result never lowers the record: 500 stored and 300 played leaves 500.
        item->score = std::max(item->score, score);
        return;
    }
    auto item = std::make_unique<UserlevelsItem>();
    item->levelId = levelId;
    item->score = score;
    player_records::stores().levels.push_back(std::move(item));
}

const std::vector<std::unique_ptr<UserlevelsItem>>& getUserLevels()
{
    return player_records::stores().levels;
}

const std::set<std::int32_t>& getPlayedLevels()
{
    return player_records::stores().playedLevels;
}

void clearLevelRecords()
{
    player_records::stores().levels.clear();
    player_records::stores().playedLevels.clear();
    player_records::stores().boosters.clear();
}

void readUserBoosters(const rapidjson::Value& document)
{
    using namespace player_records;
    std::vector<_userBoosterStruct> boosters;
    for (const rapidjson::Value& entry : requireArray(document, "user_boosters").GetArray()) {
        _userBoosterStruct booster;
        booster.boosterId =
            json::clamp32(json::numberText(json::require(entry, "booster_id"), "booster_id"));
        booster.count = json::integer(json::require(entry, "count"), "count");
        if (booster.count < 0) {
            // Pieces are only ever taken while some are left: a count below zero is damage.
            throw MalformedJson("member \"count\" is negative");
        }
        if (const rapidjson::Value* days = json::find(entry, "days")) {
            booster.days = json::clamp32(json::numberText(*days, "days"));
        }
        boosters.push_back(booster);
    }
    // Reached only when every entry was accepted; one bad booster keeps the previous list whole.
    stores().boosters = std::move(boosters);
}

std::string boostersToJson()
{
    JsonText text;
    text.beginObject();
    text.key("user_boosters");
    text.beginArray();
    for (const _userBoosterStruct& booster : player_records::stores().boosters) {
        text.beginObject();
        text.member("booster_id", std::to_string(booster.boosterId));
        // The count is handed over as an integer while id and days go as decimal text, matching
        // json::integer and json::numberText in readUserBoosters. Change both sides together.
        text.key("count");
        text.value(booster.count);
        text.member("days", std::to_string(booster.days));
        text.endObject();
    }
    text.endArray();
    text.endObject();
    return text.str();
}

// The vector holds the records by value, so a reference to one element may dangle after
// addUserBooster appends another.
std::vector<_userBoosterStruct>& getUserBoosters()
{
    return player_records::stores().boosters;
}

std::int32_t getUserBoosterCount(std::int32_t boosterId)
{
    // Ids above 1000 are a second form of the same booster: 1004 is looked up as 4, while 1000
    // itself stays 1000.
    if (boosterId > 1000) {
        boosterId -= 1000;
    }
    for (const _userBoosterStruct& booster : player_records::stores().boosters) {
        if (booster.boosterId == boosterId) {
            return booster.count;
        }
    }
    return 0;
}

bool hasUserBooster(std::int32_t boosterId)
{
    return getUserBoosterCount(boosterId) > 0;
}

bool hasUserBoosterByName(const std::string& text)
{
    return hasUserBooster(json::clamp32(json::leadingNumber(text.c_str())));
}

// A new record gets its pieces before anything is saved, so a saved record is always complete.
void addUserBooster(std::int32_t boosterId, std::int32_t n)
{
    auto& boosters = player_records::stores().boosters;
    for (_userBoosterStruct& booster : boosters) {
        if (booster.boosterId == boosterId) {
            // A count at the top of its range stays there.
            const std::int64_t count = static_cast<std::int64_t>(booster.count) + n;
            // The sum is formed in 64 bits because adding 1 to 2147483647 in 32 bits would be
            // undefined; the clamp brings it back into range.
            booster.count = json::clamp32(count);
            return;
        }
    }
    // The validity is set only here, when the record is created. Adding pieces to an existing
    // record leaves its days untouched.
    boosters.push_back({boosterId, n, player_records::initialDays(boosterId)});
    // Only a new record of these two ids is saved at once; for other ids, and for added pieces,
    // saving is left to the caller.
    if (boosterId == 29 || boosterId == 11) {
        User::getInstance()->save();
    }
}

}  // namespace game
