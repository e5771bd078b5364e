#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "3d/Animate3D.h"
#include "3d/AnimationCurve.h"
#include "3d/AttachNode.h"
#include "3d/Bone3D.h"
#include "3d/Mesh.h"
#include "3d/MeshSkin.h"
#include "3d/Model3DSceneSupport.h"
#include "3d/Skeleton3D.h"
#include "3d/Sprite3D.h"
#include "renderer/GLProgram.h"
#include "renderer/MeshIndexData.h"
#include "renderer/MeshVertexData.h"
#include "renderer/VertexBuffer.h"
#include "action/RepeatForever.h"
#include "base/Clock.h"
#include "event/EventCustom.h"
#include "event/EventDispatcher.h"
#include "event/EventListenerCustom.h"

namespace engine::test {
namespace {

bool closeTo(const Vec3& a, const Vec3& b)
{
    constexpr float kTolerance = 1e-3f;
    return std::fabs(a.x - b.x) < kTolerance && std::fabs(a.y - b.y) < kTolerance &&
           std::fabs(a.z - b.z) < kTolerance;
}

class SkeletalAnimation : public Model3DSceneTest {
protected:
    void SetUp() override
    {
        // The vertex buffers keep a copy of what the readers produced (see skinnedVertex).
        VertexBuffer::enableShadowCopy(true);
        Model3DSceneTest::SetUp();
        strip = Sprite3D::create(writeModel("strip.c3b", toC3b(skinnedStripModel())));
        ASSERT_NE(strip, nullptr);
        scene->addChild(strip);
        clip = Animation3D::create("strip.c3b", "move");
        ASSERT_NE(clip, nullptr);
    }

    void TearDown() override
    {
        Model3DSceneTest::TearDown();
        VertexBuffer::enableShadowCopy(false);
    }

    // Where vertex `index` of the strip's mesh lands after skinning in the current pose, as the
    // skinning program computes it from the position, blend weights and blend indices in the
    // attribute slots the model reader filled.
    Vec3 skinnedVertex(int index)
    {
        strip->getSkeleton()->updateBoneMatrix();
        Mesh* mesh = strip->getMeshByIndex(0);
        const Vec4* palette = mesh->getSkin()->getMatrixPalette();
        const MeshVertexData* data = mesh->getMeshIndexData()->getMeshVertexData();
        const VertexBuffer* buffer = data->getVertexBuffer();
        const unsigned char* vertex = buffer->getShadowCopy().data() + index * buffer->getSizePerVertex();
        float slots[GLProgram::kAttribCount][4] = {};
        for (int i = 0, offset = 0; i < data->getMeshVertexAttribCount(); ++i) {
            const MeshVertexAttrib& attribute = data->getMeshVertexAttrib(i);
            std::memcpy(slots[attribute.vertexAttrib], vertex + offset, static_cast<std::size_t>(attribute.size) * 4);
            offset += attribute.attribSizeBytes;
        }
        const float* p = slots[GLProgram::kAttribPosition];
        const Vec4 position(p[0], p[1], p[2], 1.0f);
        Vec3 result;
        for (int joint = 0; joint < 4; ++joint) {
            const float weight = slots[GLProgram::kAttribBlendWeight][joint];
            const Vec4* rows = palette + static_cast<int>(slots[GLProgram::kAttribBlendIndex][joint]) * 3;
            result.x += weight * position.dot(rows[0]);
            result.y += weight * position.dot(rows[1]);
            result.z += weight * position.dot(rows[2]);
        }
        return result;
    }

    // A walk repeating over an idle that has repeated for `idleSeconds` of its pass, as a
    // layout plays them; both have had their first update.
    struct IdleThenWalk {
        Animate3D* idle;
        Animate3D* walk;
        RepeatForever* idling;
        RepeatForever* walking;
    };
    IdleThenWalk walkOverIdle(float idleSeconds)
    {
        IdleThenWalk run{Animate3D::create(clip), Animate3D::create(clip), nullptr, nullptr};
        run.idling = RepeatForever::create(run.idle);
        run.walking = RepeatForever::create(run.walk);
        strip->runAction(run.idling);
        run.idling->step(0.0f);
        run.idling->step(idleSeconds);
        strip->runAction(run.walking);
        run.walking->step(0.0f);
        return run;
    }

