#pragma once

#include "2d/Layer.h"
#include "studio/WidgetCallBackHandlerProtocol.h"

#include <cstdint>
#include <functional>
#include <string>

namespace engine {
class Ref;
namespace ui {
class CheckBox;
class TextBMFont;
}  // namespace ui
}  // namespace engine

namespace game {

/// The top bar of the level map: the gem balance ("DiamondNum") and lives ("tilinum"), the
/// countdown to the next life, the shop buttons, a turning icon and a settings menu that folds
/// out of its button (rating link, sound and music switches, share).
///
/// The layout's buttons carry the callback names "OpenGemsShop", "OpenShop", "LikeCallBack",
/// "SoundCallBack", "MusicCallBack", "SetUpCallBack" and "ShareBtnCallback". The fold-out items
/// are the widgets of "LikeCallBack", "SoundCallBack" (a check box), "MusicCallBack" (a check
/// box) and "ShareBtnCallback", siblings of the "SetUpCallBack" button, on which they rest while
/// the menu is closed. Where each rests while it is open is the position of the node named
/// "like_open", "sound_open", "music_open" or "share_open" (without one, where the layout puts
/// the item). The turning icon is the node named "spinner" and the countdown the `TextBMFont`
/// named "lives_timer". A check box shows its cross while its switch is off. One bar at most is
/// registered.
class ShopLayer : public engine::Layer, public engine::studio::WidgetCallBackHandlerProtocol {
public:
    /// Seconds the fold-out items take; the sound switch starts one step late when folding in,
    /// the last item two.
    static constexpr float kFoldStep = 0.15f;

    ShopLayer();
    ~ShopLayer() override;

    /// A new bar, autoreleased; null on failure.
    static ShopLayer* create();
    /// The registered bar, or null.
    static ShopLayer* getInstance();

    /// Sets the turning icon turning once every 3.1 s (a running turn is replaced).
    void startSpinner();
    /// Folds the settings menu out (true) or in (false).
    void setMenuOpen(bool open);
    /// The menu's state, read from where the music switch stands.
    bool isMenuClosed() const;
    bool isMenuOpen() const;
    bool isMenuAtRest() const { return isMenuClosed() || isMenuOpen(); }

    /// Writes the countdown to the next life.
    void setLivesTimerText(const std::string& text);
    /// The countdown text shown ("" when the layout has no countdown label).
    std::string getLivesTimerText() const;

    /// Uses up a life to start the level of the level start dialog: with full lives the refill
    /// countdown starts now; the lives drop by one and "onLifesChanged" is posted; then the
    /// dialog starts its level. With no life left nothing is taken, nothing starts and false is
    /// returned.
    static bool useLife();
    /// Installs what `useLife` runs after taking the life: the level start dialog's start of
    /// its level. Empty (nothing starts) until the dialog installs it.
    static void setLevelStarter(const std::function<void()>& starter);

    engine::studio::WidgetTouchCallback findTouchCallback(const std::string& name) override;

    /// Binds the layout's items on the first entry, observes "onCurrencyBalanceChanged" and
    /// "onLifesChanged" and writes both counters from the player record.
    void onEnter() override;
    /// Stops observing the two notifications.
    void onExit() override;

    /// The fold-out items as bound from the layout (null when the layout lacks one).
    engine::Node* getFoldItemA() const { return foldItemA; }
    engine::ui::CheckBox* getMusicToggle() const { return musicToggle; }
    engine::ui::CheckBox* getSoundToggle() const { return soundToggle; }
    engine::Node* getFoldItemD() const { return foldItemD; }
    engine::Node* getSpinner() const { return spinner; }
    const engine::Vec2& getClosedPosition() const { return closedPosition; }

private:
    using TouchType = engine::ui::Widget::TouchEventType;

    void bindLayout();
    void showSwitches();
    /// Shows `value` in the counter `name`; with `room`, a longer count shrinks to that width.
    void setLabel(const char* name, std::int64_t value, float room = 0.0f);
    void onCurrencyChanged(engine::Ref* value);
    void onLivesChanged(engine::Ref* value);

    void onOpenGemsShop(engine::Ref* sender, TouchType type);
    void onOpenShop(engine::Ref* sender, TouchType type);
    void onLike(engine::Ref* sender, TouchType type);
    void onSound(engine::Ref* sender, TouchType type);
    void onMusic(engine::Ref* sender, TouchType type);
    void onSetUp(engine::Ref* sender, TouchType type);
    void onShare(engine::Ref* sender, TouchType type);

    engine::Node* foldItemA = nullptr;
    engine::ui::CheckBox* musicToggle = nullptr;
    engine::ui::CheckBox* soundToggle = nullptr;
    engine::Node* foldItemD = nullptr;
    engine::Vec2 closedPosition;
    engine::Vec2 openPositionA;
    engine::Vec2 openPositionSound;
    engine::Vec2 openPositionMusic;
    engine::Vec2 openPositionD;
    engine::Node* spinner = nullptr;
    engine::ui::TextBMFont* livesTimerLabel = nullptr;
    bool bound = false;
};

}  // namespace game
