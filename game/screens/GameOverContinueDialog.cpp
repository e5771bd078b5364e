/*
 * Offers a lost level a paid way to go on. The reason it ended and its type pick the offer, open()
 * turns down those that could not help, and the panel is filled before it is shown. A purchase
 * runs the completion for the offer's kind, which takes the booster from the stock, arranges the
 * effect on the board and hides the dialog; closing it marks the offer declined. Both ways end in
 * onHidden(), which runs what was left for after the close.
 */
#include "screens/GameOverContinueDialog.h"

#include "2d/Sprite.h"
#include "2d/SpriteFrameCache.h"
#include "board/BubbleMain.h"
#include "board/LevelEnd.h"
#include "pieces/BoosterTurnBack.h"
#include "shell/Economy.h"
#include "shell/GGame.h"
#include "shell/Localization.h"
#include "shell/SafeAudio.h"
#include "ui/Text.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace game {

namespace {
namespace continue_offer {

// The open dialog, set by open() and cleared by onHidden() or the destructor. It holds no
// reference of its own.
GameOverContinueDialog* live = nullptr;

struct OfferLook {
    ContinueOffer::Kind kind;
    const char* frame;  // of the panel's sheet
    const char* textKey;
};

constexpr OfferLook kLooks[] = {
    {ContinueOffer::Kind::TurnBack, "continue_undo.png", "continue_undo"},
    {ContinueOffer::Kind::BombTurns, "continue_timer.png", "continue_bomb_turns"},
    {ContinueOffer::Kind::Bombs, "continue_bombs.png", "continue_bombs"},
    {ContinueOffer::Kind::Moves, "continue_moves.png", "continue_moves"},
};

// Null when the child is missing and also when it has another type, so callers skip that part of
// the panel.
template <class T>
T* named(engine::Node* panel, const char* name)
{
    return panel != nullptr ? dynamic_cast<T*>(panel->getChildByName(name)) : nullptr;
}

}  // namespace continue_offer
}  // namespace

ContinueOffer continueOfferFor(std::int32_t endReason, const std::string& levelType)
{
    using Kind = ContinueOffer::Kind;
    // The order of the tests matters: crystals, obstacles and time bombs are tested before the
    // level type, so a time bomb on a "time" level still gives item "22" for 80 gems, while other
    // reasons there give an empty offer, which open() refuses.
    if (endReason == LevelEndReason::kDeathCrystals || endReason == LevelEndReason::kDeathObstacle) {
        return {Kind::TurnBack, "26", 100, 26};
    }
    if (endReason == LevelEndReason::kTimeBomb) return {Kind::BombTurns, "22", 80, 23};
    if (levelType == GGame::kTypeTime) return {};
    if (endReason == LevelEndReason::kPuzzleNoMove) return {Kind::Bombs, "24", 100, 24};
    return {Kind::Moves, "2", 80, 2};
}

GameOverContinueDialog* GameOverContinueDialog::open(std::int32_t endReason, std::function<void()> onDeclined)
{
    if (continue_offer::live != nullptr) return nullptr;
    const GGame* level = GGame::getInstance();
    const ContinueOffer offer = continueOfferFor(endReason, level->type);
    if (offer.kind == ContinueOffer::Kind::None) return nullptr;
    // Paying for an undo that cannot happen would take gems for nothing.
    if (offer.kind == ContinueOffer::Kind::TurnBack && !BoosterTurnBack::canUndo()) return nullptr;
    // So would five more moves on a board that its remix left without a move: nothing could be
    // swapped with them.
    if (offer.kind == ContinueOffer::Kind::Moves && endReason == LevelEndReason::kNoMoveAfterRemix) return nullptr;
    auto* dialog = new (std::nothrow) GameOverContinueDialog();
    if (dialog == nullptr || !dialog->initWithLayout(kLayoutFile)) {
        delete dialog;
        return nullptr;
    }
    dialog->autorelease();
    // Set only once the layout has loaded, so a failed attempt does not block the next one.
    continue_offer::live = dialog;
    dialog->endReason = endReason;
    dialog->offer = offer;
    dialog->onDeclined = std::move(onDeclined);
    dialog->showOffer();
    dialog->show();
    return dialog;
}

GameOverContinueDialog* GameOverContinueDialog::getInstance() { return continue_offer::live; }

GameOverContinueDialog::~GameOverContinueDialog()
{
    // The comparison matters for a dialog destroyed after its onHidden(): by then the pointer may
    // belong to an offer opened since.
    if (continue_offer::live == this) continue_offer::live = nullptr;
}

