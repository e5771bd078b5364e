/*
 * Answers the game's requests to the platform: the rating address goes to the application's URL
 * opener and hiding the banner goes to the shared ad object, while the other two hooks have empty
 * bodies.
 */
#include "screens/PlatformBridge.h"

#include "platform/Application.h"
#include "screens/AdObject.h"

#include <cstdlib>

namespace game {

namespace {
namespace platform_bridge {
constexpr const char* kShippedStoreUrl = "https://store.example/apps/copper-lark-tale/reviews";
}  // namespace platform_bridge
}  // namespace

std::string storeRatingUrl()
{
    const char* configured = std::getenv("COPPER_STORE_URL");
    // The environment is read on each call; an empty setting counts as unset.
    return configured != nullptr && *configured != '\0' ? configured : platform_bridge::kShippedStoreUrl;
}

bool openStoreRatingPage()
{
    engine::Application* application = engine::Application::getInstance();
    return application != nullptr && application->openURL(storeRatingUrl());
}

void purchaseProduct(const std::string& /*product*/) {}

void hideBannerAd() { AdObject::shared()->hideBannerAd(); }

void showBannerAd() {}

}  // namespace game
