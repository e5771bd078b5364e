#pragma once

#include "scene/Node.h"
#include "studio/WidgetCallBackHandlerProtocol.h"

#include <map>
#include <string>

namespace engine::ui {
class Button;
class Widget;
}  // namespace engine::ui

namespace game {

/// The best score of the level whose map button was tapped last, and of the level started last
/// (0 when the player has none); the win panel shows it as the score to beat.
extern int previousBestScore;

/// One level of the level map: the level number on a face chosen by the level's type, three
/// stars for the best score, a locked look above the level reached and a turning glow on the
/// level reached. Built from a layout with the children "CheckPointLabel" (TextAtlas), "btn"
/// (Button, touch callback "StartGame"), "star_left", "star_middle", "star_right" and
/// "shine_pic" (sprites). A child the layout lacks is skipped.
class LevelBtnNode : public engine::Node, public engine::studio::WidgetCallBackHandlerProtocol {
public:
    /// The look of a button relative to the level reached.
    enum class State { Locked, Current, Passed };

    /// A new button, autoreleased; null on failure.
    static LevelBtnNode* create();

    /// Stores the level, writes its number, loads the face of its type and refreshes. A level
    /// the configuration does not hold hides the button.
    void setLevel(int level);
    int getLevel() const { return level; }

    /// Brings the look up to date with the player record: stars, brightness, enabled, glow.
    void refresh();
    /// The state the last refresh showed, from the level reached at that time.
    State getState() const { return state; }

    /// "StartGame" gives the tap handler; every other name an empty callable.
    engine::studio::WidgetTouchCallback findTouchCallback(const std::string& name) override;

    /// The tap handler of "btn": began plays the click; ended opens the level start of this
    /// level on the map and remembers the level's best score in `previousBestScore`.
    void onStartGame(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    /// The faces of a level type (sprite frames: normal, pressed, disabled); null for a type
    /// that keeps the layout's face ("time" and unknown types).
    struct Face {
        const char* normal;
        const char* pressed;
        const char* disabled;
    };
    static const Face* faceForType(const std::string& type);

    /// The star frames of a passed level with `stars` stars, in the order left, middle, right
    /// ("star1.png" unlit, "star2.png" lit); out-of-range counts are clamped to 0..3.
    struct StarFrames {
        const char* left;
        const char* middle;
        const char* right;
    };
    static StarFrames starFramesFor(int stars);

    /// Where a star rests and the scale its layout draws it at: a star dropped onto the button
    /// ends there, so it looks the same as after the map is entered again.
    struct StarRest {
        engine::Vec2 position;
        float scale = 1.0f;
    };
    /// The rest of the star named `name` ("star_left", "star_middle", "star_right") as the layout
    /// placed it, taken when the level was first set; the star's present place and scale when it
    /// was not.
    StarRest starRest(const std::string& name) const;

private:
    engine::ui::Button* button() const;
    void showStars(const StarFrames& frames);
    void setButtonActive(bool active);
    void startGlow(Node* glow);

    int level = 0;
    State state = State::Locked;
    std::map<std::string, StarRest> starRests;
};

}  // namespace game
