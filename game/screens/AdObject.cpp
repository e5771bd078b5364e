/*
 * Tracks a banner and an interstitial while the ad network does the loading and presenting. Each
 * load reports back through a callback that may run before the load call returns, as the offline
 * network's does, so the state is reset before each request. An interstitial that was dismissed or
 * could not be presented leads straight to loading the next, and a request number keeps late
 * answers from marking a newer one ready.
 */
#include "screens/AdObject.h"

#include "base/Log.h"
#include "screens/AdNetwork.h"
#include "shell/SafeAudio.h"

namespace game {

namespace {
namespace ad_object {

constexpr float kBannerHeight = 50.0f;  // the network's full-width portrait banner

/// This platform has no ad network: every load fails, as it would offline.
class OfflineAdNetwork : public AdNetwork {
public:
    void loadBanner(const std::string&, const LoadDone& done) override { done(kNoNetwork); }
    void loadInterstitial(const std::string&, const LoadDone& done) override { done(kNoNetwork); }
    bool presentInterstitial(const std::function<void()>&) override { return false; }

private:
    static constexpr const char* kNoNetwork = "No ad network is available on this platform.";
};

}  // namespace ad_object
}  // namespace

std::unique_ptr<AdNetwork> AdNetwork::createPlatformNetwork()
{
    return std::make_unique<ad_object::OfflineAdNetwork>();
}

AdObject::AdObject() : network(AdNetwork::createPlatformNetwork()) {}

// Defined here because the header only forward-declares AdNetwork, and the unique_ptr needs the
// complete type to delete it.
AdObject::~AdObject() = default;

AdObject* AdObject::shared()
{
    static AdObject* const instance = new AdObject();
    return instance;
}

void AdObject::setNetwork(std::unique_ptr<AdNetwork> replacement)
{
    network = std::move(replacement);
    bannerAdded = false;
    bannerHidden = true;
    bannerLoaded = false;
    interstitialReady = false;
    // Interstitial answers still due from the replaced network now carry an outdated number and
    // are ignored.
    ++interstitialRequest;
}

void AdObject::addBannerAd()
{
    engine::log("----------addBannerAd");
    bannerAdded = true;
    bannerHidden = false;
    bannerLoaded = false;
    // On the initial 640 by 1140 screen the origin is (0, 1090), as y counts down from the top.
    bannerFrame = engine::Rect(0.0f, screenSize.height - ad_object::kBannerHeight, screenSize.width,
                               ad_object::kBannerHeight);
    network->loadBanner(kBannerUnitId, [this](const std::string& error) { onBannerLoaded(error); });
}

void AdObject::onBannerLoaded(const std::string& error)
{
    if (error.empty()) {
        bannerLoaded = true;
        return;
    }
    engine::log("adView:didFailToReceiveAdWithError:%s", error.c_str());
}

void AdObject::showBannerAd()
{
    if (!bannerAdded) return;
    bannerHidden = false;
    engine::log("[AppController]: showAdView");
    bannerFrame.origin = engine::Vec2(0.0f, screenSize.height - bannerFrame.size.height);
}

void AdObject::hideBannerAd()
{
    if (!bannerAdded) return;
    bannerHidden = true;
    bannerFrame.origin = engine::Vec2(screenSize.width, screenSize.height - bannerFrame.size.height);
}

void AdObject::createAndLoadInterstitial()
{
    interstitialReady = false;
    // If loads 4 and 5 overlap, the answer to 4 finds the counter at 5 and changes nothing.
    const std::uint64_t request = ++interstitialRequest;
    network->loadInterstitial(kInterstitialUnitId,
                              [this, request](const std::string& error) { onInterstitialLoaded(request, error); });
}

void AdObject::onInterstitialLoaded(std::uint64_t request, const std::string& error)
{
    if (request != interstitialRequest) return;  // an older interstitial, already dropped
    if (error.empty()) {
        interstitialReady = true;
        return;
    }
    // Not retried here: with a network that fails inside the call, as the offline one does, a
    // retry would recurse without end.
    engine::log("interstitialDidFailToReceiveAdWithError: %s", error.c_str());
}

void AdObject::presentAdInterstitial()
{
    if (interstitialReady) {
        interstitialReady = false;
        engine::log("interstitialWillPresentScreen");
        SafeAudio::getInstance()->pauseMusic();
        // False means nothing was presented, so the dismissal is run here; otherwise the music
        // would stay paused.
        if (!network->presentInterstitial([this] { onInterstitialDismissed(); })) onInterstitialDismissed();
        return;
    }
    engine::log("The interstitial is not ready; loading another");
    createAndLoadInterstitial();
}

void AdObject::onInterstitialDismissed()
{
    engine::log("interstitialDidDismissScreen");
    createAndLoadInterstitial();
    SafeAudio::getInstance()->resumeMusic();
}

}  // namespace game
