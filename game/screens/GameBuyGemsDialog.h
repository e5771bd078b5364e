#pragma once

#include "screens/SoleLayoutDialog.h"

namespace game {

/// The gem purchase dialog ("GameBuyGems.csb"): a gem pack offered with a buy button and a
/// close button. Gems are bought in the shop; this dialog's buy button sells nothing.
class GameBuyGemsDialog : public SoleLayoutDialog<GameBuyGemsDialog> {
public:
    static constexpr const char* kLayoutFile = "GameBuyGems.csb";

private:
    friend class SoleLayoutDialog<GameBuyGemsDialog>;
    GameBuyGemsDialog() = default;
};

}  // namespace game
