#pragma once

// Shared helpers of the action tests: a director whose scheduler drives the action manager
// with chosen frame times, and an interval action that records the progress it is given.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "action/ActionInterval.h"
#include "action/ActionManager.h"
#include "base/AutoreleasePool.h"
#include "base/PoolManager.h"
#include "scene/Director.h"
#include "scene/Node.h"
#include "scene/Scheduler.h"

namespace engine {
namespace test {

/// An interval action that appends every progress it receives, and its life-cycle calls, to
/// shared logs.
class ProgressRecorder : public ActionInterval {
public:
    static ProgressRecorder* make(float duration, std::vector<float>* progress,
                                  std::vector<std::string>* events = nullptr, std::string name = "a")
    {
        auto* action = createWithInitializer<ProgressRecorder>(
            [=](ProgressRecorder* recorder) { return recorder->initWithDuration(duration); });
        action->_progress = progress;
        action->_events = events;
        action->_name = std::move(name);
        return action;
    }

    ProgressRecorder* clone() const override { return make(_duration, _progress, _events, _name); }
    ProgressRecorder* reverse() const override { return make(_duration, _progress, _events, _name + "'"); }
    void startWithTarget(Node* target) override
    {
        ActionInterval::startWithTarget(target);
        note("start");
    }
    void stop() override
    {
        note("stop");
        ActionInterval::stop();
    }
    void update(float t) override
    {
        if (_progress) _progress->push_back(t);
        note("update " + formatProgress(t));
    }

    static std::string formatProgress(float t)
    {
        char text[32];
        std::snprintf(text, sizeof text, "%g", static_cast<double>(t));
        return text;
    }

private:
    void note(const std::string& what)
    {
        if (_events) _events->push_back(_name + " " + what);
    }

    std::vector<float>* _progress = nullptr;
    std::vector<std::string>* _events = nullptr;
    std::string _name;
};

/// A fixture with a headless director; frames run through the real scheduler.
class ActionFrameFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        director = Director::getInstance();
        scheduler = director->getScheduler();
        manager = director->getActionManager();
        ASSERT_NE(manager, nullptr);
    }

    void TearDown() override
    {
        PoolManager::getInstance()->getCurrentPool()->clear();
        Director::destroyInstance();
        PoolManager::getInstance()->getCurrentPool()->clear();
    }

    /// A node that counts as running, so that its actions are not added paused.
    Node* runningNode()
    {
        Node* node = Node::create();
        node->onEnter();
        return node;
    }

    void frame(float dt) { scheduler->update(dt); }

    void frames(std::initializer_list<float> deltas)
    {
        for (float dt : deltas) frame(dt);
    }

    Director* director = nullptr;
    Scheduler* scheduler = nullptr;
    ActionManager* manager = nullptr;
};

}  // namespace test
}  // namespace engine
