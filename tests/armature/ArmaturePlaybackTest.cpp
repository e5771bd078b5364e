#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ArmatureTestSupport.h"
#include "action/TweenFunction.h"
#include "armature/Armature.h"
#include "armature/ArmatureAnimation.h"
#include "armature/ArmatureDataModel.h"
#include "armature/Bone.h"
#include "armature/DecorativeDisplay.h"
#include "armature/DisplayManager.h"
#include "armature/Tween.h"

namespace engine::studio::test {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

/// Movements of one top-level bone "body" (data version 0.2: frames carry durations).
const char* kPlaybackJson = R"({
 "armature_data": [{"name": "mover", "version": 0.2, "bone_data": [{"name": "body"}]}],
 "animation_data": [{"name": "mover", "mov_data": [
   {"name": "slide", "dr": 11, "lp": false, "mov_bone_data": [{"name": "body", "frame_data": [
     {"x": 0, "dr": 10}, {"x": 100, "dr": 1}]}]},
   {"name": "eased", "dr": 11, "lp": false, "mov_bone_data": [{"name": "body", "frame_data": [
     {"x": 0, "dr": 10, "twE": 4}, {"x": 100, "dr": 1}]}]},
   {"name": "cycle", "dr": 10, "lp": true, "mov_bone_data": [{"name": "body", "frame_data": [
     {"x": 0, "dr": 5, "evt": "A"}, {"x": 50, "dr": 5, "evt": "B"}]}]},
   {"name": "rest", "dr": 10, "lp": true, "mov_bone_data": [{"name": "body", "frame_data": [{"x": 0, "dr": 10}]}]},
   {"name": "away", "dr": 10, "lp": true, "mov_bone_data": [{"name": "body", "frame_data": [{"x": 100, "dr": 10}]}]},
   {"name": "still", "dr": 0, "mov_bone_data": [{"name": "body", "frame_data": [{"x": 7, "dr": 0}]}]},
   {"name": "hold", "dr": 11, "lp": false, "mov_bone_data": [{"name": "body", "frame_data": [
     {"x": 0, "dr": 10, "twE": 10000}, {"x": 100, "dr": 1}]}]},
   {"name": "marks", "dr": 31, "lp": false, "mov_bone_data": [{"name": "body", "frame_data": [
     {"dr": 10}, {"dr": 10, "evt": "E1"}, {"dr": 10, "evt": "E2"}, {"dr": 1}]}]}]}]})";

class ArmaturePlaybackTest : public ArmatureDataTest {
protected:
    void SetUp() override
    {
        ArmatureDataTest::SetUp();
        ArmatureFileContext c = context("mover.json");
        ASSERT_TRUE(DataReaderHelper::addDataFromJsonCache(kPlaybackJson, c));
        armature = Armature::create("mover");
        ASSERT_NE(armature, nullptr);
        armature->retain();
        animation = armature->getAnimation();
        body = armature->getBone("body");
        ASSERT_NE(body, nullptr);
        animation->setMovementEventCallFunc([this](Armature*, MovementEventType type, const std::string& name) {
            static const char* kNames[] = {"START", "COMPLETE", "LOOP_COMPLETE"};
            events.push_back(std::string(kNames[int(type)]) + " " + name + " @" + std::to_string(step));
        });
        animation->setFrameEventCallFunc([this](Bone* bone, const std::string& name, int origin, int) {
            events.push_back("frame " + name + " of " + bone->getName() + " at " + std::to_string(origin) + " @" +
                             std::to_string(step));
        });
    }
    void TearDown() override
    {
        if (armature) armature->release();
        ArmatureDataTest::TearDown();
    }
    /// Advances the armature by `count` frames of 1/60 s.
    void advance(int count)
    {
        for (int i = 0; i < count; ++i) {
            ++step;
            armature->update(kFrame);
        }
    }
    float x() const { return body->getTweenData()->x; }

    Armature* armature = nullptr;
    ArmatureAnimation* animation = nullptr;
    Bone* body = nullptr;
    std::vector<std::string> events;
    int step = 0;
};

