#pragma once

#include "shell/Achievement.h"

#include <string>

namespace game {

/// Counts levels passed (type 5, goal "levels"): levels of one type ("levelType", or "bonus"
/// for bonus levels finished), three-star levels ("stars" above 0 without "levelType") or the
/// levels reached.
class AchievementPassage : public Achievement {
public:
    AchievementPassage(int id, const rapidjson::Value& definition);

    void initWithJson(const rapidjson::Value& definition) override;
    int getNextRank() const override;

    int getStars() const { return stars; }
    void setStars(int value) { stars = value; }
    const std::string& getLevelType() const { return levelType; }
    void setLevelType(const std::string& value) { levelType = value; }

private:
    int stars = 0;
    std::string levelType;
};

}  // namespace game
