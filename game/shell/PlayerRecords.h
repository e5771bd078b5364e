#pragma once

#include <rapidjson/document.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace game {

/// One played level: its best score.
struct UserlevelsItem {
    std::int32_t levelId = 0;
    std::int64_t score = 0;
};

/// One owned booster: pieces owned and validity in days (-1 unlimited).
struct _userBoosterStruct {
    std::int32_t boosterId = 0;
    std::int32_t count = 0;
    std::int32_t days = 0;
};

// The played-level records and the owned boosters, process-wide, saved as two of the player
// record's texts. Readers throw MalformedJson for a text without its array or with members of
// the wrong type; the stores are then left as they were before the call.

/// Replaces the level records by those of `document` ("levels") and adds its "playedLevels".
/// A record whose best score is below zero is left out: false when any was.
bool readLevelRecords(const rapidjson::Value& document);
/// The levels text (pretty-printed JSON).
std::string levelsToJson();
/// The record of `levelId`, or null.
UserlevelsItem* findUserLevel(std::int32_t levelId);
/// Keeps the higher score of an existing record, or appends a new one.
void recordLevelScore(std::int32_t levelId, std::int64_t score);
/// The level records in order.
const std::vector<std::unique_ptr<UserlevelsItem>>& getUserLevels();
/// The played-level set.
const std::set<std::int32_t>& getPlayedLevels();
/// Empties the level records and the played-level set (a fresh process).
void clearLevelRecords();

/// Replaces the booster records by those of `document` ("user_boosters"); a negative count is
/// refused as malformed.
void readUserBoosters(const rapidjson::Value& document);
/// The boosters text (pretty-printed JSON).
std::string boostersToJson();
/// The booster records, for the economy functions that change them.
std::vector<_userBoosterStruct>& getUserBoosters();
/// Pieces owned of a booster (an id above 1000 counts as id - 1000); 0 when none.
std::int32_t getUserBoosterCount(std::int32_t boosterId);
/// True when at least one piece is owned.
bool hasUserBooster(std::int32_t boosterId);
/// The same for the decimal text of an id.
bool hasUserBoosterByName(const std::string& text);
/// Adds `n` pieces (the count stops at the top of its 32-bit range), creating the record with
/// its validity when missing.
void addUserBooster(std::int32_t boosterId, std::int32_t n);

}  // namespace game