TEST_F(ArmaturePlaybackTest, linear_and_eased_key_frames_place_the_bone_by_the_tween_formula)
{
    // A frame position k of an 11-frame movement is the point (11 - 1) × k / 11 on the key
    // frame timeline; the key frames at 0 (x 0) and 10 (x 100) give x = 100 × that / 10.
    for (const char* movement : {"slide", "eased"}) {
        SCOPED_TRACE(movement);
        animation->play(movement, 0, 0);
        step = 0;
        EXPECT_FLOAT_EQ(x(), 0);
        for (int k = 1; k <= 10; ++k) {
            advance(1);
            const float t = (10.0f * k / 11.0f) / 10.0f;
            const float eased = std::string(movement) == "slide" ? t : tweenfunc::tweenTo(t, tweenfunc::QUAD_IN, nullptr);
            EXPECT_NEAR(x(), 100 * eased, 1e-3f) << "frame " << k;
        }
        advance(1);
        EXPECT_FLOAT_EQ(x(), 100);  // ends on the last key frame, without easing
        EXPECT_TRUE(animation->isComplete());
        EXPECT_FALSE(animation->isPlaying());
    }
    // The world transform follows the tween data.
    EXPECT_FLOAT_EQ(body->getNodeToArmatureTransform().m[12], 100);
}

TEST_F(ArmaturePlaybackTest, a_key_frame_without_interpolation_holds_the_bone)
{
    animation->play("hold", 0, 0);
    advance(5);
    EXPECT_FLOAT_EQ(x(), 0);
}

TEST_F(ArmaturePlaybackTest, movements_raise_their_events_in_order)
{
    animation->play("slide", 4, 0);
    advance(20);
    EXPECT_EQ(events, (std::vector<std::string>{"START slide @4", "COMPLETE slide @15"}));

    events.clear();
    step = 0;
    animation->play("cycle", 0, 1);
    advance(21);
    EXPECT_EQ(events, (std::vector<std::string>{"frame A of body at 0 @0", "START cycle @0", "frame B of body at 5 @6",
                                                "LOOP_COMPLETE cycle @10", "frame A of body at 0 @11",
                                                "frame B of body at 5 @16", "LOOP_COMPLETE cycle @20",
                                                "frame A of body at 0 @21"}));
}

TEST_F(ArmaturePlaybackTest, a_step_jumping_over_key_frames_raises_each_of_their_events)
{
    animation->play("marks", 0, 0);
    advance(5);
    events.clear();
    armature->update(20 * kFrame);  // from frame position 5 to 25: past the key frames at 10 and 20
    EXPECT_EQ(events, (std::vector<std::string>{"frame E1 of body at 10 @5", "frame E2 of body at 20 @5"}));
}

TEST_F(ArmaturePlaybackTest, a_new_movement_blends_in_along_a_quarter_sine)
{
    animation->play("rest", 0, 1);
    advance(3);
    animation->play("away", 10, 1);
    advance(5);
    EXPECT_NEAR(x(), 100 * std::sin(0.5 * 3.141592653589793 / 2), 1e-3);
    advance(5);
    EXPECT_NEAR(x(), 100, 1e-3);
}

TEST_F(ArmaturePlaybackTest, sequences_play_each_movement_once_or_loop_over_them)
{
    animation->playWithNames({"slide", "hold"}, 0, false);
    advance(40);
    EXPECT_EQ(events, (std::vector<std::string>{"START slide @0", "COMPLETE slide @11", "START hold @11",
                                                "COMPLETE hold @22"}));

    events.clear();
    step = 0;
    animation->playWithIndexes({0, 6, 99}, 0, true);  // index 99 names nothing and is skipped
    advance(45);
    EXPECT_EQ(events, (std::vector<std::string>{"START slide @0", "COMPLETE slide @11", "START hold @11",
                                                "COMPLETE hold @22", "START slide @22", "COMPLETE slide @33",
                                                "START hold @33", "COMPLETE hold @44", "START slide @44"}));
}

