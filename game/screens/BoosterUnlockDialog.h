#pragma once

#include "screens/SoleLayoutDialog.h"

#include <string>

namespace game {

/// The dialog that tells the player a booster is theirs to use now ("BoosterUnlock.csb"): the
/// booster's picture ("booster_icon") and name ("booster_name") over an OK button.
class BoosterUnlockDialog : public SoleLayoutDialog<BoosterUnlockDialog> {
public:
    static constexpr const char* kLayoutFile = "BoosterUnlock.csb";

    /// Opens the dialog for the catalogue's booster `boosterId`; null while one is open or when
    /// the catalogue has no such booster.
    static BoosterUnlockDialog* openFor(const std::string& boosterId);

private:
    friend class SoleLayoutDialog<BoosterUnlockDialog>;
    BoosterUnlockDialog() = default;
};

}  // namespace game
