/*
 * Drives the touch listeners that Tools attaches to a node by sending made-up touch events through
 * the real dispatcher. The fixture builds a running scene with a parent and a button, and touch()
 * turns a GL point into an event. With a press scale of 1 the callback comes on touch down; with a
 * larger one it comes on release, and the node is enlarged in between.
 */
#include "shell/Tools.h"

#include "base/PoolManager.h"
#include "event/EventDispatcher.h"
#include "event/EventTouch.h"
#include "event/Touch.h"
#include "scene/Director.h"
#include "scene/Scene.h"
#include "support/GLTestContext.h"

#include <gtest/gtest.h>

using namespace engine;
using game::Tools;

namespace {

// Reaches the director's scene switch, which normally runs inside a drawn frame.
struct TapTestDirector : Director {
    static void enterPendingScene()
    {
        // Naming the member through the derived struct satisfies the rule for protected access,
        // yet the pointer's type belongs to Director, so it can be called on the plain instance.
        void (Director::*switchScene)() = &TapTestDirector::setNextScene;
        (Director::getInstance()->*switchScene)();
    }
};

// A running scene with one 20 x 20 node at (10, 10); touches are given in GL coordinates.
class TapHandling : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(test::ensureGLContext(64, 64));
        Director* director = Director::getInstance();
        director->getEventDispatcher()->setEnabled(true);
        scene = Scene::create();
        director->runWithScene(scene);
        TapTestDirector::enterPendingScene();
        parent = Node::create();
        scene->addChild(parent);
        button = Node::create();
        button->setContentSize(Size(20, 20));
        button->setPosition(Vec2(10, 10));
        parent->addChild(button);
    }
    void TearDown() override
    {
        // The pool is emptied before the director goes, and once more for objects its shutdown may
        // have left there.
        PoolManager::getInstance()->getCurrentPool()->clear();
        Director::destroyInstance();
        PoolManager::getInstance()->getCurrentPool()->clear();
    }

    void touch(EventTouch::EventCode code, Vec2 glPoint)
    {
        const Vec2 view = Director::getInstance()->convertToUI(glPoint);
        // Touches carry view coordinates, so the GL point is converted first. The same finger
        // serves for press and release, so both events concern one touch.
        finger.setTouchInfo(0, view.x, view.y);
        EventTouch event;
        event.setEventCode(code);
        event.setTouches({&finger});
        Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
    }

    Touch finger;
    Scene* scene = nullptr;
    Node* parent = nullptr;
    Node* button = nullptr;
};

TEST_F(TapHandling, a_press_scale_of_one_fires_on_touch_down_inside_the_node)
{
    int taps = 0;
    Tools::addTouchListener(button, [&] { ++taps; }, true, 1.0f);
    touch(EventTouch::EventCode::BEGAN, Vec2(5, 5));  // outside
    EXPECT_EQ(taps, 0);
    touch(EventTouch::EventCode::BEGAN, Vec2(30, 30));  // the far corner counts as inside
    EXPECT_EQ(taps, 1);
    touch(EventTouch::EventCode::ENDED, Vec2(30, 30));
    EXPECT_EQ(taps, 1);
}

TEST_F(TapHandling, a_larger_press_scale_grows_the_node_and_fires_on_release_anywhere)
{
    std::vector<Vec2> points;
    button->setScale(2.0f);
    Tools::addTouchListener2(button, [&](const Vec2& p) { points.push_back(p); }, true, 1.2f);
    touch(EventTouch::EventCode::BEGAN, Vec2(12, 12));
    // The press scale multiplies the scale the node already has: 2.0 * 1.2 = 2.4. The node then
    // reaches from 10 to 58, so the release at (60, 60) lies outside it.
    EXPECT_FLOAT_EQ(button->getScale(), 2.4f);
    EXPECT_TRUE(points.empty());
    touch(EventTouch::EventCode::ENDED, Vec2(60, 60));
    EXPECT_FLOAT_EQ(button->getScale(), 2.0f);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_NEAR(points[0].x, 60.0f, 0.01f);
    EXPECT_NEAR(points[0].y, 60.0f, 0.01f);
}

// A label shrunk to fit a longer text after its listener was added stays shrunk when touched.
TEST_F(TapHandling, a_press_scale_of_one_keeps_the_size_the_node_has_now)
{
    int taps = 0;
    Tools::addTouchListener(button, [&] { ++taps; }, true, 1.0f);
    // The scale changes after the listener was added, so a listener that restored a scale
    // remembered from then would bring back 1.0.
    button->setScale(0.5f);
    for (const EventTouch::EventCode end : {EventTouch::EventCode::ENDED, EventTouch::EventCode::CANCELLED}) {
        touch(EventTouch::EventCode::BEGAN, Vec2(12, 12));
        EXPECT_FLOAT_EQ(button->getScale(), 0.5f);
        touch(end, Vec2(12, 12));
        EXPECT_FLOAT_EQ(button->getScale(), 0.5f);
    }
    EXPECT_EQ(taps, 2);
}

TEST_F(TapHandling, a_node_under_a_hidden_parent_does_not_claim_the_touch)
{
    int taps = 0;
    Tools::addTouchListener(button, [&] { ++taps; }, true, 1.0f);
    // The button itself stays visible and (15, 15) lies within it, so the hidden parent alone
    // stops the tap.
    parent->setVisible(false);
    touch(EventTouch::EventCode::BEGAN, Vec2(15, 15));
    EXPECT_EQ(taps, 0);
}

}  // namespace