TEST_F(ArmaturePlaybackTest, stalls_unknown_names_and_single_frame_movements_change_nothing)
{
    animation->play("slide", 0, 0);
    advance(3);
    const float before = x();
    armature->update(1.5f);  // a stall longer than a second is dropped
    EXPECT_FLOAT_EQ(x(), before);

    animation->play("no such movement");
    EXPECT_EQ(animation->getMovementData(), nullptr);
    animation->play("");
    animation->playWithIndex(42);

    animation->play("still");
    advance(30);
    EXPECT_FLOAT_EQ(x(), 7);
    EXPECT_EQ(animation->getCurrentMovementID(), "still");
    animation->gotoAndPlay(0);  // a movement of no frames has no frame 0
    for (const std::string& event : events) EXPECT_EQ(event.find("COMPLETE still"), std::string::npos);
}

TEST_F(ArmaturePlaybackTest, speed_scale_and_goto_move_the_clock)
{
    animation->play("slide", 0, 0);
    animation->setSpeedScale(2);
    EXPECT_FLOAT_EQ(body->getTween()->getProcessScale(), 2);
    advance(2);
    EXPECT_NEAR(x(), 100 * (10.0f * 4 / 11.0f) / 10.0f, 1e-3f);

    animation->setSpeedScale(1);
    animation->gotoAndPause(5);
    EXPECT_NEAR(x(), 50, 1e-3f);
    advance(5);
    EXPECT_NEAR(x(), 50, 1e-3f);  // paused
    EXPECT_EQ(animation->getCurrentFrameIndex(), 5);
}

TEST_F(ArmaturePlaybackTest, a_bone_removed_during_a_movement_leaves_its_playback)
{
    animation->play("cycle", 0, 1);
    advance(2);
    armature->removeBone(body, false);
    body = nullptr;
    PoolManager::getInstance()->getCurrentPool()->clear();  // nothing else holds the bone
    EXPECT_TRUE(animation->getTweenList().empty());
    // The movement goes on without the bone: its tween must not be stepped or moved again.
    advance(12);
    animation->gotoAndPlay(3);
    animation->pause();
    animation->resume();
    advance(2);
}

TEST_F(ArmaturePlaybackTest, a_bone_removed_by_a_frame_event_gets_no_later_events_of_that_step)
{
    animation->play("marks", 0, 0);
    advance(5);
    events.clear();
    animation->setFrameEventCallFunc([this](Bone* bone, const std::string& name, int, int) {
        events.push_back(name + " of " + bone->getName());
        armature->removeBone(bone, false);
        PoolManager::getInstance()->getCurrentPool()->clear();  // nothing else holds the bone
    });
    armature->update(20 * kFrame);  // past the key frames at 10 and 20, both with events
    EXPECT_EQ(events, (std::vector<std::string>{"E1 of body"}));
    body = nullptr;
}

// A receiver that builds the armature afresh (init again) drops the animation that called it:
// the events that animation still held are not delivered, and the new one plays.
TEST_F(ArmaturePlaybackTest, a_receiver_may_rebuild_the_armature_it_hears_from)
{
    animation->play("marks", 0, 0);
    advance(5);
    events.clear();
    animation->setFrameEventCallFunc([this](Bone*, const std::string& name, int, int) {
        events.push_back(name);
        armature->init("mover");
        PoolManager::getInstance()->getCurrentPool()->clear();  // nothing else holds the old bone
    });
    armature->update(20 * kFrame);  // past the key frames at 10 and 20, both with events
    EXPECT_EQ(events, (std::vector<std::string>{"E1"}));
    animation = armature->getAnimation();
    body = armature->getBone("body");
    ASSERT_NE(body, nullptr);
    animation->play("slide", 0, 0);
    advance(12);
    EXPECT_NEAR(x(), 100, 1e-3f);
}

TEST_F(ArmaturePlaybackTest, receivers_may_replace_themselves_while_they_run)
{
    // Each receiver drops itself, then reads what it captured (kept on the heap by its size).
    const std::string note(64, 'n');
    animation->setMovementEventCallFunc([this, note](Armature*, MovementEventType, const std::string& name) {
        animation->setMovementEventCallFunc(nullptr);
        events.push_back(name + " " + note.substr(0, 1));
    });
    animation->setFrameEventCallFunc([this, note](Bone*, const std::string& name, int, int) {
        animation->setFrameEventCallFunc(nullptr);
        events.push_back(name + " " + note.substr(0, 1));
    });
    animation->play("cycle", 0, 1);
    advance(12);
    EXPECT_EQ(events, (std::vector<std::string>{"A n", "cycle n"}));
}

