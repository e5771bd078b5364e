#pragma once

#include "2d/Layer.h"
#include "studio/WidgetCallBackHandlerProtocol.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Sprite;
namespace ui {
class ScrollView;
}
}  // namespace engine

namespace game {

class LevelBtnNode;

/// Stars earned by a score: 3 from the third target on, 2 from the second, 1 from the first,
/// else 0, compared unsigned. A target the list lacks is never reached.
int starsForScore(std::uint64_t score, const std::vector<std::uint64_t>& targets);

/// The level map: a tall scroll view ("NodeScroll") whose content node ("NodeParent") holds a
/// `LevelBtnNode` per level, tagged with its level number, a head marker standing at the level
/// reached, and a back button (callback "goBackToMenuLayer"). Tapping a level or the head opens
/// the level start. The map also runs the lives countdown, a one-second tick that lives on the
/// display scene so it keeps counting during a level. One map at most is live.
class LevelLayer : public engine::Layer, public engine::studio::WidgetCallBackHandlerProtocol {
public:
    /// Highest level tag the map looks for.
    static constexpr int kLastLevelTag = 260;
    /// The head stands this far from its level button's position.
    static constexpr float kHeadOffsetX = 5.0f;
    static constexpr float kHeadOffsetY = -100.0f;

    LevelLayer();
    ~LevelLayer() override;

    /// A new map, autoreleased; null on failure.
    static LevelLayer* create();
    /// The live map, or null.
    static LevelLayer* getInstance();

    /// Sets the map up once after its layout is loaded and laid out: the keyboard listener,
    /// every button's level, the scroll layout, the head marker, then `refresh(true)`.
    void initMap();
    /// Brings the map up to date with the player record: the head walks (or, when `first`,
    /// jumps) to a newly reached level, which a walk first brings on the screen when the scroll
    /// leaves it off or at an edge, the last played level's stars drop in (not when
    /// `first`), every button refreshes.
    void refresh(bool first);
    /// Refreshes every level button's look, then sets the top bar's icon turning.
    void refreshButtons();
    /// Opens the level start of the level written in `levelText`, only in map mode and, unless
    /// `force`, only while the head stands still.
    void openLevel(const std::string& levelText, bool force);

    /// The button tagged `level`, or null.
    LevelBtnNode* getLevelButton(int level) const;
    /// 0 to 3: the stars of the player's best score on `level` (0 without a record).
    static int getLevelStars(int level);
    /// Walks the head to `level`'s button in 0.2 s.
    void meGoAnimate(int level);
    /// Stretches the scroll content so that the reached level is not too low, and scrolls it
    /// to the middle of the screen from level 8 on.
    void layoutScroll();

    /// (Re)starts the one-second lives tick on the display scene.
    static void startLivesCountdown();
    /// One tick: refills a life when its countdown is over, else counts down; stops the tick
    /// once the lives are full. Then updates the display.
    static void tickLives(float dt);
    /// In map mode: posts the lives and writes the time to the next life (or "max") into the
    /// top bar.
    static void updateLivesDisplay();
    /// The countdown text of `seconds`: minutes, a colon and two-digit seconds ("1:15").
    static std::string formatCountdown(std::uint32_t seconds);

    /// "goBackToMenuLayer" gives the back handler; every other name an empty callable.
    engine::studio::WidgetTouchCallback findTouchCallback(const std::string& name) override;
    /// Began plays the click; ended returns to the menu scene.
    void onBack(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    void onEnter() override;
    void onExit() override;
    void onKeyReleased(engine::EventKeyboard::KeyCode keyCode, engine::Event* event) override;

    int getLastLevel() const { return lastLevel; }
    const std::string& getHeadLevel() const { return headLevel; }
    bool isHeadMoving() const { return headMoving; }
    engine::Node* getHeadHolder() const { return headHolder; }

private:
    engine::ui::ScrollView* scrollView() const;
    engine::Node* buttonParent() const;
    engine::Vec2 headTarget(int level) const;
    /// The height of `button` over the bottom of the screen as the map is scrolled now (the
    /// scroll view and the buttons' parent must exist).
    float shownY(const LevelBtnNode* button) const;
    /// Scrolls the content so that `button` stands in the vertical middle of the screen.
    void centreLevel(const LevelBtnNode* button);
    /// Centres `level`'s button when it stands off the screen or within 150 points of its top
    /// or bottom edge; else the scroll stays.
    void showReachedLevel(int level);
    void moveHead(const std::string& levelText, bool immediate);
    void playStarsAnimation(int level, bool first);
    void onHeadTouched(const engine::Vec2& point);
    template <typename Visit>
    void forEachButton(Visit visit) const;

    int lastLevel = 0;
    std::string headLevel;
    bool headMoving = false;
    engine::Node* headHolder = nullptr;
};

}  // namespace game
