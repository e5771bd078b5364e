/*
 * Checks what a layer draws and which input events reach it, by rendering real frames and reading
 * pixels back, and by sending made-up events through the dispatcher. The drawing cases add a layer
 * to the scene from the shared fixture, draw a frame, then compare pixels or corner colours within
 * a small tolerance. The listener cases use a layer subclass that writes down each call it gets.
 * Its fixture puts that layer into a running scene before a test switches on a kind of input,
 * sends an event and reads the record.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "2d/Layer.h"
#include "2d/LayerColor.h"
#include "2d/LayerGradient.h"
#include "SpriteTestSupport.h"
#include "event/Acceleration.h"
#include "event/EventAcceleration.h"
#include "event/EventDispatcher.h"
#include "event/EventKeyboard.h"
#include "event/EventListenerTouchAllAtOnce.h"
#include "event/EventListenerTouchOneByOne.h"
#include "event/EventTouch.h"
#include "event/Touch.h"

namespace engine::test {
namespace {

::testing::AssertionResult layerPixelNear(Rgba actual, Rgba expected)
{
    // Only red, green and blue are compared, so a difference in alpha passes. The tolerance of 2
    // steps in 255 absorbs the rounding of blending and interpolation.
    for (std::size_t c = 0; c < 3; ++c) {
        if (std::abs(int(actual[c]) - int(expected[c])) > 2) {
            return ::testing::AssertionFailure() << actual << " is not near " << expected;
        }
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult layerColourNear(const Color4F& actual, const Color4F& expected)
{
    // The four channel differences are summed, so small errors in several channels add up towards
    // the one limit.
    const float d = std::abs(actual.r - expected.r) + std::abs(actual.g - expected.g) +
                    std::abs(actual.b - expected.b) + std::abs(actual.a - expected.a);
    if (d < 1e-4f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.r << ", " << actual.g << ", " << actual.b << ", "
                                         << actual.a << ") is not (" << expected.r << ", " << expected.g
                                         << ", " << expected.b << ", " << expected.a << ")";
}

class LayerDrawing : public SpriteSceneTest {};

TEST_F(LayerDrawing, a_plain_layer_fills_the_window_and_draws_nothing)
{
    Layer* layer = Layer::create();
    EXPECT_EQ(layer->getContentSize(), Size(kSize, kSize));
    EXPECT_EQ(layer->getAnchorPoint(), Vec2(0.5f, 0.5f));
    // With the anchor ignored, the position places the bottom-left corner, although the anchor
    // itself reads as the centre.
    EXPECT_TRUE(layer->isIgnoreAnchorPointForPosition());
    // The default handler claims a touch without looking at its arguments, so nulls are enough
    // here.
    EXPECT_TRUE(layer->onTouchBegan(nullptr, nullptr));
    scene->addChild(layer);
    EXPECT_EQ(drawFrame(), 0);
    EXPECT_EQ(layer->getDescription(), "<Layer | Tag = -1>");
}

TEST_F(LayerDrawing, a_colour_layer_blends_its_colour_over_its_box)
{
    // Alpha 128 leaves 255 * 128 / 255 = 128 of the red over the cleared background, which is what
    // both sampled corners must show.
    LayerColor* layer = LayerColor::create(Color4B(255, 0, 0, 128));
    EXPECT_EQ(layer->getBlendFunc(), BlendFunc::ALPHA_NON_PREMULTIPLIED);
    scene->addChild(layer);
    EXPECT_EQ(drawFrame(), 1);
    EXPECT_TRUE(layerPixelNear(readPixel(1, 1), Rgba{128, 0, 0, 255}));
    EXPECT_TRUE(layerPixelNear(readPixel(62, 62), Rgba{128, 0, 0, 255}));

    layer->setContentSize(Size(32, 16));  // the bottom-left corner stays at the origin
    layer->setOpacity(255);
    drawFrame();
    // The box now spans 0 to 32 across and 0 to 16 up, so (20, 10) lies inside, (40, 10) to its
    // right and (20, 20) above it.
    EXPECT_EQ(readPixel(20, 10), kRed);
    EXPECT_EQ(readPixel(40, 10), kClear);
    EXPECT_EQ(readPixel(20, 20), kClear);
}

TEST_F(LayerDrawing, a_gradient_runs_from_the_start_colour_to_the_end_colour_along_its_vector)
{
    // With no vector given, the start colour is at the top and the end colour at the bottom.
    LayerGradient* layer = LayerGradient::create(Color4B(255, 0, 0, 255), Color4B(0, 0, 255, 255));
    scene->addChild(layer);
    drawFrame();
    const Rgba top = readPixel(32, 63), middle = readPixel(32, 32), bottom = readPixel(32, 0);
    // Pixels are sampled at their centres, so even the edge rows are not pure: 63.5 / 64 of 255 is
    // about 253. The limits of 245 and 10 leave room for that.
    EXPECT_GT(top[0], 245);
    EXPECT_LT(top[2], 10);
    EXPECT_GT(bottom[2], 245);
    EXPECT_LT(bottom[0], 10);
    EXPECT_TRUE(layerPixelNear(middle, Rgba{128, 0, 127, 255}));

    layer->setVector(Vec2(1, 0));  // now from left to right
    drawFrame();
    EXPECT_GT(readPixel(0, 32)[0], 245);
    EXPECT_GT(readPixel(63, 32)[2], 245);
}

TEST_F(LayerDrawing, gradient_corners_follow_the_vector_and_opacities)
{
    const Color4F start(1, 0, 0, 1), end(0, 0, 1, 1), mean(0.5f, 0, 0.5f, 1);
    LayerGradient* layer = LayerGradient::create(Color4B(255, 0, 0, 255), Color4B(0, 0, 255, 255), Vec2(1, 1));
    // The pointer is taken once and read again after every setter below, which relies on the layer
    // recomputing its corners in the same array.
    const Color4F* corners = layer->getSquareColors();  // bottom-left, bottom-right, top-left, top-right
    EXPECT_TRUE(layerColourNear(corners[0], start));
    EXPECT_TRUE(layerColourNear(corners[3], end));
    // These two corners lie halfway along the diagonal, so each gets the mean of the two colours.
    EXPECT_TRUE(layerColourNear(corners[1], mean));
    EXPECT_TRUE(layerColourNear(corners[2], mean));

    layer->setVector(Vec2(0, -1));
    EXPECT_TRUE(layerColourNear(corners[2], start));  // the top edge
    EXPECT_TRUE(layerColourNear(corners[3], start));
    EXPECT_TRUE(layerColourNear(corners[0], end));    // the bottom edge

    layer->setEndOpacity(0);
    layer->setOpacity(128);
    // The layer's opacity scales the alpha of each end: the end colour has 0 * 128 / 255 = 0, the
    // start colour 1 * 128 / 255, about 0.5.
    EXPECT_TRUE(layerColourNear(corners[0], Color4F(0, 0, 1, 0)));
    EXPECT_TRUE(layerColourNear(corners[2], Color4F(1, 0, 0, 128 / 255.0f)));

    // A zero vector gives no direction to blend along, so the end colour and its zero opacity drop
    // out of all four corners.
    layer->setVector(Vec2::ZERO);  // the plain node colour everywhere
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(layerColourNear(corners[i], Color4F(1, 0, 0, 128 / 255.0f)));
}

// A layer that records what its own listeners hand to it.
class RecordingLayer : public Layer {
public:
    static RecordingLayer* create() { return createAutoreleased<RecordingLayer>(); }
    void onKeyPressed(EventKeyboard::KeyCode key, Event*) override { keys.push_back(key); }
    void onAcceleration(Acceleration* acceleration, Event*) override { lastX = acceleration->x; }
    bool onTouchBegan(Touch*, Event*) override
    {
        // The call is recorded before the answer is given, so a refused touch still leaves its
        // "began" in the list.
        touchCalls.push_back("began");
        return claimsTouches;
    }
    void onTouchEnded(Touch*, Event*) override { touchCalls.push_back("ended"); }
    void onTouchesBegan(const std::vector<Touch*>& t, Event*) override
    {
        // The count shows that the touches of one event arrive together in a single call.
        touchCalls.push_back("touches began " + std::to_string(t.size()));
    }
    void onTouchesEnded(const std::vector<Touch*>& t, Event*) override
    {
        touchCalls.push_back("touches ended " + std::to_string(t.size()));
    }
    std::vector<EventKeyboard::KeyCode> keys;
    std::vector<std::string> touchCalls;
    bool claimsTouches = true;
    double lastX = 0;
};

class LayerListeners : public SpriteSceneTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the scene and the director used below belong to it.
        SpriteSceneTest::SetUp();
        layer = RecordingLayer::create();
        scene->addChild(layer);
        drawFrame();  // the scene and the layer are running now
        director->getEventDispatcher()->setEnabled(true);
    }
    void pressKey(EventKeyboard::KeyCode key)
    {
        // The event lives on the stack, and the tests read the layer's record as soon as this
        // returns, so they rely on the dispatcher calling its listeners before it comes back.
        EventKeyboard event(key, true);
        director->getEventDispatcher()->dispatchEvent(&event);
    }
    void touch(EventTouch::EventCode code, const std::vector<Touch*>& touches)
    {
        EventTouch event;
        event.setEventCode(code);
        event.setTouches(touches);
        director->getEventDispatcher()->dispatchEvent(&event);
    }
    RecordingLayer* layer = nullptr;
};

TEST_F(LayerListeners, the_keyboard_listener_is_registered_once_and_removed)
{
    layer->setKeyboardEnabled(true);
    // Keyboard and keypad share one listener: a second registration would record the key twice, as
    // {7, 7}.
    layer->setKeypadEnabled(true);
    pressKey(7);
    EXPECT_EQ(layer->keys, (std::vector<EventKeyboard::KeyCode>{7}));
    // Switching the keyboard off is enough to drop the shared listener, though the keypad was
    // enabled separately.
    layer->setKeyboardEnabled(false);
    EXPECT_EQ(layer->getKeyboardListener(), nullptr);
    pressKey(8);
    EXPECT_EQ(layer->keys.size(), 1u);
}

TEST_F(LayerListeners, the_acceleration_listener_calls_the_handler)
{
    layer->setAccelerometerEnabled(true);
    Acceleration acceleration;
    // 0.25 is exact in binary, so the check below can compare for equality.
    acceleration.x = 0.25;
    EventAcceleration event(acceleration);
    director->getEventDispatcher()->dispatchEvent(&event);
    EXPECT_EQ(layer->lastX, 0.25);
    layer->setAccelerometerEnabled(false);
    EXPECT_EQ(layer->getAccelerationListener(), nullptr);
}

TEST_F(LayerListeners, touches_reach_the_handlers_of_the_current_mode)
{
    Touch first;
    first.setTouchInfo(0, 10, 10);
    Touch second;
    second.setTouchInfo(1, 20, 20);

    layer->setTouchEnabled(true);  // all at once by default
    touch(EventTouch::EventCode::BEGAN, {&first, &second});
    touch(EventTouch::EventCode::ENDED, {&first, &second});
    EXPECT_EQ(layer->touchCalls, (std::vector<std::string>{"touches began 2", "touches ended 2"}));

    layer->touchCalls.clear();
    // The mode changes while touch is enabled, so the new listener must work without enabling
    // touch again.
    layer->setTouchMode(Layer::TouchMode::ONE_BY_ONE);
    touch(EventTouch::EventCode::BEGAN, {&first});
    touch(EventTouch::EventCode::ENDED, {&first});
    EXPECT_EQ(layer->touchCalls, (std::vector<std::string>{"began", "ended"}));

    // A touch the began handler does not claim never reaches the ended handler.
    layer->touchCalls.clear();
    layer->claimsTouches = false;
    touch(EventTouch::EventCode::BEGAN, {&second});
    touch(EventTouch::EventCode::ENDED, {&second});
    EXPECT_EQ(layer->touchCalls, (std::vector<std::string>{"began"}));

    layer->setTouchEnabled(false);
    layer->touchCalls.clear();
    touch(EventTouch::EventCode::BEGAN, {&first});
    EXPECT_TRUE(layer->touchCalls.empty());
}

TEST_F(LayerListeners, changing_touch_mode_or_swallowing_replaces_a_registered_listener)
{
    layer->setTouchMode(Layer::TouchMode::ONE_BY_ONE);  // touch disabled: only stored
    EXPECT_EQ(layer->getTouchListener(), nullptr);
    layer->setTouchMode(Layer::TouchMode::ALL_AT_ONCE);
    layer->setTouchEnabled(true);
    // The cast gives null for a missing listener as well as for one of the other kind, so one
    // check covers both.
    EXPECT_NE(dynamic_cast<EventListenerTouchAllAtOnce*>(layer->getTouchListener()), nullptr);

    layer->setTouchMode(Layer::TouchMode::ONE_BY_ONE);
    auto* oneByOne = dynamic_cast<EventListenerTouchOneByOne*>(layer->getTouchListener());
    ASSERT_NE(oneByOne, nullptr);
    EXPECT_TRUE(oneByOne->isSwallowTouches());

    // This replaces the listener, so the pointer taken above must be fetched again before it is
    // used.
    layer->setSwallowsTouches(false);
    oneByOne = dynamic_cast<EventListenerTouchOneByOne*>(layer->getTouchListener());
    ASSERT_NE(oneByOne, nullptr);
    EXPECT_FALSE(oneByOne->isSwallowTouches());

    layer->setTouchEnabled(false);
    EXPECT_EQ(layer->getTouchListener(), nullptr);
}

}  // namespace
}  // namespace engine::test