/// An armature whose one bone "hand" shows the "mover" armature.
const char* kHolderJson = R"({
 "armature_data": [{"name": "holder", "version": 0.2, "bone_data": [
   {"name": "hand", "display_data": [{"name": "mover", "displayType": 1}]}]}],
 "animation_data": [{"name": "holder", "mov_data": [
   {"name": "hold", "dr": 1, "mov_bone_data": [{"name": "hand", "frame_data": [{"dI": 0, "dr": 1}]}]}]}]})";

TEST_F(ArmaturePlaybackTest, a_nested_armatures_receiver_may_remove_the_armature_that_shows_it)
{
    ArmatureFileContext c = context("holder.json");
    ASSERT_TRUE(DataReaderHelper::addDataFromJsonCache(kHolderJson, c));
    Node* stage = Node::create();
    stage->retain();
    Armature* holder = Armature::create("holder");
    stage->addChild(holder);
    PoolManager::getInstance()->getCurrentPool()->clear();  // the stage alone holds the holder
    Armature* shown = holder->getBone("hand")->getChildArmature();
    ASSERT_NE(shown, nullptr);
    std::vector<std::string> heard;
    // The game drops the whole figure once the part it shows has finished.
    shown->getAnimation()->setMovementEventCallFunc([&](Armature*, MovementEventType type, const std::string& name) {
        if (type != MovementEventType::COMPLETE) return;
        heard.push_back(name);
        holder->removeFromParent();
    });
    shown->getAnimation()->play("slide", 0, 0);
    for (int i = 0; i < 20 && holder->getParent(); ++i) holder->update(kFrame);
    EXPECT_EQ(heard, std::vector<std::string>{"slide"});
    EXPECT_EQ(stage->getChildrenCount(), 0u);
    stage->release();
}

TEST_F(ArmaturePlaybackTest, a_top_level_bone_given_a_parent_the_armature_lacks_stays_updated_once_a_frame)
{
    ArmatureFileContext c = context("holder.json");
    ASSERT_TRUE(DataReaderHelper::addDataFromJsonCache(kHolderJson, c));
    Armature* holder = Armature::create("holder");
    Bone* hand = holder->getBone("hand");
    for (const char* parent : {"no such bone", "hand"}) holder->changeBoneParent(hand, parent);
    EXPECT_EQ(holder->getTopBoneList().size(), 1u);
    // The part the hand shows moves at its own pace, not once per entry of the hand.
    Armature* shown = hand->getChildArmature();
    ASSERT_NE(shown, nullptr);
    shown->getAnimation()->play("slide", 0, 0);
    for (int i = 0; i < 5; ++i) holder->update(kFrame);
    EXPECT_NEAR(shown->getBone("body")->getTweenData()->x, 100 * (10.0f * 5 / 11.0f) / 10.0f, 1e-3f);
}

/// Skeleton of three bones in a chain, combined data (frames relative to the rest values).
const char* kChainJson = R"({
 "armature_data": [{"name": "chain", "version": 0.3, "bone_data": [
   {"name": "root", "x": 10, "cX": 2},
   {"name": "mid", "parent": "root", "x": 5},
   {"name": "tip", "parent": "mid", "x": 1}]}],
 "animation_data": [{"name": "chain", "mov_data": [
   {"name": "lift", "dr": 10, "mov_bone_data": [{"name": "root", "frame_data": [{"fi": 0, "x": 20}]}]}]}]})";

