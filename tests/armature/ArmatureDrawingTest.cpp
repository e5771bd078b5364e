/*
 * Checks skeletal animation by rendering small scenes and reading pixels back, alongside the state
 * of bones, displays and colliders. The fixture registers two 8 × 8 sprite frames and the JSON
 * armature data, then places one armature built from them at (20, 24) in the scene. Tests change
 * the armature or start a movement and step the director by hand on a manual clock, so results
 * depend on the number of steps and not on real time. A change has to be followed by a step before
 * its pixels or recalculated geometry can be read. Tests needing other armatures load further JSON
 * into the same data manager.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "2d/ParticleSystemQuad.h"
#include "2d/SpriteFrame.h"
#include "2d/SpriteTestSupport.h"
#include "ArmatureTestSupport.h"
#include "armature/Armature.h"
#include "armature/ArmatureAnimation.h"
#include "armature/Bone.h"
#include "armature/ColliderDetector.h"
#include "armature/DisplayManager.h"
#include "armature/Skin.h"
#include "base/Clock.h"

namespace engine::studio::test {
namespace {

using engine::test::kClear;
using engine::test::kRed;
using engine::test::kGreen;
using engine::test::readPixel;

/// Two bones: "body" shows a red 8 × 8 square with a collision contour and slides 20 points
/// to the right over 10 frames; "hand" shows a green square 16 points above, and takes the
/// hidden display at its second key frame.
const char* kPainterJson = R"({
 "armature_data": [{"name": "painter", "version": 0.3, "bone_data": [
   {"name": "body", "display_data": [{"name": "red.png", "displayType": 0, "skin_data": [{"x": 0, "y": 0, "kX": 0, "kY": 0}]}]},
   {"name": "hand", "parent": "body", "y": 16, "display_data": [{"name": "green.png", "displayType": 0, "skin_data": [{"kX": 0, "kY": 0}]}]}]}],
 "animation_data": [{"name": "painter", "mov_data": [
   {"name": "idle", "dr": 1, "mov_bone_data": [
     {"name": "body", "frame_data": [{"fi": 0}]}, {"name": "hand", "frame_data": [{"fi": 0}]}]},
   {"name": "slide", "dr": 11, "lp": false, "mov_bone_data": [
     {"name": "body", "frame_data": [{"fi": 0, "x": 0}, {"fi": 10, "x": 20}]},
     {"name": "hand", "frame_data": [{"fi": 0}, {"fi": 5, "dI": -1}]}]}]}],
 "texture_data": [{"name": "red", "width": 8, "height": 8, "pX": 0.5, "pY": 0.5, "contour_data": [
   {"vertex": [{"x": 4, "y": 4}, {"x": 4, "y": -4}, {"x": -4, "y": -4}, {"x": -4, "y": 4}]}]}]})";

// Holds a running scene with the painter armature already drawn once, so a test can read pixels
// straight away. A failed ASSERT in SetUp leaves only that function, but gtest then skips the test
// body, so tests may use the armature without checking it for null.
class ArmatureDrawingTest : public engine::test::SpriteSceneTest {
protected:
    void SetUp() override
    {
        // Drops armature data a previous test may have left in the singleton, so the names loaded
        // below start from an empty manager.
        ArmatureDataManager::destroyInstance();
        engine::test::SpriteSceneTest::SetUp();
        // Order matters from here: the sprite frames must be registered under the names used in
        // the JSON, and the JSON parsed, before the armature is created from them.
        addFrame("red.png", kRed);
        addFrame("green.png", kGreen);
        ArmatureFileContext c;
        c.fileName = "painter.json";
        ASSERT_TRUE(DataReaderHelper::addDataFromJsonCache(kPainterJson, c));
        armature = Armature::create("painter");
        ASSERT_NE(armature, nullptr);
        armature->setPosition(20, 24);
        scene->addChild(armature);
        // Draws the first image, which tests that read pixels without stepping rely on.
        frame();
    }
    void TearDown() override
    {
        // The base class takes the scene down first, so the armature data goes only after the
        // scene that showed bones built from it.
        engine::test::SpriteSceneTest::TearDown();
        ArmatureDataManager::destroyInstance();
    }
    void addFrame(const std::string& name, engine::test::Rgba colour)
    {
        // The frame covers the whole 8 × 8 texture, unrotated and with no offset. With the pivot
        // at 0.5 a square therefore reaches 4 points to each side of its bone.
        Texture2D* texture = engine::test::cachedTexture(engine::test::SpritePicture(8, 8, colour), name);
        SpriteFrame* spriteFrame = SpriteFrame::createWithTexture(texture, Rect(0, 0, 8, 8), false, Vec2(0, 0), Size(8, 8));
        SpriteFrameCache::getInstance()->addSpriteFrame(spriteFrame, name);
    }
    /// One director frame, 1/60 s after the previous one on the test clock.
    void frame()
    {
        // The clock has to move before the loop runs, otherwise the director would measure no
        // elapsed time and the animation would stand still.
        clock.advanceSeconds(1.0 / 60.0);
        director->mainLoop();
    }

    // Declared before the scope that refers to it, so it is constructed first and destroyed last.
    ManualClock clock{std::chrono::steady_clock::now(), std::chrono::system_clock::now()};
    ScopedClock clockScope{clock};
    // A plain pointer that owns nothing. Tests that take the armature off the scene do not use it
    // afterwards.
    Armature* armature = nullptr;
};

TEST_F(ArmatureDrawingTest, skins_draw_at_their_bones_and_follow_playback_on_the_engine_clock)
{
    EXPECT_EQ(readPixel(20, 24), kRed);    // body, centred on the armature's position
    EXPECT_EQ(readPixel(20, 40), kGreen);  // hand, 16 points above its parent
    EXPECT_EQ(readPixel(40, 24), kClear);

    armature->getAnimation()->play("slide", 0, 0);
    // One step more than the 11 frames of the movement, enough to reach the key frame at index 10.
    // The body then stands at 20 + 20 = 40 and, as the movement does not loop, stays there.
    for (int i = 0; i < 12; ++i) frame();
    EXPECT_EQ(readPixel(40, 24), kRed);    // the body slid 20 points
    EXPECT_EQ(readPixel(20, 24), kClear);
    // The hand follows its parent, so (40, 40) is where it would be drawn if it were still shown:
    // 20 + 20 across and 24 + 16 up.
    EXPECT_EQ(readPixel(40, 40), kClear);  // the hand's key frame hid its display
    EXPECT_EQ(armature->getBone("hand")->getDisplayRenderNode(), nullptr);

    armature->setVisible(false);
    frame();
    EXPECT_EQ(readPixel(40, 24), kClear);
}

// Reparenting must move the bone in the hierarchy without dropping its display. The body rests at
// the armature's origin, so the hand belongs at 24 + 16 = 40 under either parent, and a changed
// pixel would mean a lost display or a wrong transform.
TEST_F(ArmatureDrawingTest, a_bone_given_another_parent_keeps_its_display)
{
    Bone* hand = armature->getBone("hand");
    armature->changeBoneParent(hand, "no such bone");  // the hand becomes a top-level bone
    EXPECT_EQ(hand->getParentBone(), nullptr);
    ASSERT_NE(hand->getDisplayRenderNode(), nullptr);
    frame();
    EXPECT_EQ(readPixel(20, 40), kGreen);  // still 16 points above the armature's origin

    armature->changeBoneParent(hand, "body");
    EXPECT_EQ(hand->getParentBone(), armature->getBone("body"));
    frame();
    EXPECT_EQ(readPixel(20, 40), kGreen);
}

TEST_F(ArmatureDrawingTest, a_top_level_bone_removed_with_its_children_takes_their_displays_along)
{
    Bone* hand = armature->getBone("hand");
    // The second argument asks for the children to be removed as well, which is what should take
    // the hand along.
    armature->removeBone(armature->getBone("body"), true);
    frame();
    EXPECT_EQ(readPixel(20, 24), kClear);
    EXPECT_EQ(readPixel(20, 40), kClear);  // the hand went with its parent, as below a parent bone
    EXPECT_EQ(hand->getParentBone(), nullptr);
    EXPECT_EQ(hand->getDisplayRenderNode(), nullptr);
}

// Setting the data replaces the display list, so the bone has to select its index again in the new
// one. Comparing with entry 0 of the current list catches a selection still pointing at an old
// entry, and the contour count shows that the collider was rebuilt too.
TEST_F(ArmatureDrawingTest, a_bone_given_its_data_again_shows_the_same_option_of_the_new_list)
{
    Bone* body = armature->getBone("body");
    body->setBoneData(body->getBoneData());  // rebuilds the display options
    DisplayManager* displays = body->getDisplayManager();
    EXPECT_EQ(displays->getCurrentDecorativeDisplay(), displays->getDecorativeDisplayByIndex(0));
    ASSERT_NE(body->getColliderDetector(), nullptr);
    EXPECT_EQ(armature->drawContour(), 1);
    frame();
    EXPECT_EQ(readPixel(20, 24), kRed);
    // Index -1 selects no display. It shows that the rebuilt list still reacts to changes of
    // index.
    body->changeDisplayWithIndex(-1, false);
    frame();
    EXPECT_EQ(readPixel(20, 24), kClear);
}

TEST_F(ArmatureDrawingTest, colliders_follow_their_moving_bone)
{
    Bone* body = armature->getBone("body");
    ColliderDetector* detector = body->getColliderDetector();
    ASSERT_NE(detector, nullptr);
    ASSERT_EQ(detector->getColliderBodyList().size(), 1u);
    // Returns a copy of the vertices, so each call reads the current state. A reference from
    // front() or back() is valid only within the expression that made the call.
    const auto corners = [&] { return detector->getColliderBodyList().front()->getCalculatedVertexList(); };
    // Contour vertices are relative to the skin's pivot, mapped into the armature's parent.
    // The armature's own move is seen in the frame after it is drawn.
    frame();
    // The calculated list runs opposite to the JSON: its front is the last contour vertex (-4, 4),
    // giving 20 - 4 = 16 and 24 + 4 = 28, and its back is the first vertex (4, 4), giving (24,
    // 28).
    EXPECT_EQ(corners().front(), Vec2(16, 28));
    EXPECT_EQ(corners().back(), Vec2(24, 28));
    EXPECT_EQ(armature->drawContour(), 1);  // one contour outlined

    armature->getAnimation()->play("slide", 0, 0);
    for (int i = 0; i < 12; ++i) frame();
    EXPECT_EQ(corners().front(), Vec2(36, 28));
    EXPECT_EQ(corners().back(), Vec2(44, 28));

    // An inactive detector keeps its last vertices while the armature moves.
    detector->setActive(false);
    // With the armature at the origin the slid body is centred on (20, 0) and spans 16 to 24 by -4
    // to 4, which puts the point (24, 4) tested below exactly on its corner.
    armature->setPosition(0, 0);
    frame();
    // The movement has ended, so the bone is marked dirty to force an update. Unchanged vertices
    // then come from the inactive detector and not from a bone that was skipped.
    armature->getBone("body")->setTransformDirty(true);
    frame();
    EXPECT_EQ(corners().front(), Vec2(36, 28));
    // The hidden display of the hand is not hit; the shown body is, edges included.
    EXPECT_TRUE(body->getDisplayManager()->containPoint(Vec2(20 + 4, 4)));
    EXPECT_FALSE(body->getDisplayManager()->containPoint(Vec2(60, 60)));
}

// A scale of zero has no inverse, so a point cannot be mapped back into the skin. Mapped forward
// instead, (60, 5) at zero width would collapse to x = 4, inside the 0 to 8 range, and count as a
// hit.
TEST_F(ArmatureDrawingTest, a_skin_squeezed_to_no_width_or_height_holds_no_point)
{
    // The body's skin covers 0..8 on both axes, so a point mapped forward instead of back
    // lands inside it.
    armature->setPosition(4, 4);
    DisplayManager* body = armature->getBone("body")->getDisplayManager();
    const struct {
        const char* name;
        Vec2 scale;
        Vec2 point;
        bool held;
    } cases[] = {
        {"whole, point on it", {1, 1}, {6, 6}, true},
        {"whole, point beside it", {1, 1}, {60, 5}, false},
        {"no width, point far beside it", {0, 1}, {60, 5}, false},
        {"no height, point far above it", {1, 0}, {5, 60}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        armature->setScaleX(c.scale.x);
        armature->setScaleY(c.scale.y);
        // The new scale reaches the drawn image and the transforms used for hit testing only with
        // a step.
        frame();
        // Drawing and hit testing are held to the same answer: a point is held exactly when the
        // body's red is seen there.
        EXPECT_EQ(readPixel(int(c.point.x), int(c.point.y)) == kRed, c.held);
        EXPECT_EQ(body->containPoint(c.point), c.held);
    }
}

TEST_F(ArmatureDrawingTest, skins_blend_by_the_bone_the_armature_and_the_texture)
{
    auto* skin = static_cast<Skin*>(armature->getBone("body")->getDisplayRenderNode());
    ASSERT_NE(skin, nullptr);
    frame();
    // Without a blend function set on the bone, the expected source factor depends on whether the
    // texture's colours are already multiplied by alpha.
    const BlendFunc expected = skin->getTexture()->hasPremultipliedAlpha() ? BlendFunc::ALPHA_PREMULTIPLIED
                                                                           : BlendFunc::ALPHA_NON_PREMULTIPLIED;
    EXPECT_EQ(skin->getBlendFunc().src, expected.src);
    armature->getBone("body")->setBlendFunc(BlendFunc::ADDITIVE);
    frame();
    EXPECT_EQ(skin->getBlendFunc().src, BlendFunc::ADDITIVE.src);
    EXPECT_EQ(skin->getBlendFunc().dst, BlendFunc::ADDITIVE.dst);
    // An unknown frame name gives null and not an empty skin, so callers have to check the result.
    EXPECT_EQ(Skin::createWithSpriteFrameName("no such frame.png"), nullptr);
}

TEST_F(ArmatureDrawingTest, a_display_swapped_in_between_key_frames_without_interpolation_keeps_the_bones_colour)
{
    // The eye is faded out by its key frames, which hold their values (no interpolation), and
    // swaps its red display for the green one at frame 5.
    ArmatureFileContext c;
    c.fileName = "blinker.json";
    ASSERT_TRUE(DataReaderHelper::addDataFromJsonCache(R"({
 "armature_data": [{"name": "blinker", "version": 1.1, "bone_data": [{"name": "eye", "display_data": [
   {"name": "red.png", "displayType": 0, "skin_data": [{"kX": 0, "kY": 0}]},
   {"name": "green.png", "displayType": 0, "skin_data": [{"kX": 0, "kY": 0}]}]}]}],
 "animation_data": [{"name": "blinker", "mov_data": [{"name": "swap", "dr": 11, "lp": false, "mov_bone_data": [
   {"name": "eye", "frame_data": [{"fi": 0, "twE": 10000, "color": {"a": 0, "r": 255, "g": 255, "b": 255}},
     {"fi": 5, "dI": 1, "twE": 10000, "color": {"a": 0, "r": 255, "g": 255, "b": 255}},
     {"fi": 10, "dI": 1, "color": {"a": 0, "r": 255, "g": 255, "b": 255}}]}]}]}]})", c));
    // The first armature would otherwise draw its red square at (20, 24), the very pixel expected
    // to be clear below.
    armature->removeFromParent();
    Armature* blinker = Armature::create("blinker");
    ASSERT_NE(blinker, nullptr);
    blinker->setPosition(20, 24);
    scene->addChild(blinker);
    blinker->getAnimation()->play("swap", 0, 0);
    // Three steps stay before the swap at frame 5, so this covers the red display. The four that
    // follow make seven, past the swap but short of the key frame at 10, where the colour would be
    // set anew.
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(readPixel(20, 24), kClear);
    for (int i = 0; i < 4; ++i) frame();
    Bone* eye = blinker->getBone("eye");
    EXPECT_EQ(eye->getDisplayManager()->getCurrentDisplayIndex(), 1);
    EXPECT_EQ(eye->getTweenData()->a, 0);
    // The green display was not shown while the bone faded out, so it has to receive the bone's
    // zero opacity at the swap. Otherwise it would appear at full strength.
    EXPECT_EQ(eye->getDisplayRenderNode()->getOpacity(), 0);
    EXPECT_EQ(readPixel(20, 24), kClear);
}

TEST_F(ArmatureDrawingTest, a_nested_armature_draws_in_the_space_of_the_bone_that_shows_it)
{
    ArmatureFileContext c;
    c.fileName = "outer.json";
    // The holder's display names the painter armature, whose data SetUp has already loaded. That
    // data has to be present before the outer armature is created.
    ASSERT_TRUE(DataReaderHelper::addDataFromJsonCache(R"({
 "armature_data": [{"name": "outer", "version": 0.3, "bone_data": [
   {"name": "holder", "x": 30, "display_data": [{"name": "painter", "displayType": 1}]}]}],
 "animation_data": [{"name": "outer", "mov_data": [
   {"name": "idle", "dr": 1, "mov_bone_data": [{"name": "holder", "frame_data": [{"fi": 0}]}]}]}]})", c));
    armature->removeFromParent();
    Armature* outer = Armature::create("outer");
    ASSERT_NE(outer, nullptr);
    outer->setPosition(4, 8);
    scene->addChild(outer);
    frame();
    Bone* holder = outer->getBone("holder");
    ASSERT_NE(holder->getChildArmature(), nullptr);
    EXPECT_EQ(holder->getChildArmature()->getParentBone(), holder);
    EXPECT_EQ(readPixel(34, 8), kRed);     // the nested body, at the holder's 30 plus the outer's 4
    EXPECT_EQ(readPixel(34, 24), kGreen);  // the nested hand, 16 above
    EXPECT_EQ(readPixel(20, 24), kClear);

    // The nested armature plays its own movement with the enclosing armature's updates.
    holder->getChildArmature()->getAnimation()->play("slide", 0, 0);
    for (int i = 0; i < 12; ++i) frame();
    // The outer 4, the holder's 30 and the slide's 20 add up to x = 54, so the nested movement is
    // applied on top of both enclosing transforms.
    EXPECT_EQ(readPixel(54, 8), kRed);
}

TEST_F(ArmatureDrawingTest, a_particle_display_is_placed_at_its_bone_and_runs_with_it)
{
    // Particles live 0.05 s, which is three steps of 1/60 s. The ten steps below last more than
    // three lifetimes, so a count above zero means the system is still emitting and not just
    // showing its first particles.
    const ValueMap keys{{"maxParticles", Value(4)},       {"emitterType", Value(0)},  {"particleLifespan", Value(0.05)},
                        {"speed", Value(0.0)},            {"duration", Value(-1.0)},  {"startParticleSize", Value(4.0)},
                        {"finishParticleSize", Value(-1.0)}, {"startColorAlpha", Value(1.0)}};
    // The file has to exist before the armature is created, since the bone's display loads its
    // particle settings from it.
    writeText("spark.plist", PropertyList::serialize(keys));
    ArmatureFileContext c;
    c.fileName = "sparks.json";
    ASSERT_TRUE(DataReaderHelper::addDataFromJsonCache(R"({
 "armature_data": [{"name": "sparks", "version": 0.3, "bone_data": [
   {"name": "emitter", "x": 12, "y": 5, "display_data": [{"displayType": 2, "plist": "spark.plist"}]}]}],
 "animation_data": [{"name": "sparks", "mov_data": [
   {"name": "idle", "dr": 1, "mov_bone_data": [{"name": "emitter", "frame_data": [{"fi": 0}]}]}]}]})", c));
    Armature* sparks = Armature::create("sparks");
    ASSERT_NE(sparks, nullptr);
    scene->addChild(sparks);
    for (int i = 0; i < 10; ++i) frame();
    Bone* emitter = sparks->getBone("emitter");
    auto* system = dynamic_cast<ParticleSystemQuad*>(emitter->getDisplayRenderNode());
    ASSERT_NE(system, nullptr);
    // The armature keeps its default position at the origin, and the system carries the bone's own
    // offset of (12, 5).
    EXPECT_EQ(system->getPosition(), Vec2(12, 5));
    EXPECT_EQ(system->getParent(), sparks);  // drawn relative to the armature, not its child
    EXPECT_GT(system->getParticleCount(), 0);
    EXPECT_FALSE(emitter->getDisplayManager()->containPoint(Vec2(12, 5)));  // only sprites are hit
    // Hiding the display has to clear both the node and its type. CS_DISPLAY_MAX is the value
    // reported when no display is shown.
    emitter->changeDisplayWithIndex(-1, true);
    EXPECT_EQ(emitter->getDisplayRenderNode(), nullptr);
    EXPECT_EQ(emitter->getDisplayRenderNodeType(), CS_DISPLAY_MAX);
}

}  // namespace
}  // namespace engine::studio::test
