/*
 * Checks an action that drives an inner action repeatedly during its own duration, stepping frames
 * by hand on a running node. A function without duration runs on every update, while an inner
 * action with a duration is completed whenever progress passes another multiple of its share.
 * Cloning and creation from null are covered as well.
 */
#include "shell/CallBackAction.h"

#include "action/ActionTestSupport.h"
#include "action/CallFunc.h"

#include <gtest/gtest.h>

using engine::CallFunc;
using engine::test::ActionFrameFixture;
using engine::test::ProgressRecorder;
using game::CallBackAction;

namespace {

class CallBackActionFrames : public ActionFrameFixture {};

TEST_F(CallBackActionFrames, a_function_runs_on_every_frame_through_the_last_one)
{
    int calls = 0;
    engine::Node* node = runningNode();
    node->runAction(CallBackAction::create(CallFunc::create([&] { ++calls; }), 1.0f));
    // This step counts as a call too, so four quarter-second frames after it make five calls in
    // all.
    frame(0.0f);  // the first step updates with progress 0
    for (int i = 0; i < 4; ++i) {
        frame(0.25f);
    }
    EXPECT_EQ(calls, 5);
    frame(0.25f);
    EXPECT_EQ(calls, 5) << "the action is over";
    node->onExit();
}

TEST_F(CallBackActionFrames, an_inner_action_completes_each_time_progress_passes_its_share)
{
    std::vector<float> progress;
    engine::Node* node = runningNode();
    // The inner 0.5 s is a quarter of the outer 2 s, giving the thresholds 0.25, 0.5 and 0.75.
    node->runAction(CallBackAction::create(ProgressRecorder::make(0.5f, &progress), 2.0f));
    frame(0.0f);
    const float steps[] = {0.3f, 0.3f, 0.3f, 0.3f, 0.3f, 0.3f};
    for (float dt : steps) {
        frame(dt);
    }
    int completions = 0;
    for (float p : progress) {
        completions += p == 1.0f ? 1 : 0;
    }
    EXPECT_EQ(completions, 3) << "at 0.6, 1.2 and 1.5 s (thresholds 0.25, 0.5, 0.75)";
    // Takes the elapsed time to 2.1 s, past the end, so progress becomes 1.
    frame(0.3f);
    completions = 0;
    for (float p : progress) {
        completions += p == 1.0f ? 1 : 0;
    }
    EXPECT_EQ(completions, 4) << "the final update completes it once more";
    node->onExit();
}

TEST_F(CallBackActionFrames, clones_share_the_inner_action_and_there_is_no_reverse)
{
    CallFunc* inner = CallFunc::create([] {});
    CallBackAction* action = CallBackAction::create(inner, 1.0f);
    CallBackAction* copy = action->clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getInnerAction(), inner);
    EXPECT_FLOAT_EQ(copy->getDuration(), 1.0f);
    EXPECT_EQ(action->reverse(), nullptr);
    EXPECT_EQ(CallBackAction::create(nullptr, 1.0f), nullptr);
}

}  // namespace