TEST_F(ArmatureDataTest, bones_compose_their_transforms_down_the_chain)
{
    ArmatureFileContext c = context("chain.json");
    ASSERT_TRUE(DataReaderHelper::addDataFromJsonCache(kChainJson, c));
    Armature* armature = Armature::create("chain");
    ASSERT_NE(armature, nullptr);
    Bone* root = armature->getBone("root");
    Bone* mid = armature->getBone("mid");
    Bone* tip = armature->getBone("tip");
    EXPECT_EQ(armature->getTopBoneList().size(), 1u);
    EXPECT_EQ(armature->getTopBoneList().front(), root);
    EXPECT_EQ(mid->getParentBone(), root);
    EXPECT_EQ(tip->getParentBone(), mid);
    EXPECT_EQ(armature->getChildrenCount(), 3u);
    // First-frame pose: root at its rest 10 plus the frame's 20, scale 2 (tween scale 1 +
    // rest 2 - 1); mid at 30 + 5 × 2; tip at 40 + 1 × 2.
    EXPECT_FLOAT_EQ(root->getWorldInfo()->scaleX, 2);
    EXPECT_FLOAT_EQ(root->getNodeToArmatureTransform().m[12], 30);
    EXPECT_FLOAT_EQ(mid->getNodeToArmatureTransform().m[12], 40);
    EXPECT_FLOAT_EQ(tip->getNodeToArmatureTransform().m[12], 42);
    // Moving the root bone's node moves its children in the same update.
    armature->getAnimation()->play("lift");
    root->setPosition(5, 0);
    root->setTransformDirty(true);
    armature->update(0);
    EXPECT_FLOAT_EQ(root->getNodeToArmatureTransform().m[12], 35);
    EXPECT_FLOAT_EQ(tip->getNodeToArmatureTransform().m[12], 47);
    // Moving the armature node moves the world transform, not the armature-space one.
    armature->setPosition(100, 0);
    EXPECT_FLOAT_EQ(tip->getNodeToWorldTransform().m[12], 147);

    armature->changeBoneParent(tip, "");
    EXPECT_EQ(tip->getParentBone(), nullptr);
    EXPECT_EQ(armature->getTopBoneList().size(), 1u);
    armature->removeBone(mid, true);
    EXPECT_EQ(armature->getBone("mid"), nullptr);
    EXPECT_TRUE(root->getChildBones().empty());
}

TEST_F(ArmatureDataTest, a_child_bone_outlives_the_parent_removed_without_it_and_can_be_reparented)
{
    ArmatureFileContext c = context("chain.json");
    ASSERT_TRUE(DataReaderHelper::addDataFromJsonCache(kChainJson, c));
    Armature* armature = Armature::create("chain");
    ASSERT_NE(armature, nullptr);
    armature->retain();
    Bone* tip = armature->getBone("tip");
    armature->removeBone(armature->getBone("mid"), false);  // the tip stays with the removed mid
    PoolManager::getInstance()->getCurrentPool()->clear();     // nothing else holds the mid
    EXPECT_EQ(tip->getParentBone(), nullptr);

    armature->changeBoneParent(tip, "root");
    EXPECT_EQ(tip->getParentBone(), armature->getBone("root"));
    tip->setTransformDirty(true);
    armature->update(0);
    EXPECT_FLOAT_EQ(tip->getNodeToArmatureTransform().m[12], 32);  // root's 30 + 1 × its scale 2
    armature->release();
}

TEST_F(ArmatureDataTest, an_armature_keeps_the_data_it_was_built_from_while_the_manager_lets_it_go)
{
    // The file is unloaded while an armature of it lives (say, on leaving a screen); the
    // armature goes on playing, and a bone added to it still reads the skeleton's version.
    ArmatureFileContext c = context("chain.json");
    ASSERT_TRUE(DataReaderHelper::addDataFromJsonCache(kChainJson, c));
    Armature* chain = Armature::create("chain");
    chain->retain();
    ArmatureDataManager::getInstance()->removeArmatureFileInfo(c.fileName);
    PoolManager::getInstance()->getCurrentPool()->clear();  // nothing but the armature holds the data
    ASSERT_EQ(ArmatureDataManager::getInstance()->getArmatureData("chain"), nullptr);
    chain->getAnimation()->play("lift");
    chain->update(kFrame);
    EXPECT_FLOAT_EQ(chain->getBone("root")->getNodeToArmatureTransform().m[12], 30);
    EXPECT_FLOAT_EQ(chain->getArmatureData()->dataVersion, 0.3f);
    chain->release();

    // Each armature made without a name enters fresh "new_armature" data, replacing the last;
    // an armature built by code keeps its own.
    Armature* byCode = Armature::create();
    byCode->retain();
    Armature::create();
    PoolManager::getInstance()->getCurrentPool()->clear();
    byCode->addBone(Bone::create("extra"), "");
    EXPECT_EQ(byCode->getBone("extra")->getArmature(), byCode);
    byCode->release();
}

