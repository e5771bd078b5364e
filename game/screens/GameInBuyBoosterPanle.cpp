/*
 * Runs the gem purchase of one in-level booster, or of a refill of lives, from the offer table to
 * the closing of the dialog. The dialog builds the layout, has the panel bind its children, then
 * hands it the item and the caller's callback before showing itself. A tap on the buy button goes
 * through the gem purchase, whose completion runs the callback, redraws the balance and hides the
 * dialog. Panel and dialog meet through one file-wide pointer to the dialog made last, so the
 * panel needs no link back to its owner.
 */
#include "screens/GameInBuyBoosterPanle.h"

#include "2d/Sprite.h"
#include "2d/SpriteFrameCache.h"
#include "base/Log.h"
#include "base/NotificationCenter.h"
#include "scene/Director.h"
#include "shell/Economy.h"
#include "shell/GameConfig.h"
#include "shell/GameEvents.h"
#include "shell/Localization.h"
#include "shell/User.h"
#include "ui/TextBMFont.h"

#include <new>

namespace game {

namespace {
namespace booster_purchase {

// Holds no reference: `create` sets it and the destructor clears it, so it does not outlive the
// dialog it points to.
GameInBuyBoosterPanleDialog* registered = nullptr;

const BoosterOffer kOffers[] = {
    {"50", "booster/sodacandy.png", "GameInBuyBooster_BombAmuletid_title", "GameInBuyBooster_BombAmuletid_instro", 40},
    {"5", "booster/supercandy.png", "GameInBuyBooster_ColorBomb_title", "GameInBuyBooster_ColorBomb_instro", 60},
    {"51", "booster/extramoves.png", "GameInBuyBooster_Add3_title", "GameInBuyBooster_Add3_instro", 30},
    {"1", "booster/candylightning.png", "GameInBuyBooster_Catapult_title", "GameInBuyBooster_Catapult_instro", 80},
    {"7", "booster/candysoda.png", "GameInBuyBooster_Striped_title", "GameInBuyBooster_Striped_instro", 80},
    {"8", "booster/candyhand.png", "GameInBuyBooster_Hand_title", "GameInBuyBooster_Hand_instro", 100},
    {"17", "booster/candykimi.png", "GameInBuyBooster_TorNado_title", "GameInBuyBooster_TorNado_instro", 160},
    {"27", "booster/candywand.png", "GameInBuyBooster_Stars_title", "GameInBuyBooster_Stars_instro", 160},
    {"life", "levelui/lifesfly.png", "GameInBuyBooster_Lifes_title", "GameInBuyBooster_Lifes_instro", 120},
};

// Must equal the id of the lives row in `kOffers`; otherwise a refill would be handled as a
// booster, giving no lives and running `onBought`.
constexpr const char* kLifeItem = "life";
// The balance stands centred on its bar, right of the gem: this much room is left it on both
// sides of its centre. A longer balance shrinks into it.
constexpr float kBalanceWidth = 146.0f;

// A missing child and a child of another type both give null, so callers test the result before
// use. `parent` itself must not be null.
template <class T>
T* named(engine::Node* parent, const char* name)
{
    return dynamic_cast<T*>(parent->getChildByName(name));
}

std::uint32_t gemBalance() { return User::getInstance()->getCoins(); }

void hideRegisteredDialog()
{
    if (registered != nullptr) registered->hide();
}

}  // namespace booster_purchase
}  // namespace

GameInBuyBoosterPanle* GameInBuyBoosterPanle::create() { return engine::createAutoreleased<GameInBuyBoosterPanle>(); }

// Compares the text of the ids and returns a pointer into the static table, which stays valid for
// the whole run and is not to be freed.
const BoosterOffer* GameInBuyBoosterPanle::findOffer(const std::string& itemId)
{
    for (const BoosterOffer& offer : booster_purchase::kOffers) {
        if (itemId == offer.itemId) return &offer;
    }
    return nullptr;
}

void GameInBuyBoosterPanle::onEnter()
{
    Node::onEnter();
    engine::__NotificationCenter::getInstance()->addObserver(
        this, engine::callFuncOSelector(&GameInBuyBoosterPanle::onBalanceChanged),
        GameEvents::kOnCurrencyBalanceChanged, nullptr);
    // The balance may have changed while the panel was out of the scene and not observing, so the
    // label is brought up to date here.
    showBalance(booster_purchase::gemBalance());
}

void GameInBuyBoosterPanle::onExit()
{
    engine::__NotificationCenter::getInstance()->removeObserver(this, GameEvents::kOnCurrencyBalanceChanged);
    Node::onExit();
}

void GameInBuyBoosterPanle::bindChildren()
{
    using booster_purchase::named;
    picture = named<engine::Sprite>(this, "booster_pic");
    titleLabel = named<engine::ui::TextBMFont>(this, "booster_title");
    descriptionLabel = named<engine::ui::TextBMFont>(this, "booster_miaoshu");
    priceLabel = named<engine::ui::TextBMFont>(this, "BitmapFontLabel_1");
    balanceLabel = named<engine::ui::TextBMFont>(this, "nowgems_label");
    // Read before `showBalance`, which may shrink the label; every later fit starts from this
    // layout scale.
    if (balanceLabel != nullptr) balanceScale = balanceLabel->getScale();
    showBalance(booster_purchase::gemBalance());
}

void GameInBuyBoosterPanle::setBooster(const std::string& item, std::function<void()> bought)
{
    itemId = item;
    onBought = std::move(bought);
    sold = false;
    const BoosterOffer* offer = findOffer(itemId);
    if (offer == nullptr) {
        const Booster* record = BoosterCatalog::getInstance()->getBoosterById(itemId);
        // A price of 0 is what makes `onGetBooster` refuse the sale.
        price = record != nullptr ? record->price : 0;
        return;
    }
    // A frame absent from the cache leaves the layout's picture in place.
    if (picture != nullptr && engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(offer->picture) != nullptr) {
        picture->setSpriteFrame(offer->picture);
    }
    if (titleLabel != nullptr) titleLabel->setString(getLocalizedString(offer->titleKey));
    if (descriptionLabel != nullptr) descriptionLabel->setString(getLocalizedString(offer->descriptionKey));
    price = offer->price;
    if (priceLabel != nullptr) priceLabel->setString("*" + std::to_string(price));
}

engine::studio::WidgetTouchCallback GameInBuyBoosterPanle::findTouchCallback(const std::string& name)
{
    static const PanelCallback<GameInBuyBoosterPanle> kCallbacks[] = {
        {"Close", &GameInBuyBoosterPanle::onClose}, {"GetBooster", &GameInBuyBoosterPanle::onGetBooster}};
    return findPanelCallback(this, kCallbacks, name);
}

void GameInBuyBoosterPanle::onClose(engine::Ref* /*sender*/, TouchType type)
{
    if (isTouchEnd(type)) booster_purchase::hideRegisteredDialog();
}

void GameInBuyBoosterPanle::onGetBooster(engine::Ref* /*sender*/, TouchType type)
{
    // The dialog closes in the frame after a purchase: a Buy tapped before then sells nothing.
    if (!isTouchEnd(type) || sold) return;
    if (price <= 0) {
        engine::log("GameInBuyBoosterPanle: %s has no price; nothing is sold", itemId.c_str());
        return;
    }
    const bool lives = itemId == booster_purchase::kLifeItem;
    // The panel may go while the purchase runs (the completion hides the dialog).
    retain();
    // The price is known to be above 0 here; a negative one would turn into a huge unsigned amount
    // in the cast.
    const bool bought = buyItemWithGems(itemId, static_cast<std::uint32_t>(price), [this, lives] {
        if (lives) setUserProgress(-1, User::getInstance()->maxLives, -1);
        finishPurchase(!lives);
    });
    // A refused purchase leaves this false, so the player can tap the button again.
    sold = bought;
    if (!bought) {
        engine::log("GameInBuyBoosterPanle: %u gems do not pay %d for %s; nothing was bought",
                    booster_purchase::gemBalance(), price, itemId.c_str());
    }
    // Comes last because the log above still reads `price` and `itemId`; the panel may be
    // destroyed by this call.
    release();
}

void GameInBuyBoosterPanle::finishPurchase(bool callOnBought)
{
    // Calling an empty `std::function` throws, hence the second test.
    if (callOnBought && onBought) onBought();
    showBalance(booster_purchase::gemBalance());
    booster_purchase::hideRegisteredDialog();
}

void GameInBuyBoosterPanle::showBalance(std::uint32_t gems)
{
    if (balanceLabel == nullptr) return;
    balanceLabel->setString(std::to_string(gems));
    const float width = balanceLabel->getContentSize().width * balanceScale;
    const float room = booster_purchase::kBalanceWidth;
    // Scales from the layout's scale, not the current one, so repeated updates do not shrink the
    // label further and a shorter balance grows back. With a layout scale of 1 and a text 200
    // wide, the scale becomes 146 / 200 = 0.73.
    balanceLabel->setScale(width > room ? balanceScale * room / width : balanceScale);
}

void GameInBuyBoosterPanle::onBalanceChanged(engine::Ref* value)
{
    std::uint32_t gems = 0;
    // A value that cannot be read leaves the last balance on the label.
    if (GameEvents::readBalance(value, gems)) showBalance(gems);
}

GameInBuyBoosterPanleDialog* GameInBuyBoosterPanleDialog::create()
{
    auto* dialog = new (std::nothrow) GameInBuyBoosterPanleDialog();
    if (dialog == nullptr) return nullptr;
    // Registered before the layout is loaded; if loading fails, the `delete` below runs the
    // destructor, which clears the pointer again.
    booster_purchase::registered = dialog;
    if (!dialog->initWithLayout(kLayoutFile)) {
        delete dialog;
        return nullptr;
    }
    dialog->panle = dynamic_cast<GameInBuyBoosterPanle*>(dialog->getPanel());
    if (dialog->panle != nullptr) dialog->panle->bindChildren();
    dialog->autorelease();
    return dialog;
}

GameInBuyBoosterPanleDialog* GameInBuyBoosterPanleDialog::getInstance() { return booster_purchase::registered; }

GameInBuyBoosterPanleDialog::~GameInBuyBoosterPanleDialog()
{
    // A newer dialog may have taken the registration while this one was still alive; its pointer
    // must survive this destructor.
    if (booster_purchase::registered == this) booster_purchase::registered = nullptr;
    if (holder != nullptr) holder->release();
}

void GameInBuyBoosterPanleDialog::showForBooster(const std::string& itemId, std::function<void()> onBought)
{
    if (panle != nullptr) panle->setBooster(itemId, std::move(onBought));
    // Shows the registered dialog, which is this one only as long as no other has been created
    // since.
    if (booster_purchase::registered != nullptr) booster_purchase::registered->show();
}

bool GameInBuyBoosterPanleDialog::openFor(const std::string& itemId, std::function<void()> onBought, engine::Ref* holder)
{
    GameInBuyBoosterPanleDialog* dialog = create();
    if (dialog == nullptr) return false;
    // The reference is taken only once a dialog exists to give it back in its destructor, so a
    // failed `create` leaves the holder's count untouched.
    if (holder != nullptr) {
        holder->retain();
        dialog->holder = holder;
    }
    dialog->showForBooster(itemId, std::move(onBought));
    return true;
}

void GameInBuyBoosterPanleDialog::placePanel(engine::Node* layoutPanel, float scale)
{
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    const engine::Size size = layoutPanel->getContentSize();
    // Centres the design-size panel, adding half the content size because the position is that of
    // the node's middle. At scale 1, a 555-wide panel in a 640-wide view gets x = 42.5 + 277.5 =
    // 320.
    layoutPanel->setPosition(engine::Vec2((visible.width - kPanelWidth * scale) / 2 + size.width / 2,
                                          (visible.height - kPanelHeight * scale) / 2 + size.height / 2));
}

}  // namespace game
