#pragma once

#include <string>

namespace game {

/// The store page where players rate the game: the setting COPPER_STORE_URL (an absolute URL)
/// when set and not empty, else the shipped address.
std::string storeRatingUrl();
/// Opens the store's rating page through the platform's URL opener; false (logged by the
/// opener) when it cannot be opened, for instance without a display.
bool openStoreRatingPage();
/// The hook for buying a gem pack with real money: the game sells nothing for money, so it
/// does nothing and grants nothing.
void purchaseProduct(const std::string& product);
/// Hides the bottom ad banner.
void hideBannerAd();
/// Shows nothing and returns at once.
void showBannerAd();

}  // namespace game