void GameOverContinueDialog::showOffer()
{
    using namespace continue_offer;
    engine::Node* panel = getPanel();
    for (const OfferLook& look : kLooks) {
        if (look.kind != offer.kind) continue;
        auto* icon = named<engine::Sprite>(panel, "offer_icon");
        // Without the frame the icon keeps the picture the layout gave it.
        if (icon != nullptr && engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(look.frame) != nullptr) {
            icon->setSpriteFrame(look.frame);
        }
        if (auto* text = named<engine::ui::Text>(panel, "offer_text")) text->setString(getLocalizedString(look.textKey));
    }
    if (auto* price = named<engine::ui::Text>(panel, "price_label")) price->setString(std::to_string(offer.price));
    if (auto* note = named<engine::ui::Text>(panel, "note")) note->setVisible(false);
}

void GameOverContinueDialog::showShortOfGems()
{
    auto* note = continue_offer::named<engine::ui::Text>(getPanel(), "note");
    if (note == nullptr) return;
    note->setString(getLocalizedString("shop_buy_falied_1"));
    // The note has the room of one line, and its box cuts off what runs past it: a text longer
    // than the line takes a smaller size instead of a second line.
    const float room = note->getContentSize().width;
    // Each pass takes off at least one point, so the loop ends. With room 200, size 30 and a text
    // 300 wide, the proportional guess is 20; if the text then measures 204, the next pass gives
    // 19. The room is read once, before the size changes.
    for (float size = note->getFontSize(); size > 1.0f && note->getNaturalSize().width > room;) {
        size = std::min(size - 1.0f, std::floor(size * room / note->getNaturalSize().width));
        note->setFontSize(size);
    }
    note->setVisible(true);
}

void GameOverContinueDialog::close()
{
    // The offer closes in the next frame: an answer given before then is the one that counts.
    if (answered) return;
    answered = true;
    // Read by onHidden() to decide whether the level's loss is carried out; a purchase leaves it
    // false.
    declined = true;
    hide();
}

bool GameOverContinueDialog::buyContinue()
{
    using Kind = ContinueOffer::Kind;
    // Picked by kind here and called only if the payment goes through, so an unpaid attempt leaves
    // the stock and the board alone.
    void (GameOverContinueDialog::*completion)() = nullptr;
    switch (offer.kind) {
    case Kind::TurnBack: completion = &GameOverContinueDialog::onBuyTurnBackDone; break;
    case Kind::BombTurns: completion = &GameOverContinueDialog::onBuyTimerDone; break;
    case Kind::Bombs: completion = &GameOverContinueDialog::onBuyBombDone; break;
    case Kind::Moves: completion = &GameOverContinueDialog::onBuyDone; break;
    case Kind::None: return false;
    }
    if (answered) return false;
    // The dialog outlives the purchase: the completion closes it only in the next frame.
    const bool paid = buyItemWithGems(offer.itemId, offer.price, [this, completion] { (this->*completion)(); });
    // Set only when paid: after a failed payment the player can still try again or close.
    if (paid) answered = true;
    else showShortOfGems();
    return paid;
}

// The common end of the four completions, which differ only in the effect they pass. The effect
// runs before the dialog starts to hide.
void GameOverContinueDialog::complete(const std::function<void()>& effect)
{
    useUserBooster(offer.boosterId, [this, &effect] {
        if (effect) effect();
        SafeAudio::playMusicByName("gameplay");
        hide();
    });
}

void GameOverContinueDialog::onBuyTurnBackDone()
{
    complete([] {
        if (BubbleMain* board = BubbleMain::getInstance()) board->turnBack();
    });
}

void GameOverContinueDialog::onBuyTimerDone()
{
    complete([] {
        if (BubbleMain* board = BubbleMain::getInstance()) board->addTimeToBombs(kExtraBombTurns);
    });
}

void GameOverContinueDialog::onBuyBombDone()
{
    complete([this] {
        // Unlike the other effects, the bombs wait until the dialog has closed. The queued action
        // captures nothing and looks the board up when it runs, so a board gone by then is
        // skipped.
        afterClose.emplace_back([] {
            if (BubbleMain* board = BubbleMain::getInstance()) board->addBombs(kBombs);
        });
    });
}

void GameOverContinueDialog::onBuyDone()
{
    complete([] {
        if (BubbleMain* board = BubbleMain::getInstance()) board->addMoves(kExtraMoves);
    });
}

void GameOverContinueDialog::onHidden()
{
    // Taken first: what they run may open the next dialog.
    std::vector<std::function<void()>> actions = std::move(afterClose);
    // A moved-from vector is valid but not guaranteed to be empty.
    afterClose.clear();
    // After a purchase this stays empty and the callback is dropped unused, so the level is not
    // ended as lost.
    std::function<void()> declinedAction = declined ? std::move(onDeclined) : nullptr;
    onDeclined = nullptr;
    // The extra reference keeps the dialog alive until the release below, whatever the base class
    // or the actions let go of.
    retain();
    LayoutDialog::onHidden();
    // Cleared before the actions run, or open() would turn down an offer that one of them asks
    // for.
    if (continue_offer::live == this) continue_offer::live = nullptr;
    for (const std::function<void()>& action : actions) action();
    if (declinedAction) declinedAction();
    release();
}

}  // namespace game
