#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace game {

/// A player as a game-centre service describes one.
struct GKHPlayer {
    std::string playerId;
    std::string alias;
};

/// One leaderboard score.
struct GKHScore {
    std::string playerId;
    std::int64_t value = 0;
    std::int64_t rank = 0;
};

/// One achievement as the service reports it.
struct GKHAchievement {
    std::string identifier;
    double percentComplete = 0.0;
};

/// The callbacks of a game-centre service. No such service exists here and nothing calls them;
/// the default bodies only describe each call on standard output while the log switch is on.
class GKHDelegate {
public:
    virtual ~GKHDelegate() = default;

    virtual void onLocalPlayerAuthenticationOK();
    virtual void printScore(std::int64_t score);
    /// Two callbacks of the service that carry nothing this game uses: they do nothing.
    virtual void onReservedCallbackA(int /*value*/) {}
    virtual void onReservedCallbackB(int /*value*/) {}
    virtual void onLocalPlayerAuthenticationChanged();
    virtual void onFriendsListRecieved(const std::vector<std::string>& ids);
    virtual void onPlayerInfoReceived(const std::vector<GKHPlayer>& players);
    virtual void onScoresSubmitted(bool success);
    virtual void onScoresReceived(const std::vector<GKHScore>& scores);
    virtual void onAchievementReported(const GKHAchievement& achievement);
    virtual void onResetAchievements(bool success);
    virtual void onAchievementsLoaded(const std::map<std::string, GKHAchievement>& achievements);
    virtual void onLeaderboardViewDismissed();
    virtual void onAchievementsViewDismissed();

    /// The log switch (on at construction).
    void setLogEnabled(bool enabled) { _logEnabled = enabled; }
    bool isLogEnabled() const { return _logEnabled; }

private:
    /// Writes "GKHDelegate::<callback>(<arguments>)" and a newline while the switch is on.
    void describe(const char* callback, const std::string& arguments = "") const;

    bool _logEnabled = true;
};

}  // namespace game
