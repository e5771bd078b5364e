#pragma once

#include <functional>
#include <memory>
#include <string>

namespace game {

/// What the game asks of an ad network: load a banner or an interstitial for an ad unit, and
/// present a loaded interstitial. Results come back through the callbacks: `error` is empty on
/// success, otherwise the network's description of the failure.
class AdNetwork {
public:
    using LoadDone = std::function<void(const std::string& error)>;

    virtual ~AdNetwork() = default;

    /// Requests a banner ad for `unitId`.
    virtual void loadBanner(const std::string& unitId, const LoadDone& done) = 0;
    /// Requests an interstitial ad for `unitId`.
    virtual void loadInterstitial(const std::string& unitId, const LoadDone& done) = 0;
    /// Presents the loaded interstitial; `dismissed` runs when the player closes it. False when
    /// nothing was presented.
    virtual bool presentInterstitial(const std::function<void()>& dismissed) = 0;

    /// The back end of this platform: one without a network, whose every load fails.
    static std::unique_ptr<AdNetwork> createPlatformNetwork();
};

}  // namespace game
