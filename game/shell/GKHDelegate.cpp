/*
 * Turns each callback into one line of text on standard output, for following what the callbacks
 * deliver. A callback formats its arguments with the small helpers at the top and passes its own
 * name and that text to describe, which prints only when _logEnabled is set. No callback changes
 * the delegate or keeps the data it is given.
 */
#include "shell/GKHDelegate.h"

#include <cstdio>

namespace game {

namespace {
namespace gkh_delegate {

std::string join(const std::vector<std::string>& items)
{
    std::string text;
    // The separator depends on the text so far and not on the item's place: "a" and "b" give "a,
    // b", while empty items at the front add nothing.
    for (const std::string& item : items) text += (text.empty() ? "" : ", ") + item;
    return text;
}

std::string describeAchievement(const GKHAchievement& achievement)
{
    char percent[32];
    // %g keeps six significant digits and drops trailing zeros, so 50.0 prints as "50%" and
    // 33.333333 as "33.3333%", well within the buffer.
    std::snprintf(percent, sizeof(percent), "%g%%", achievement.percentComplete);
    return achievement.identifier + " " + percent;
}

std::string flag(bool value)
{
    return value ? "true" : "false";
}

}  // namespace gkh_delegate
}  // namespace

void GKHDelegate::describe(const char* callback, const std::string& arguments) const
{
    // The switch is tested only here, so callbacks build their text even when nothing is printed.
    if (!_logEnabled) return;
    std::printf("GKHDelegate::%s(%s)\n", callback, arguments.c_str());
    // Flushing makes the line appear at once even when output goes to a pipe or file, where it
    // would otherwise wait in the buffer.
    std::fflush(stdout);
}

void GKHDelegate::onLocalPlayerAuthenticationOK()
{
    describe("onLocalPlayerAuthenticationOK");
}

void GKHDelegate::printScore(std::int64_t score)
{
    describe("printScore", std::to_string(score));
}

void GKHDelegate::onLocalPlayerAuthenticationChanged()
{
    describe("onLocalPlayerAuthenticationChanged");
}

void GKHDelegate::onFriendsListRecieved(const std::vector<std::string>& ids)
{
    describe("onFriendsListRecieved", gkh_delegate::join(ids));
}

void GKHDelegate::onPlayerInfoReceived(const std::vector<GKHPlayer>& players)
{
    std::vector<std::string> items;
    for (const GKHPlayer& player : players) items.push_back(player.playerId + " " + player.alias);
    describe("onPlayerInfoReceived", gkh_delegate::join(items));
}

void GKHDelegate::onScoresSubmitted(bool success)
{
    describe("onScoresSubmitted", gkh_delegate::flag(success));
}

void GKHDelegate::onScoresReceived(const std::vector<GKHScore>& scores)
{
    std::vector<std::string> items;
    for (const GKHScore& score : scores) {
        // A player "p1" with value 1200 and rank 3 becomes "p1 1200 #3".
        items.push_back(score.playerId + " " + std::to_string(score.value) + " #" + std::to_string(score.rank));
    }
    describe("onScoresReceived", gkh_delegate::join(items));
}

void GKHDelegate::onAchievementReported(const GKHAchievement& achievement)
{
    describe("onAchievementReported", gkh_delegate::describeAchievement(achievement));
}

void GKHDelegate::onResetAchievements(bool success)
{
    describe("onResetAchievements", gkh_delegate::flag(success));
}

void GKHDelegate::onAchievementsLoaded(const std::map<std::string, GKHAchievement>& achievements)
{
    std::vector<std::string> items;
    // Entries come out in the order of the map's keys, but the text shows the identifier held in
    // the achievement, not the key.
    for (const auto& entry : achievements) items.push_back(gkh_delegate::describeAchievement(entry.second));
    describe("onAchievementsLoaded", gkh_delegate::join(items));
}

void GKHDelegate::onLeaderboardViewDismissed()
{
    describe("onLeaderboardViewDismissed");
}

void GKHDelegate::onAchievementsViewDismissed()
{
    describe("onAchievementsViewDismissed");
}

}  // namespace game
