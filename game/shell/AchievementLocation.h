#pragma once

#include "shell/Achievement.h"

namespace game {

/// Reached when the player finishes the last level of map location `location` or a later one
/// (definition type 1, member "location").
class AchievementLocation : public Achievement {
public:
    AchievementLocation(int id, const rapidjson::Value& definition);

    /// Reads "location" (the reward members of the other kinds are not read).
    void initWithJson(const rapidjson::Value& definition) override;
    /// Rank 1 when the record is open and `locationId` is at least its location.
    void checkLocation(int locationId) override;
    /// 1 until the record is reached, then 0.
    int getNextRank() const override;

    int getLocation() const { return location; }

private:
    int location = 0;
};

}  // namespace game