TEST_F(ArmatureDataTest, inconsistent_skeletons_build_and_play_without_faults)
{
    ArmatureFileContext c = context("broken.json");
    ASSERT_TRUE(DataReaderHelper::addDataFromJsonCache(R"({
 "armature_data": [{"name": "broken", "version": 0.5, "bone_data": [
   {"name": "orphan", "parent": "missing"},
   {"name": "a", "parent": "b"}, {"name": "b", "parent": "a"},
   {"name": "self", "parent": "self"},
   {"name": "shown", "display_data": [{"name": "x.png", "displayType": 0}, {"name": "broken", "displayType": 1}]}]}],
 "animation_data": [{"name": "broken", "mov_data": [
   {"name": "empty"},
   {"name": "jumbled", "dr": 12, "mov_bone_data": [{"name": "a", "frame_data": [
     {"fi": 8, "dI": 5, "evt": "x"}, {"fi": 2, "dI": -7}, {"fi": 8}, {"fi": 11, "twE": -1, "twEP": [0.5]}]},
     {"name": "shown", "frame_data": [{"fi": 0, "dI": 1}, {"fi": 0, "dI": 99}]}]},
   {"name": "one", "dr": 1, "mov_bone_data": [{"name": "b", "frame_data": [{"fi": 0}]}]}]}]})", c));
    Armature* armature = Armature::create("broken");
    ASSERT_NE(armature, nullptr);
    EXPECT_EQ(armature->getBoneDic().size(), 5u);
    for (const char* name : {"orphan", "self"}) EXPECT_EQ(armature->getBone(name)->getParentBone(), nullptr) << name;
    // The cycle a -> b -> a is cut: one of the two stands at the top.
    EXPECT_TRUE(armature->getBone("a")->getParentBone() == nullptr || armature->getBone("b")->getParentBone() == nullptr);
    // An armature display naming its own armature is left empty.
    EXPECT_EQ(armature->getBone("shown")->getDisplayManager()->getDecorativeDisplayByIndex(1)->getDisplay(), nullptr);

    int frameEvents = 0;
    armature->getAnimation()->setFrameEventCallFunc([&](Bone*, const std::string&, int, int) { ++frameEvents; });
    for (const char* movement : {"empty", "jumbled", "one"}) {
        SCOPED_TRACE(movement);
        armature->getAnimation()->play(movement, 3, 1);
        for (int i = 0; i < 120; ++i) armature->update(kFrame);
        armature->getAnimation()->gotoAndPlay(0);
        for (int i = 0; i < 3; ++i) armature->update(kFrame);
        for (const auto& entry : armature->getBoneDic()) {
            EXPECT_TRUE(std::isfinite(entry.second->getNodeToArmatureTransform().m[12])) << entry.first;
        }
    }
    EXPECT_GT(frameEvents, 0);
    EXPECT_EQ(armature->getBone("shown")->getDisplayManager()->getCurrentDisplayIndex(), -1);
}

TEST_F(ArmatureDataTest, an_armature_without_a_name_registers_empty_data)
{
    Armature* armature = Armature::create();
    ASSERT_NE(armature, nullptr);
    EXPECT_EQ(armature->getName(), "new_armature");
    EXPECT_TRUE(armature->getBoneDic().empty());
    EXPECT_NE(ArmatureDataManager::getInstance()->getArmatureData("new_armature"), nullptr);
    EXPECT_NE(ArmatureDataManager::getInstance()->getAnimationData("new_armature"), nullptr);
    Armature* unknown = Armature::create("nothing is called this");
    ASSERT_NE(unknown, nullptr);
    unknown->update(kFrame);
    EXPECT_TRUE(unknown->getBoneDic().empty());
}

}  // namespace
}  // namespace engine::studio::test
