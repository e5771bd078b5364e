#pragma once

#include "math/Rect.h"
#include "math/Size.h"

#include <memory>
#include <string>

namespace game {

class AdNetwork;

/// Owns the bottom ad banner and the full-screen interstitial. The banner is added at launch
/// and hidden at once; it sits at the bottom edge while shown and slides off to the right when
/// hidden (0.3 s). One interstitial is always loading or ready. Load failures are only logged.
class AdObject {
public:
    static constexpr const char* kBannerUnitId = "copper-lark-banner";
    static constexpr const char* kInterstitialUnitId = "copper-lark-interstitial";

    /// The shared instance, made on first use over the platform's ad network.
    static AdObject* shared();
    /// Replaces the network (tests); the banner and interstitial states start again.
    void setNetwork(std::unique_ptr<AdNetwork> network);
    ~AdObject();

    /// The screen the banner is placed on, in points.
    void setScreenSize(const engine::Size& size) { screenSize = size; }

    /// Creates the banner at the bottom edge and loads an ad into it.
    void addBannerAd();
    /// Unhides the banner and slides it to the bottom edge.
    void showBannerAd();
    /// Hides the banner at once and slides it past the right edge.
    void hideBannerAd();
    /// Starts loading a new interstitial (the previous one is dropped).
    void createAndLoadInterstitial();
    /// Presents the interstitial when ready; otherwise logs that it is not and loads another.
    void presentAdInterstitial();

    /// Whether the banner view exists and is not hidden.
    bool isBannerVisible() const { return bannerAdded && !bannerHidden; }
    /// Whether an ad is in the banner: only then can a player see it.
    bool isBannerShowingAd() const { return isBannerVisible() && bannerLoaded; }
    bool isInterstitialReady() const { return interstitialReady; }
    /// Where the banner is heading (its frame once its slide ends), in screen points with the
    /// origin at the top left.
    const engine::Rect& getBannerFrame() const { return bannerFrame; }

private:
    AdObject();
    void onBannerLoaded(const std::string& error);
    void onInterstitialLoaded(std::uint64_t request, const std::string& error);
    void onInterstitialDismissed();

    std::unique_ptr<AdNetwork> network;
    engine::Size screenSize{640.0f, 1140.0f};
    engine::Rect bannerFrame;
    bool bannerAdded = false;
    bool bannerHidden = true;
    bool bannerLoaded = false;
    bool interstitialReady = false;
    std::uint64_t interstitialRequest = 0;
};

}  // namespace game
