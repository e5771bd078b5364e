#pragma once

#include "2d/Layer.h"
#include "math/Rect.h"
#include "math/Vec2.h"
#include "screens/LayoutPanel.h"

#include <functional>
#include <string>

namespace engine {
class Sprite;
namespace ui {
class Button;
class ImageView;
class Text;
}  // namespace ui
}  // namespace engine

namespace game {

/// The guide character who talks to the player in the tutorial: the character and, next to it,
/// a speech bubble with the step's text and, for steps that wait for a tap, a close button.
/// Built once from "Helper.csb" and kept for the run; the tutorial places it, gives it a text,
/// shows it with one of four entrances and hides it when the step ends.
class HelperUnc : public engine::Layer, public engine::studio::WidgetCallBackHandlerProtocol {
public:
    static constexpr const char* kLayoutFile = "Helper.csb";
    /// Its widget callback names, in the order they are looked up.
    static constexpr const char* kCallbackNames[] = {"Close"};

    /// The entrances of `show`.
    enum Entrance { kPop = 0, kRise = 1, kFromLeft = 2, kFromRight = 3 };

    /// A new panel, autoreleased; null on failure. Called by the layout loader.
    static HelperUnc* create();
    /// The guide, loaded from "Helper.csb" on first use and kept for the run (null when the
    /// layout gives no guide).
    static HelperUnc* getInstance();
    /// Lets the guide go (the tutorial does when it goes, so the guide never outlives the
    /// director it was made under); the next getInstance loads it again.
    static void destroyInstance();

    bool init() override;
    /// "Close" runs `onClose`; any other name an empty callable.
    engine::studio::WidgetTouchCallback findTouchCallback(const std::string& name) override;

    /// The close button's handler: runs the close callback when a touch ends on the button.
    void onClose(engine::Ref* sender, TouchType type);
    /// A callback shows the close button and is run by it; an empty one hides the button.
    void setCloseCallback(const std::function<void()>& callback);
    /// The spoken text, wrapped to the bubble's width.
    void setText(const std::string& text);
    /// Places the character and its bubble and lets them appear: `entrance` (Entrance),
    /// `bubbleSize` (0 and 1 low, 2 and 3 high), the bubble mirrored to the character's left
    /// when `flipped`, the character group's x, the bubble's x in the group, and the offsets
    /// added to their usual heights. The guide is added to the tutorial.
    void show(int entrance, int bubbleSize, bool flipped, float groupX, float bubbleX, float groupDy,
              float bubbleDy);
    /// The rectangle the bubble covers, in the guide's own space, once a `show` with these
    /// values has let it settle.
    engine::Rect bubbleRectFor(int bubbleSize, float groupX, float bubbleX, float groupDy, float bubbleDy) const;
    /// Takes the guide off the screen (once per `show`).
    void hide();

    /// The character's usual height: the head-up display sets it to its bottom bar's, for the
    /// guide on screen and the one loaded later.
    static void setCharacterBaseY(float y);
    float getCharacterBaseY() const { return characterBaseY; }
    const std::string& getText() const { return text; }
    bool isShown() const { return shown; }
    engine::ui::ImageView* getBubble() const { return bubble; }
    engine::ui::Text* getLabel() const { return label; }
    engine::ui::Button* getCloseButton() const { return closeButton; }
    engine::Sprite* getCharacter() const { return character; }
    engine::Node* getGroup() const { return group; }

private:
    void bindChildren();
    void animateIn(int entrance);
    /// The bubble's height for a `bubbleSize` of `show`; its present height for another value.
    float bubbleHeightFor(int bubbleSize) const;

    std::function<void()> closeCallback;
    engine::Node* group = nullptr;
    engine::Node* sayNode = nullptr;
    engine::ui::Text* label = nullptr;
    std::string text;
    engine::ui::Button* closeButton = nullptr;
    engine::Sprite* character = nullptr;
    engine::Vec2 characterHome;
    engine::ui::ImageView* bubble = nullptr;
    bool shown = false;
    float characterBaseY = 0.0f;
    float bubbleBaseY = 450.0f;
    float characterScale = 0.6f;
};

/// Creates `HelperUnc` panels for the layout loader.
class HelperUncReader : public PanelReader<HelperUnc, HelperUncReader> {};

}  // namespace game