    Sprite3D* strip = nullptr;
    Animation3D* clip = nullptr;
};

TEST_F(SkeletalAnimation, the_strip_bends_to_the_key_nearest_to_the_clip_time)
{
    // The default quality takes the nearest key: the tip rises by 2 in the second half.
    struct Case {
        float fraction;
        Vec3 tipVertex;
        Vec3 middleVertex;
    };
    const Case cases[] = {{0.25f, Vec3(2, 0, 0), Vec3(1, 0, 0)}, {0.75f, Vec3(2, 2, 0), Vec3(1, 1, 0)}};
    Animate3D* action = Animate3D::create(clip);
    action->retain();
    action->startWithTarget(strip);
    action->step(0.0f);
    float elapsed = 0.0f;
    for (const Case& c : cases) {
        action->step(c.fraction - elapsed);
        elapsed = c.fraction;
        EXPECT_TRUE(closeTo(skinnedVertex(4), c.tipVertex)) << c.fraction;
        EXPECT_TRUE(closeTo(skinnedVertex(2), c.middleVertex)) << c.fraction;
        EXPECT_TRUE(closeTo(skinnedVertex(0), Vec3(0, 0, 0))) << c.fraction;
    }
    action->stop();
    action->release();
}

TEST_F(SkeletalAnimation, rotated_bones_turn_their_vertices_about_the_bone_and_carry_their_children)
{
    // A quarter turn about z takes (x, y) to (-y, x). The tip's vertices are first brought
    // from the bind pose into the tip's space, then posed; a turned root carries the tip.
    const float quarter[4] = {0.0f, 0.0f, std::sqrt(0.5f), std::sqrt(0.5f)};
    const float none[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    struct Landing {
        int vertex;
        Vec3 position;
    };
    struct Case {
        const char* pose;
        const float* rootRotation;
        const float* tipRotation;
        std::vector<Landing> landings;
    };
    const Case cases[] = {
        {"tip turned", none, quarter, {{0, Vec3(0, 0, 0)}, {3, Vec3(0.75f, 0.25f, 0)}, {4, Vec3(1, 1, 0)}, {5, Vec3(0.5f, 1, 0)}}},
        {"root turned", quarter, none, {{1, Vec3(-0.5f, 0, 0)}, {2, Vec3(0, 1, 0)}, {4, Vec3(0, 2, 0)}, {5, Vec3(-0.5f, 2, 0)}}},
    };
    const float rootAt[3] = {0, 0, 0};
    const float tipAt[3] = {1, 0, 0};  // the tip's rest place on the root
    Skeleton3D* skeleton = strip->getSkeleton();
    for (const Case& c : cases) {
        skeleton->getBoneByName("root")->setAnimationValue(rootAt, c.rootRotation, nullptr, this, 1.0f);
        skeleton->getBoneByName("tip")->setAnimationValue(tipAt, c.tipRotation, nullptr, this, 1.0f);
        skeleton->updateBoneMatrix();
        for (const Landing& landing : c.landings) {
            const Vec3 at = skinnedVertex(landing.vertex);
            EXPECT_TRUE(closeTo(at, landing.position))
                << c.pose << ": vertex " << landing.vertex << " at (" << at.x << ", " << at.y << ", " << at.z << ")";
        }
    }
}

TEST_F(SkeletalAnimation, a_second_clip_cross_fades_in_over_a_tenth_of_a_second)
{
    Animate3D* first = Animate3D::create(clip);
    Animate3D* second = Animate3D::create(clip);
    first->retain();
    second->retain();
    strip->runAction(first);
    first->step(0.0f);
    first->step(0.2f);
    strip->runAction(second);
    EXPECT_EQ(second->getPhase(), Animate3D::Phase::FadingIn);
    EXPECT_EQ(first->getPhase(), Animate3D::Phase::FadingOut);

    // Frame by frame (0.025 s): the first update of each makes no fade progress.
    struct Frame {
        float incoming;
        float outgoing;
    };
    const Frame frames[] = {{0.0f, 0.75f}, {0.25f, 0.5f}, {0.5f, 0.25f}, {0.75f, 0.0f}, {1.0f, 0.0f}};
    second->step(0.0f);
    first->step(0.0f);
    for (const Frame& frame : frames) {
        second->step(0.025f);
        first->step(0.025f);
        EXPECT_NEAR(second->getWeight(), frame.incoming, 1e-4f);
        EXPECT_NEAR(first->getWeight(), frame.outgoing, 1e-4f);
    }
    EXPECT_EQ(second->getPhase(), Animate3D::Phase::Playing);
    EXPECT_EQ(first->getPhase(), Animate3D::Phase::FadingOut);  // faded out and stopped by its node
    strip->stopAllActions();
    first->release();
    second->release();
}

// A third clip started while the second is still fading in: the second fades out again from
// where it got to, and the third ends up playing alone.
TEST_F(SkeletalAnimation, a_clip_replaced_while_it_fades_in_fades_out_again)
{
    Animate3D* clips[] = {Animate3D::create(clip), Animate3D::create(clip), Animate3D::create(clip)};
    const auto stepAll = [&](float dt) {
        for (Animate3D* each : clips) {
            if (!each->isDone()) each->step(dt);
        }
    };
    for (Animate3D* each : clips) each->retain();
    strip->runAction(clips[0]);
    clips[0]->step(0.0f);
    strip->runAction(clips[1]);
    clips[1]->step(0.0f);
    stepAll(0.025f);
    stepAll(0.025f);
    ASSERT_NEAR(clips[1]->getWeight(), 0.25f, 1e-4f);
    strip->runAction(clips[2]);
    clips[2]->step(0.0f);
    for (int frame = 0; frame < 6; ++frame) stepAll(0.025f);
    EXPECT_EQ(clips[2]->getPhase(), Animate3D::Phase::Playing);
    EXPECT_EQ(clips[2]->getWeight(), 1.0f);
    EXPECT_LE(clips[1]->getWeight(), 0.0f);
    EXPECT_LE(clips[0]->getWeight(), 0.0f);
    strip->stopAllActions();
    for (Animate3D* each : clips) each->release();
}

// Clips repeat inside a repeating action (as a layout plays them): the clip that faded out
// stays out when its repeat comes round, and the new one keeps playing alone.
TEST_F(SkeletalAnimation, a_repeating_clip_that_faded_out_stays_out_at_its_next_pass)
{
    const auto [idle, walk, idling, walking] = walkOverIdle(0.5f);
    for (int frame = 0; frame < 4; ++frame) {
        idling->step(0.05f);
        walking->step(0.05f);
    }
    ASSERT_EQ(walk->getPhase(), Animate3D::Phase::Playing);
    for (int frame = 0; frame < 8; ++frame) {  // idle's pass ends and begins again
        idling->step(0.1f);
        walking->step(0.1f);
        EXPECT_EQ(walk->getPhase(), Animate3D::Phase::Playing) << frame;
        EXPECT_EQ(walk->getWeight(), 1.0f) << frame;
        EXPECT_LE(idle->getWeight(), 0.0f) << frame;
    }
    // Run again, the idle clip comes back over the walk.
    idling->retain();
    strip->stopAction(idling);
    strip->runAction(idling);
    idling->release();
    for (int frame = 0; frame < 6; ++frame) {
        idling->step(0.05f);
        walking->step(0.05f);
    }
    EXPECT_EQ(idle->getPhase(), Animate3D::Phase::Playing);
    EXPECT_EQ(idle->getWeight(), 1.0f);
    strip->stopAllActions();
}

// A repeating clip told to fade out just before its pass ends begins its next pass during the
// fade: the fade still takes a tenth of a second, and the new clip is left playing alone.
TEST_F(SkeletalAnimation, a_repeating_clip_fades_out_in_a_tenth_of_a_second_across_its_next_pass)
{
    const auto [idle, walk, idling, walking] = walkOverIdle(0.95f);
    for (int frame = 0; frame < 8; ++frame) {  // 0.2 s: idle's pass ends after 0.05 s
        idling->step(0.025f);
        walking->step(0.025f);
    }
    EXPECT_EQ(walk->getPhase(), Animate3D::Phase::Playing);
    EXPECT_EQ(walk->getWeight(), 1.0f);
    EXPECT_LE(idle->getWeight(), 0.0f);
    strip->stopAllActions();
}

// Taking an action off a model (which does not stop it) and running it on another moves it off
// the first: a clip run there later plays at once, even once the moved action is gone.
TEST_F(SkeletalAnimation, an_action_run_on_another_model_leaves_the_first)
{
    Sprite3D* other = Sprite3D::create("strip.c3b");
    scene->addChild(other);
    Animate3D* cheer = Animate3D::create(clip);
    cheer->retain();
    strip->runAction(cheer);
    cheer->step(0.0f);
    cheer->step(0.25f);
    strip->stopAction(cheer);
    other->runAction(cheer);
    other->stopAction(cheer);
    cheer->release();
    PoolManager::getInstance()->getCurrentPool()->clear();  // nothing else holds the action

    Animate3D* walk = Animate3D::create(clip);
    strip->runAction(walk);
    EXPECT_EQ(walk->getPhase(), Animate3D::Phase::Playing);
    EXPECT_EQ(walk->getWeight(), 1.0f);
    strip->stopAllActions();
}

TEST_F(SkeletalAnimation, an_attach_node_follows_its_bone)
{
    EXPECT_EQ(strip->getAttachNode("no such bone"), nullptr);
    AttachNode* tip = strip->getAttachNode("tip");
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(strip->getAttachNode("tip"), tip);
    Node* child = Node::create();
    child->setPosition3D(Vec3(10, 0, 0));
    tip->addChild(child);

    Animate3D* action = Animate3D::create(clip);
    action->retain();
    action->startWithTarget(strip);
    action->step(0.0f);
    action->step(0.75f);
    strip->getSkeleton()->updateBoneMatrix();
    const Mat4 world = child->getNodeToWorldTransform();
    const Mat4 stripWorld = strip->getNodeToWorldTransform();
    Vec3 expected(11, 2, 0);  // the tip at (1, 2, 0), the child 10 along its x axis
    stripWorld.transformPoint(&expected);
    EXPECT_TRUE(closeTo(Vec3(world.m[12], world.m[13], world.m[14]), expected));
    action->stop();
    action->release();
}

// Removed from the sprite by hand, an attachment node is freed with its children; asked for
// again, the sprite makes a new one on the bone.
TEST_F(SkeletalAnimation, an_attach_node_removed_from_the_sprite_is_made_anew)
{
    const std::vector<std::function<void(AttachNode*)>> removals = {
        [this](AttachNode*) { strip->removeAllChildren(); },
        [](AttachNode* tip) { tip->removeFromParent(); },
    };
    for (std::size_t i = 0; i < removals.size(); ++i) {
        removals[i](strip->getAttachNode("tip"));
        PoolManager::getInstance()->getCurrentPool()->clear();  // the removed node is gone
        AttachNode* tip = strip->getAttachNode("tip");
        ASSERT_NE(tip, nullptr) << i;
        EXPECT_EQ(tip->getParent(), strip) << i;
    }
}

// A plain node's child named after a bone of the clip is posed through its additional
// transform; the child may leave the tree while the clip plays.
TEST_F(SkeletalAnimation, a_node_posed_by_a_clip_may_be_removed_while_it_plays)
{
    Node* holder = Node::create();
    scene->addChild(holder);
    Node* tip = Node::create();
    tip->setName("tip");
    holder->addChild(tip);
    // Frames of 1/60 s on a clock of the test's own: a slow first frame (the shaders' compile)
    // must not end the one-second clip before the tip is gone.
    ManualClock clock{std::chrono::steady_clock::now(), std::chrono::system_clock::now()};
    ScopedClock clockScope{clock};
    const auto frame = [&] {
        clock.advanceSeconds(1.0 / 60.0);
        drawFrame();
    };
    Animate3D* action = Animate3D::create(clip);
    holder->runAction(action);
    frame();
    frame();
    EXPECT_NE(tip->getNodeToParentTransform(), Mat4::IDENTITY);  // posed: the tip's keys move it

    tip->removeFromParent();
    PoolManager::getInstance()->getCurrentPool()->clear();  // nothing else holds the tip
    frame();
    frame();
    EXPECT_FALSE(action->isDone());  // the clip, held by the running actions, still plays
}

// Loading another model into a sprite whose clip plays drops the skeleton the clip was posing;
// the clip plays on.
TEST_F(SkeletalAnimation, a_sprite_may_load_another_model_while_its_clip_plays)
{
    Animate3D* action = Animate3D::create(clip);
    strip->runAction(action);
    action->step(0.0f);
    action->step(0.25f);
    ASSERT_TRUE(strip->initWithFile("strip.c3b"));
    PoolManager::getInstance()->getCurrentPool()->clear();  // nothing else holds the old skeleton
    action->step(0.25f);
    EXPECT_FALSE(action->isDone());
    strip->stopAllActions();
}

TEST_F(SkeletalAnimation, a_clip_is_read_once_per_file_and_name)
{
    EXPECT_EQ(Animation3D::create("strip.c3b", "move"), clip);
    EXPECT_EQ(Animation3D::create(root + "strip.c3b", "move"), clip);
    EXPECT_EQ(Animation3D::create("strip.c3b", "missing"), nullptr);
    EXPECT_FLOAT_EQ(clip->getDuration(), 1.0f);
}

TEST_F(SkeletalAnimation, the_strip_bends_alike_from_every_old_bundle_layout)
{
    const FixtureModel model = skinnedStripModel();
    const std::pair<const char*, std::string> forms[] = {
        {"old01.c3b", toOldC3b(model, 1)}, {"old02.c3b", toOldC3b(model, 2)},
        {"old02.c3t", toOldC3t(model, false)}, {"oldarray.c3t", toOldC3t(model, true)}};
    for (const auto& [name, contents] : forms) {
        SCOPED_TRACE(name);
        strip = Sprite3D::create(writeModel(name, contents));
        ASSERT_NE(strip, nullptr);
        ASSERT_NE(strip->getMeshByIndex(0)->getSkin(), nullptr);
        Animation3D* oldClip = Animation3D::create(name, "move");
        ASSERT_NE(oldClip, nullptr);
        Animate3D* action = Animate3D::create(oldClip);
        action->retain();
        action->startWithTarget(strip);
        action->step(0.0f);
        action->step(0.75f);
        EXPECT_TRUE(closeTo(skinnedVertex(4), Vec3(2, 2, 0)));
        EXPECT_TRUE(closeTo(skinnedVertex(2), Vec3(1, 1, 0)));
        action->stop();
        action->release();
    }
}

// Records the key-frame events the strip's actions post, with the time driven by hand.
class KeyFrameEvents : public SkeletalAnimation {
protected:
    struct Seen {
        int frame;
        Node* target;
        std::string name;
        bool operator==(const Seen& other) const
        {
            return frame == other.frame && target == other.target && name == other.name;
        }
    };

    void SetUp() override
    {
        SkeletalAnimation::SetUp();
        listener = EventListenerCustom::create(Animate3D::kKeyFrameEventName, [this](EventCustom* event) {
            const auto* payload = static_cast<const Animate3D::KeyFramePayload*>(event->getUserData());
            seen.push_back({payload->frame, payload->target, payload->userData->at("name").asString()});
        });
        director->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    }

    void TearDown() override
    {
        director->getEventDispatcher()->removeEventListener(listener);
        SkeletalAnimation::TearDown();
    }

    // Frames 0, 15 and 29 of the one-second clip, each named after its number.
    void registerFrames(Animate3D* action)
    {
        for (int frame : {0, 15, 29}) action->setKeyFrameUserInfo(frame, {{"name", Value("f" + std::to_string(frame))}});
    }

    std::vector<Seen> expected(const std::vector<int>& frames) const
    {
        std::vector<Seen> list;
        for (int frame : frames) list.push_back({frame, strip, "f" + std::to_string(frame)});
        return list;
    }

    // `count` frames of 1/60 s.
    void playFrames(int count)
    {
        for (int frame = 0; frame < count; ++frame) {
            clock.advanceSeconds(1.0 / 60.0);
            drawFrame();
        }
    }

    ManualClock clock{std::chrono::steady_clock::now(), std::chrono::system_clock::now()};
    ScopedClock clockScope{clock};
    EventListenerCustom* listener = nullptr;
    std::vector<Seen> seen;
};

TEST_F(KeyFrameEvents, a_repeating_clip_posts_each_registered_frame_once_per_pass_in_order)
{
    Animate3D* action = Animate3D::create(clip);
    registerFrames(action);
    strip->runAction(RepeatForever::create(action));
    // 1.9 s at 60 frames per second: one whole pass and most of a second one. The jump back
    // to the start between the passes posts nothing of its own.
    for (int frame = 0; frame < 114; ++frame) {
        clock.advanceSeconds(1.0 / 60.0);
        drawFrame();
    }
    EXPECT_EQ(seen, expected({0, 15, 29, 0, 15}));
    strip->stopAllActions();
}

// A clip that another one replaces posts nothing again of the pass it had played while it
// fades out.
TEST_F(KeyFrameEvents, a_clip_fading_out_posts_no_frame_it_had_already_passed)
{
    Animate3D* action = Animate3D::create(clip);
    registerFrames(action);
    strip->runAction(action);
    playFrames(36);  // 0.6 s: frames 0 and 15 passed
    ASSERT_EQ(seen, expected({0, 15}));
    strip->runAction(Animate3D::create(clip));
    playFrames(12);
    EXPECT_EQ(seen, expected({0, 15}));
    strip->stopAllActions();
}

// A clip started over another passes its first frames while it is not yet shown (its first
// updates make no fade progress): they are posted once it shows.
TEST_F(KeyFrameEvents, a_clip_fading_in_posts_the_frames_it_passed_before_it_showed)
{
    strip->runAction(Animate3D::create(clip));
    playFrames(6);
    Animate3D* action = Animate3D::create(clip);
    registerFrames(action);
    strip->runAction(action);
    playFrames(36);  // 0.6 s of its pass: frames 0 and 15
    EXPECT_EQ(seen, expected({0, 15}));
    strip->stopAllActions();
}

TEST_F(KeyFrameEvents, frames_passed_in_one_update_are_posted_in_playing_order)
{
    struct Case {
        bool reversed;
        std::vector<int> frames;
    };
    const Case cases[] = {{false, {0, 15, 29}}, {true, {29, 15, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reversed);
        seen.clear();
        Animate3D* forward = Animate3D::create(clip);
        Animate3D* action = c.reversed ? forward->reverse() : forward;
        action->retain();
        registerFrames(action);
        action->startWithTarget(strip);
        action->step(0.0f);
        EXPECT_TRUE(seen.empty());
        action->step(1.0f);
        EXPECT_EQ(seen, expected(c.frames));
        action->stop();
        action->release();
    }
}

// An action taken off its model and run again later over the clip that replaced it posts its
// frames from its new start.
TEST_F(KeyFrameEvents, an_action_run_again_over_another_clip_posts_from_its_new_start)
{
    Animate3D* action = Animate3D::create(clip);
    action->retain();
    registerFrames(action);
    strip->runAction(action);
    playFrames(36);  // 0.6 s: frames 0 and 15
    strip->stopAction(action);
    strip->runAction(Animate3D::create(clip));
    playFrames(12);
    seen.clear();
    strip->runAction(action);
    playFrames(36);
    EXPECT_EQ(seen, expected({0, 15}));
    strip->stopAllActions();
    action->release();
}

TEST(AnimationCurve, evaluates_between_and_outside_its_keys)
{
    const float times[] = {0.0f, 0.5f, 1.0f};
    const float values[] = {0, 0, 0, 10, 10, 10, 20, 20, 20};
    AnimationCurve<3>* curve = AnimationCurve<3>::create(times, values, 3);
    struct Case {
        float time;
        CurveInterpolation type;
        float expected;
    };
    const Case cases[] = {
        {0.75f, CurveInterpolation::Linear, 15.0f}, {0.75f, CurveInterpolation::Nearest, 10.0f},
        {0.8f, CurveInterpolation::Nearest, 20.0f}, {-1.0f, CurveInterpolation::Linear, 0.0f},
        {2.0f, CurveInterpolation::UserFunction, 20.0f},
    };
    for (const Case& c : cases) {
        float out[3] = {-1, -1, -1};
        curve->evaluate(c.time, out, c.type);
        EXPECT_FLOAT_EQ(out[0], c.expected) << c.time;
    }
}

TEST(Bone3D, blends_the_poses_of_several_animations_by_weight)
{
    Bone3D* bone = Bone3D::create("b");
    const float a[3] = {2, 0, 0};
    const float b[3] = {0, 4, 0};
    int firstTag = 0;
    int secondTag = 0;
    bone->setAnimationValue(a, nullptr, nullptr, &firstTag, 0.3f);
    bone->setWorldMatDirty(true);
    // One pose is taken whole, whatever its weight.
    EXPECT_FLOAT_EQ(bone->getWorldMat().m[12], 2.0f);
    bone->setAnimationValue(a, nullptr, nullptr, &firstTag, 1.0f);
    bone->setAnimationValue(b, nullptr, nullptr, &secondTag, 3.0f);
    bone->setWorldMatDirty(true);
    const Mat4& world = bone->getWorldMat();
    EXPECT_FLOAT_EQ(world.m[12], 0.5f);
    EXPECT_FLOAT_EQ(world.m[13], 3.0f);
}

TEST(Bone3D, blends_rotations_given_with_opposite_signs_as_the_turns_they_stand_for)
{
    // q and -q are the same turn; clips and exporters give either sign.
    const float half = std::sqrt(0.5f);
    const float eighth = std::cos(0.25f * 3.14159265f);
    struct Case {
        const char* what;
        float first[4];
        float second[4];  // given with the sign opposite to the first
        Vec3 x;           // where the bone's x axis points after an even blend
    };
    const Case cases[] = {
        {"a quarter turn and the same turn", {0, 0, half, half}, {0, 0, -half, -half}, Vec3(0, 1, 0)},
        {"no turn and a quarter turn", {0, 0, 0, 1}, {0, 0, -half, -half}, Vec3(eighth, eighth, 0)},
    };
    for (const Case& c : cases) {
        Bone3D* bone = Bone3D::create("b");
        int firstTag = 0;
        int secondTag = 0;
        bone->setAnimationValue(nullptr, c.first, nullptr, &firstTag, 0.5f);
        bone->setAnimationValue(nullptr, c.second, nullptr, &secondTag, 0.5f);
        bone->setWorldMatDirty(true);
        Vec3 x(1, 0, 0);
        bone->getWorldMat().transformVector(&x);
        EXPECT_TRUE(closeTo(x, c.x)) << c.what << ": " << x.x << " " << x.y << " " << x.z;
    }
}

}  // namespace
}  // namespace engine::test
