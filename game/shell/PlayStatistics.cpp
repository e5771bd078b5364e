/*
 * Holds one process-wide pointer to the receiver of play events. install replaces it, and current
 * reads it on each call, falling back to the achievements singleton while it is null.
 */
#include "shell/PlayStatistics.h"

#include "shell/Achievements.h"

namespace game {

namespace {
namespace play_statistics {

PlayStatistics*& installed()
{
    static PlayStatistics* statistics = nullptr;
    return statistics;
}

}  // namespace play_statistics
}  // namespace

PlayStatistics& PlayStatistics::current()
{
    PlayStatistics* statistics = play_statistics::installed();
    return statistics != nullptr ? *statistics : *Achievements::getInstance();
}

void PlayStatistics::install(PlayStatistics* statistics)
{
    // The caller keeps ownership, so it must install another or null before destroying the object.
    play_statistics::installed() = statistics;
}

}  // namespace game
