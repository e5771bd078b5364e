#pragma once

#include "shell/Achievement.h"

namespace game {

/// Counts the uses of one booster (type 6, "useBooster"/"useCount"); booster 5 counts the colour
/// cubes destroyed. Without "useBooster" the record counts nothing and its goal is 0.
class AchievementBoosters : public Achievement {
public:
    AchievementBoosters(int id, const rapidjson::Value& definition);

    void initWithJson(const rapidjson::Value& definition) override;
    int getNextRank() const override;

    int getUseBooster() const { return useBooster; }

private:
    int useBooster = 0;
};

}  // namespace game
