/*
 * Keeps a record with a single step, rank 0 to 1, taken by comparing location ids.
 */
#include "shell/AchievementLocation.h"

namespace game {

AchievementLocation::AchievementLocation(int id, const rapidjson::Value& definition)
    : Achievement(id, definition, nullptr)
{
    type = 1;
    initWithJson(definition);
}

void AchievementLocation::initWithJson(const rapidjson::Value& definition)
{
    location = requiredInt(definition, "location");
}

void AchievementLocation::checkLocation(int locationId)
{
    // Rank 1 stays; with location 4, id 3 does nothing and id 6 reaches it.
    if (rank == 0 && locationId >= location) rank = 1;
}

int AchievementLocation::getNextRank() const
{
    return rank != 1 ? 1 : 0;
}

}  // namespace game
