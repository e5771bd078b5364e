#pragma once

#include "shell/Achievement.h"

#include <string>
#include <vector>

namespace game {

/// Counts balls: of one colour cleared (type 2, "color"/"crystals"), special balls destroyed
/// (type 3, "useCrystals"/"useCount": 1 and 2 line balls, 3 bombs, 4 colour cubes) or one
/// two-ball combination made (type 4, "mix"/"mixCount", the combination's name with every "+"
/// written "_"). The pairs are read in that order; the last one present sets the goal.
class AchievementCrystals : public Achievement {
public:
    AchievementCrystals(int id, const rapidjson::Value& definition, int crystalsType);

    void initWithJson(const rapidjson::Value& definition) override;
    int getNextRank() const override;

    const std::string& getColor() const { return color; }
    const std::vector<int>& getUseCrystals() const { return useCrystals; }
    const std::string& getMix() const { return mix; }

private:
    std::string color;
    std::vector<int> useCrystals;
    std::string mix;
    bool levelLimited = false;
};

}  // namespace game
