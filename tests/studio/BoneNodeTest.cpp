/*
 * Exercises bones and skeletons through the node tree: rack shape, skins, name lookup, draw order
 * and lifetime. The first tests build bones by hand; later ones load bones.csb, whose arm, hand
 * and leg are looked up by name in the skeleton. Bones point back to their skeleton without
 * keeping it alive, so several tests retain a bone, detach it or destroy the skeleton, and then
 * expect that pointer to be null. Drawing is checked by pixel colour and by comparing what
 * drawFrame returns.
 */
#include <gtest/gtest.h>

#include "2d/Sprite.h"
#include "StudioSceneSupport.h"
#include "studio/BoneNode.h"
#include "studio/BoneNodeReader.h"
#include "studio/SkeletonNode.h"
#include "studio/SkeletonNodeReader.h"

#include <climits>
#include <cmath>

namespace engine::studio::test {
namespace {

using engine::test::kClear;
using engine::test::kGreen;
using engine::test::kRed;
using engine::test::readPixel;
using timeline::BoneNode;
using timeline::SkeletonNode;

class BoneNodeTest : public StudioSceneTest {};

std::vector<std::string> namesOf(const Vector<BoneNode*>& bones)
{
    std::vector<std::string> names;
    for (BoneNode* bone : bones) names.push_back(bone->getName());
    return names;
}

// The four points are side, tail, side and tip. The sides sit a tenth of the length along x: at 5
// for length 50 and at 10 for length 100, each 10 away from the axis.
TEST_F(BoneNodeTest, a_bone_rack_is_a_kite_along_x_rebuilt_for_a_new_length_or_anchor)
{
    BoneNode* bone = BoneNode::create();
    ASSERT_NE(bone, nullptr);
    bone->setAnchorPoint(Vec2::ZERO);
    using Rack = std::array<Vec2, 4>;
    EXPECT_EQ(bone->getRackVertices(), (Rack{Vec2(5, -10), Vec2(0, 0), Vec2(5, 10), Vec2(50, 0)}));
    // Lengths are cut to whole numbers, so 100.9 becomes 100 rather than 101.
    bone->setDebugDrawLength(100.9f);
    EXPECT_FLOAT_EQ(bone->getDebugDrawLength(), 100.0f);
    EXPECT_EQ(bone->getRackVertices(), (Rack{Vec2(10, -10), Vec2(0, 0), Vec2(10, 10), Vec2(100, 0)}));
    bone->setContentSize(Size(40, 30));
    // The rack starts at the anchor point: half of 40 by 30 is (20, 15), which moves the tip from
    // (100, 0) to (120, 15).
    bone->setAnchorPoint(Vec2(0.5f, 0.5f));
    EXPECT_EQ(bone->getRackVertices()[3], Vec2(120, 15));
}

// Converting a float outside the int range to int is undefined in C++, so the size has to be
// limited before it is cut to a whole number. NaN has no nearest end and becomes 0.
TEST_F(BoneNodeTest, a_rack_size_beyond_the_int_range_is_held_at_its_end)
{
    BoneNode* bone = BoneNode::create();
    ASSERT_NE(bone, nullptr);
    bone->setDebugDrawLength(6.6e20f);
    EXPECT_FLOAT_EQ(bone->getDebugDrawLength(), static_cast<float>(INT_MAX));
    bone->setDebugDrawLength(-6.6e20f);
    EXPECT_FLOAT_EQ(bone->getDebugDrawLength(), static_cast<float>(INT_MIN));
    bone->setDebugDrawWidth(std::nanf(""));
    EXPECT_FLOAT_EQ(bone->getDebugDrawWidth(), 0.0f);
}

TEST_F(BoneNodeTest, skins_and_sub_bones_are_kept_apart_and_listed_depth_first_later_children_first)
{
    BoneNode* root = BoneNode::create();
    BoneNode* c1 = BoneNode::create();
    BoneNode* c2 = BoneNode::create();
    BoneNode* d1 = BoneNode::create();
    BoneNode* d2 = BoneNode::create();
    c1->setName("C1"), c2->setName("C2"), d1->setName("D1"), d2->setName("D2");
    c1->addChild(d1);
    c2->addChild(d2);
    root->addChild(c1);
    root->addChild(c2);
    // The later child C2 comes first, followed at once by its own D2, then C1 and D1. The bone
    // that was asked is not in its own list.
    EXPECT_EQ(namesOf(BoneNode::getAllSubBones(root)), std::vector<std::string>({"C2", "D2", "C1", "D1"}));
    EXPECT_TRUE(BoneNode::getAllSubBones(d1).empty());

    Sprite* first = Sprite::create("red.png");
    Sprite* second = Sprite::create("red.png");
    first->setBlendFunc(BlendFunc{1, 0});
    root->addSkin(first, true);
    // The third argument hides the other skins, which leaves only the second one visible.
    root->addSkin(second, true, true);
    EXPECT_FALSE(first->isVisible());
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(first->getBlendFunc(), (BlendFunc{0x0302, 0x0303}));  // took the bone's
    EXPECT_EQ(root->getSkins().size(), 2u);
    EXPECT_EQ(root->getChildBones().size(), 2u);
    // Removing a skin as an ordinary child must also drop it from the skin list.
    root->removeChild(first);
    EXPECT_EQ(root->getSkins().size(), 1u);
}

// The expected bone order is by rising local z-order, regardless of nesting: hand at -1 comes
// first and arm at 2 last, although hand is a child of arm.
TEST_F(BoneNodeTest, skeleton_records_read_their_bones_and_tables_follow_joins_renames_and_leaves)
{
    auto* skeleton = dynamic_cast<SkeletonNode*>(loadIntoScene("bones.csb"));
    ASSERT_NE(skeleton, nullptr);
    BoneNode* arm = skeleton->getBoneNode("arm");
    BoneNode* hand = skeleton->getBoneNode("hand");
    BoneNode* leg = skeleton->getBoneNode("leg");
    ASSERT_TRUE(arm && hand && leg);
    // The reader: whole-number length, blend function to the skins, class defaults otherwise.
    EXPECT_FLOAT_EQ(arm->getDebugDrawLength(), 35.0f);
    EXPECT_FLOAT_EQ(leg->getDebugDrawLength(), 0.0f);
    EXPECT_EQ(skeleton->getBlendFunc(), (BlendFunc{770, 771}));
    // The arm's skin carries the arm's own blend function, not the skeleton's 770 and 771.
    EXPECT_EQ(dynamic_cast<Sprite*>(arm->getSkins().at(0))->getBlendFunc(), (BlendFunc{1, 771}));
    EXPECT_EQ(hand->getRootSkeletonNode(), skeleton);
    // Draw order across the whole skeleton by local z-order.
    EXPECT_EQ(namesOf(skeleton->getSortedBones()), std::vector<std::string>({"hand", "leg", "arm"}));
    // Renaming moves the entry; removing a bone takes its subtree out of the table.
    hand->setName("fist");
    EXPECT_EQ(skeleton->getBoneNode("fist"), hand);
    EXPECT_EQ(skeleton->getBoneNode("hand"), nullptr);
    // The parent's reference goes away with removeChild, so this one keeps the hand alive for the
    // checks that follow.
    hand->retain();
    arm->removeChild(hand);
    EXPECT_EQ(skeleton->getBoneNode("fist"), nullptr);
    EXPECT_EQ(hand->getRootSkeletonNode(), nullptr);
    hand->release();
    // Even without a record the reader must create a new node per call, not hand out a shared one.
    EXPECT_NE(BoneNodeReader::getInstance()->createNodeWithFlatBuffers(nullptr),
              BoneNodeReader::getInstance()->createNodeWithFlatBuffers(nullptr));
}

// Skins are drawn in the skeleton's sorted order instead of the usual parent and child order, but
// visibility still passes down the tree, so hiding the arm hides the hand too.
TEST_F(BoneNodeTest, a_skeleton_draws_skins_in_its_bone_order_and_leaves_out_hidden_bones)
{
    auto* skeleton = dynamic_cast<SkeletonNode*>(loadIntoScene("bones.csb"));
    ASSERT_NE(skeleton, nullptr);
    drawFrame();
    EXPECT_EQ(readPixel(30, 30), kRed);    // the arm (z 2) over the hand (z -1), its own child
    EXPECT_EQ(readPixel(38, 38), kGreen);  // the hand where the arm does not reach
    skeleton->getBoneNode("arm")->setVisible(false);
    drawFrame();
    EXPECT_EQ(readPixel(30, 30), kClear);  // the arm and every bone below it
    EXPECT_EQ(readPixel(38, 38), kClear);
}

TEST_F(BoneNodeTest, debug_racks_draw_only_when_switched_on_and_a_gone_skeleton_frees_its_bones)
{
    auto* skeleton = dynamic_cast<SkeletonNode*>(loadIntoScene("bones.csb"));
    ASSERT_NE(skeleton, nullptr);
    // With the arm and its subtree hidden, the later increase in drawFrame's result can be put
    // down to the leg's rack.
    skeleton->getBoneNode("arm")->setVisible(false);
    const std::int64_t withoutRacks = drawFrame();
    skeleton->setDebugDrawEnabled(true);
    skeleton->getBoneNode("leg")->setDebugDrawEnabled(true);
    // The file gives the leg a length of 0, so it needs a length before its rack has any extent.
    skeleton->getBoneNode("leg")->setDebugDrawLength(30);
    EXPECT_GT(drawFrame(), withoutRacks);
    BoneNode* leg = skeleton->getBoneNode("leg");
    // The leg must outlive its skeleton so that its back pointer can be read afterwards.
    leg->retain();
    skeleton->removeFromParent();
    // Clearing the pool drops pending autoreleased references, so the skeleton is destroyed now
    // and must not be used below.
    PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(leg->getRootSkeletonNode(), nullptr);
    leg->release();
}

TEST_F(BoneNodeTest, a_gone_skeleton_lets_go_of_bones_its_table_left_out)
{
    // Only the first bone of a name goes in the skeleton's table; the second one and a bone
    // under it still belong to the skeleton.
    SkeletonNode* skeleton = SkeletonNode::create();
    ASSERT_NE(skeleton, nullptr);
    BoneNode* first = BoneNode::create();
    BoneNode* twin = BoneNode::create();
    BoneNode* tip = BoneNode::create();
    first->setName("twin");
    twin->setName("twin");
    tip->setName("tip");
    skeleton->addChild(first);
    // The tip is attached before its parent joins, so adding the twin has to bring a whole subtree
    // into the skeleton.
    twin->addChild(tip);
    skeleton->addChild(twin);
    ASSERT_EQ(twin->getRootSkeletonNode(), skeleton);
    // Only the twin is retained, and as parent it keeps the tip alive. The skeleton was put in no
    // scene, so clearing the pool destroys it.
    twin->retain();
    PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(twin->getRootSkeletonNode(), nullptr);
    EXPECT_EQ(tip->getRootSkeletonNode(), nullptr);
    // Changing visibility and z-order must still work on bones whose skeleton no longer exists.
    twin->setVisible(false);
    tip->setLocalZOrder(3);
    twin->release();
}

}  // namespace
}  // namespace engine::studio::test
