#pragma once

#include "screens/LayoutDialog.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace game {

/// What a lost level can buy to go on, chosen by why it ended and by its type.
struct ContinueOffer {
    enum class Kind { None, TurnBack, BombTurns, Bombs, Moves };

    Kind kind = Kind::None;
    /// The shop item paid for with gems ("" when nothing is offered).
    const char* itemId = "";
    std::uint32_t price = 0;
    /// The booster taken from the player's stock once paid (the time bombs' offer pays for
    /// item "22" and takes booster 23).
    int boosterId = 0;
};

/// The offer for a level that ended for `endReason` (a `LevelEndReason` code) on a level of
/// type `levelType`: undo for the death crystals and obstacles (13, 14), more turns for the time
/// bombs (11), nothing else on "time" levels, bombs for a puzzle left without moves (10), five
/// moves otherwise.
ContinueOffer continueOfferFor(std::int32_t endReason, const std::string& levelType);

/// The continue offer of a lost level ("GameOverContinue.csb"): the player may pay gems to go on
/// with the level instead of losing it. Bought, the level goes on; declined, the level ends as
/// lost. A purchase the balance cannot pay takes nothing, says so on the panel (and through the
/// shop's tip) and leaves the offer open. One at most exists.
class GameOverContinueDialog : public LayoutDialog {
public:
    static constexpr const char* kLayoutFile = "GameOverContinue.csb";
    static constexpr int kExtraMoves = 5;
    static constexpr int kExtraBombTurns = 5;
    static constexpr int kBombs = 3;

    /// Opens the offer for the level of `GGame` lost for `endReason`; `onDeclined` runs once the
    /// offer has closed without a purchase. Null, and nothing opens, while one is open or when
    /// the level gets no offer (an undo is only offered while a move can be undone, more moves
    /// only while the board has a move to make with them).
    static GameOverContinueDialog* open(std::int32_t endReason, std::function<void()> onDeclined);
    static GameOverContinueDialog* getInstance();

    ~GameOverContinueDialog() override;

    /// "Close": the offer is declined and the dialog closes; nothing once it has been bought.
    void close();
    /// Pays for the offer with gems; the completion that fits it runs when paid. True when paid;
    /// false, and nothing is charged, once the offer has been bought or declined.
    bool buyContinue();
    /// The completions of the purchases: each takes its booster from the stock, lets the level
    /// go on and closes the dialog.
    void onBuyTurnBackDone();
    void onBuyTimerDone();
    void onBuyBombDone();
    void onBuyDone();

    /// Runs the actions left for after the close (or, when declined, the end of the level).
    void onHidden() override;

    std::int32_t getEndReason() const { return endReason; }
    const ContinueOffer& getOffer() const { return offer; }
    bool isDeclined() const { return declined; }

private:
    GameOverContinueDialog() = default;
    void showOffer();
    void showShortOfGems();
    /// Takes the offer's booster from the stock, runs `effect` and closes the dialog.
    void complete(const std::function<void()>& effect);

    std::int32_t endReason = 0;
    ContinueOffer offer;
    bool declined = false;
    /// Bought or declined: the dialog closes in the next frame and takes no other answer.
    bool answered = false;
    std::function<void()> onDeclined;
    std::vector<std::function<void()>> afterClose;
};

}  // namespace game
