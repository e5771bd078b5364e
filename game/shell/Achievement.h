#pragma once

#include "base/Ref.h"

#include <rapidjson/document.h>

#include <functional>

namespace game {

/// One goal the player reaches by playing, built from one member of the achievement
/// definitions ("_achievements.json"): it counts its progress towards its goal and knows its
/// rank, 0 while the goal is open and 1 once it is reached. The reward members are stored;
/// reaching a goal pays nothing. Reading a definition throws MalformedJson when a member has
/// the wrong JSON type or a required one is missing.
class Achievement : public engine::Ref {
public:
    /// Given to the constructor and stored; nothing calls it.
    using CompleteCallback = std::function<void(Achievement*)>;

    /// Every count 0, maxRank 1, not changed; the reward from "boosterId" and "boosterCount"
    /// when "boosterId" is present.
    Achievement(int id, const rapidjson::Value& definition, CompleteCallback onComplete);

    /// Reads the reward from "award" and "awardCount" when "award" is present; the kinds then
    /// read their own members.
    virtual void initWithJson(const rapidjson::Value& definition);
    /// A map location was reached; only location records act on it.
    virtual void checkLocation(int locationId);
    /// The rank that reaching the goal gives next, 0 when none is left.
    virtual int getNextRank() const;

    /// Raises the progress to `value` while the record is open (progress never falls); a value
    /// at or above the goal stores the goal and raises the rank.
    void setProgress(int value);

    int getRewardId() const { return rewardId; }
    void setRewardId(int value) { rewardId = value; }
    int getRewardCount() const { return rewardCount; }
    void setRewardCount(int value) { rewardCount = value; }
    int getMaxRank() const { return maxRank; }
    void setMaxRank(int value) { maxRank = value; }
    bool isChanged() const { return changed; }
    void setChanged(bool value) { changed = value; }
    int getGoal() const { return goal; }
    void setGoal(int value) { goal = value; }
    int getType() const { return type; }
    void setType(int value) { type = value; }
    int getId() const { return id; }
    void setId(int value) { id = value; }
    int getRank() const { return rank; }
    void setRank(int value) { rank = value; }
    int getProgress() const { return progress; }
    /// True once the rank has reached maxRank.
    bool isComplete() const { return rank >= maxRank; }

protected:
    /// An integer member that must be present.
    static int requiredInt(const rapidjson::Value& definition, const char* key);
    /// An integer member, or `fallback` when absent.
    static int optionalInt(const rapidjson::Value& definition, const char* key, int fallback);

    int rewardId = 0;
    int rewardCount = 0;
    int maxRank = 1;
    bool changed = false;
    int progress = 0;
    int goal = 0;
    int type = 0;
    int id = 0;
    int rank = 0;
    CompleteCallback onComplete;
};

}  // namespace game
