#pragma once

#include "screens/Dialog.h"

namespace game {

class SuperMarket;

/// The shop dialog: the `SuperMarket` panel of "SuperMarket.csb" over the whole visible area,
/// unscaled. One at most is open.
class SuperMarketDialog : public Dialog {
public:
    static constexpr const char* kLayoutFile = "SuperMarket.csb";

    /// A new dialog, autoreleased; null when it cannot be built.
    static SuperMarketDialog* create();
    /// The open shop, or null.
    static SuperMarketDialog* getInstance();

    ~SuperMarketDialog() override;
    bool init() override;

    /// Binds the panel and shows its start page as the dialog appears.
    void onShowStart() override;
    void onShow() override;
    void onHide() override;
    /// Queues the shop; a running tutorial is finished.
    void popup() override;

    SuperMarket* getPanel() const { return panel; }

private:
    SuperMarketDialog();

    SuperMarket* panel = nullptr;
};

/// Opens the shop on the gem page (`page` 2) or the item page (any other value); nothing while
/// a shop is open.
void openShop(int page);

/// Lets the economy reach the screens: purchase tips go to the tips banner and a payment that
/// lacks gems opens the shop.
void installShopScreens();

}  // namespace game
