#pragma once

#include "shell/Achievement.h"

#include <string>

namespace game {

/// Social and collecting goals (type 7, goal "count", 1 when absent): "action" is "like",
/// "group", "gifts_lifes" or "collect", the last with a "kind" ("amulets", "artifacts",
/// "diary", "lucky_wheel", "friends").
class AchievementOther : public Achievement {
public:
    AchievementOther(int id, const rapidjson::Value& definition);

    void initWithJson(const rapidjson::Value& definition) override;
    int getNextRank() const override;

    const std::string& getAction() const { return action; }
    void setAction(const std::string& value) { action = value; }
    const std::string& getKind() const { return kind; }
    void setKind(const std::string& value) { kind = value; }
    int getBonusCoin() const { return bonusCoin; }
    void setBonusCoin(int value) { bonusCoin = value; }

private:
    std::string action;
    std::string kind;
    int bonusCoin = 0;
};

}  // namespace game
