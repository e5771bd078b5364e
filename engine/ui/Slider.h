#pragma once

#include <functional>
#include <string>

#include "math/Rect.h"
#include "ui/Widget.h"
#include "ui/WidgetSupport.h"

namespace engine {
class Sprite;
}

namespace engine::ui {

class Scale9Sprite;

/// A horizontal slider: a bar, a progress bar showing the filled share and a ball the player
/// drags. Its value is a whole percent from 0 to a maximum (100 at start); touching or dragging
/// sets it from the touch point and reports it.
class Slider : public Widget {
public:
    enum class EventType { ON_PERCENTAGE_CHANGED = 0, ON_SLIDEBALL_DOWN, ON_SLIDEBALL_UP, ON_SLIDEBALL_CANCEL };
    using SliderCallback = std::function<void(Ref*, EventType)>;

    /// An empty slider at 0 percent, autoreleased; null on failure.
    static Slider* create();
    /// A slider with its bar and normal ball images; null on failure.
    static Slider* create(const std::string& bar, const std::string& ball,
                          TextureResType type = TextureResType::LOCAL);

    Slider();
    std::string getDescription() const override { return "Slider"; }
    bool init() override { return Widget::init(); }

    /// Each loader ignores an empty name; a missing file or an unknown frame name leaves that
    /// image empty (logged by the sprite) and the slider keeps working.
    void loadBarTexture(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadProgressBarTexture(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadSlidBallTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                              TextureResType type = TextureResType::LOCAL);
    void loadSlidBallTextureNormal(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadSlidBallTexturePressed(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadSlidBallTextureDisabled(const std::string& name, TextureResType type = TextureResType::LOCAL);

    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return _scale9Enabled; }
    /// Insets restricted to the bar's current size; applied while nine-slice is on.
    void setBarCapInsets(const Rect& insets);
    const Rect& getBarCapInsets() const { return _capInsetsBarRenderer; }
    void setProgressBarCapInsets(const Rect& insets);
    const Rect& getProgressBarCapInsets() const { return _capInsetsProgressBarRenderer; }

    /// Clamped to 0..maximum; moves the ball and the progress bar. No event.
    void setPercent(int percent);
    int getPercent() const { return _percent; }
    /// The value at the bar's right end (100 at start); a maximum of 0 or less pins the value at 0.
    /// The percent is clamped to the new maximum and the ball and progress bar follow. No event.
    void setMaxPercent(int maximum);
    int getMaxPercent() const { return _maxPercent; }
    /// Added to the ball's scale while pressed without a pressed image (0.1 at start).
    void setZoomScale(float scale) { _zoomScale = scale; }
    float getZoomScale() const { return _zoomScale; }
    float getBarLength() const { return _barLength; }

    /// The slider's own callback; replaces the previous one.
    void addEventListener(SliderCallback callback) { _eventCallbackSlider = std::move(callback); }
    /// The older listener form, called first with code 0.
    void setLegacyEventListener(const LegacyEventListener& listener) { _legacyListener = listener; }

    Scale9Sprite* getBarRenderer() const { return _barRenderer; }
    Scale9Sprite* getProgressBarRenderer() const { return _progressBarRenderer; }
    Sprite* getSlidBallNormalRenderer() const { return _slidBallNormalRenderer; }
    Sprite* getSlidBallPressedRenderer() const { return _slidBallPressedRenderer; }
    Sprite* getSlidBallDisabledRenderer() const { return _slidBallDisabledRenderer; }
    Node* getSlidBallRenderer() const { return _slidBallRenderer; }

    /// True on the ball or on the bar; the rest of the widget's area does not count.
    bool hitTest(const Vec2& point, const Camera* camera, Vec3* hitPoint) const override;
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

    void ignoreContentAdaptWithSize(bool ignore) override;
    Node* getVirtualRenderer() override;
    Size getVirtualRendererSize() const override;
    void onSizeChanged() override;

protected:
    void initRenderer() override;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;
    void adaptRenderers() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

private:
    static void loadInto(Scale9Sprite* renderer, const std::string& name, TextureResType type);
    static void loadInto(Sprite* sprite, const std::string& name, TextureResType type);
    void applyBarTexture();
    void applyProgressBarTexture();
    /// The percent under a world point (untruncated); 0 on a bar without length.
    float percentAtPoint(const Vec2& point) const;
    void setPercentAtPoint(const Vec2& point);
    void dispatchPercentEvent(EventType type);
    void fitBar();
    void fitProgressBar();

    Scale9Sprite* _barRenderer = nullptr;
    Scale9Sprite* _progressBarRenderer = nullptr;
    Size _barTextureSize;
    Size _progressBarTextureSize;
    Sprite* _slidBallNormalRenderer = nullptr;
    Sprite* _slidBallPressedRenderer = nullptr;
    Sprite* _slidBallDisabledRenderer = nullptr;
    Node* _slidBallRenderer = nullptr;
    float _barLength = 0.0f;
    int _percent = 0;
    int _maxPercent = 100;
    bool _scale9Enabled = false;
    bool _prevIgnoreSize = true;
    float _zoomScale = 0.1f;
    float _sliderBallNormalTextureScaleX = 1.0f;
    float _sliderBallNormalTextureScaleY = 1.0f;
    bool _isSliderBallPressedTextureLoaded = false;
    bool _isSliderBallDisabledTexturedLoaded = false;
    Rect _capInsetsBarRenderer;
    Rect _capInsetsProgressBarRenderer;
    LegacyEventListener _legacyListener;
    SliderCallback _eventCallbackSlider;
    TextureResType _barTexType = TextureResType::LOCAL;
    TextureResType _progressBarTexType = TextureResType::LOCAL;
    TextureResType _ballNTexType = TextureResType::LOCAL;
    TextureResType _ballPTexType = TextureResType::LOCAL;
    TextureResType _ballDTexType = TextureResType::LOCAL;
    bool _barRendererAdaptDirty = true;
    bool _progressBarRendererDirty = true;
};

}  // namespace engine::ui
