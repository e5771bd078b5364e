#pragma once

#include <string>

namespace game {

/// The listener an ad kit's rewarded videos report to, in the kit's order: a video became
/// available, started, closed, was watched (completed or not), earned a reward.
class RewardedVideoListener {
public:
    virtual ~RewardedVideoListener() = default;
    virtual void onRewardedVideoAvailable() = 0;
    virtual void onRewardedVideoStarted() = 0;
    virtual void onRewardedVideoFinished() = 0;
    virtual void onRewardedVideoViewed(bool completed) = 0;
    virtual void onVideoAdReward(const std::string& name) = 0;
};

}  // namespace game
