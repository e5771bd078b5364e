/*
 * Checks how an animation's length follows from its frames, what cloning shares and copies, how
 * the animation cache holds references, and how a sprite takes one frame of a cached animation.
 * SetUp caches a single picture and quadrant() cuts 4 x 4 frames out of it, so frames differ only
 * in their rectangle and the tests tell them apart by that. The cache is reached through
 * getInstance(), so the two tests using it store under different names.
 */
#include <gtest/gtest.h>

#include "2d/Animation.h"
#include "2d/AnimationCache.h"
#include "2d/AnimationFrame.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"
#include "SpriteTestSupport.h"

namespace engine::test {
namespace {

class Animations : public SpriteSceneTest {
protected:
    void SetUp() override
    {
        SpriteSceneTest::SetUp();
        texture = cachedTexture(quadrantPicture(), "quadrants");
    }
    // Frame i shows quadrant i (left to right, top to bottom).
    SpriteFrame* quadrant(int i)
    {
        // The remainder picks the column and the integer division the row: i = 2 gives x = 0, y =
        // 4, and i = 3 gives x = 4, y = 4. Valid for 0 to 3.
        return SpriteFrame::createWithTexture(texture, Rect(float(4 * (i % 2)), float(4 * (i / 2)), 4, 4),
                                              false, Vec2::ZERO, Size(4, 4));
    }
    Texture2D* texture = nullptr;
};

TEST_F(Animations, duration_is_total_delay_units_times_delay_per_unit)
{
    Vector<SpriteFrame*> frames;
    // Each quadrant appears twice, and repeats count in full: 8 frames of one unit at 0.05 make
    // 0.4.
    for (int i = 0; i < 8; ++i) frames.pushBack(quadrant(i % 4));
    Animation* even = Animation::createWithSpriteFrames(frames, 0.05f);
    EXPECT_FLOAT_EQ(even->getTotalDelayUnits(), 8);
    EXPECT_FLOAT_EQ(even->getDuration(), 0.4f);

    Vector<AnimationFrame*> weighted;
    // Unequal weights show that units are summed rather than frames counted: 1 + 2 + 0.5 = 3.5
    // units, times 0.1 is 0.35. The three loops do not lengthen the duration.
    for (float units : {1.0f, 2.0f, 0.5f}) weighted.pushBack(AnimationFrame::create(quadrant(0), units, ValueMap()));
    Animation* uneven = Animation::create(weighted, 0.1f, 3);
    EXPECT_FLOAT_EQ(uneven->getTotalDelayUnits(), 3.5f);
    EXPECT_FLOAT_EQ(uneven->getDuration(), 0.35f);
    EXPECT_EQ(uneven->getLoops(), 3u);
}

TEST_F(Animations, clones_share_animation_frames_but_not_sprite_frames)
{
    ValueMap info;
    info["sound"] = Value("pop");
    Vector<AnimationFrame*> frames;
    frames.pushBack(AnimationFrame::create(quadrant(1), 2, info));
    Animation* animation = Animation::create(frames, 0.2f, 1);
    animation->setRestoreOriginalFrame(true);

    Animation* copy = animation->clone();
    // Pointer equality: changing an animation frame through the copy would also change the
    // original.
    EXPECT_EQ(copy->getFrames().at(0), animation->getFrames().at(0));
    EXPECT_TRUE(copy->getRestoreOriginalFrame());
    EXPECT_FLOAT_EQ(copy->getDuration(), animation->getDuration());

    // Cloning the frame itself goes one level deeper: the sprite frame is a new object with the
    // same rectangle, here that of quadrant 1.
    AnimationFrame* frameCopy = animation->getFrames().at(0)->clone();
    EXPECT_NE(frameCopy->getSpriteFrame(), animation->getFrames().at(0)->getSpriteFrame());
    EXPECT_EQ(frameCopy->getSpriteFrame()->getRect(), Rect(4, 0, 4, 4));
    EXPECT_EQ(frameCopy->getUserInfo().at("sound").asString(), "pop");
    EXPECT_FLOAT_EQ(frameCopy->getDelayUnits(), 2);
}

TEST_F(Animations, the_cache_finds_replaces_and_forgets_animations_by_name)
{
    AnimationCache* cache = AnimationCache::getInstance();
    EXPECT_EQ(cache->getAnimation("walk"), nullptr);

    Animation* first = Animation::create();
    // The test's own reference, given back by the release below. It keeps the object readable
    // after the cache drops it, whatever the pool does.
    first->retain();
    cache->addAnimation(first, "walk");
    EXPECT_EQ(cache->getAnimation("walk"), first);
    EXPECT_EQ(first->getReferenceCount(), 3u);  // ours, the pool's and the cache's

    Animation* second = Animation::create();
    cache->addAnimation(second, "walk");
    EXPECT_EQ(cache->getAnimation("walk"), second);
    EXPECT_EQ(first->getReferenceCount(), 2u);  // released by the cache
    first->release();

    cache->removeAnimation("walk");
    EXPECT_EQ(cache->getAnimation("walk"), nullptr);
}

TEST_F(Animations, a_sprite_shows_a_frame_of_a_cached_animation)
{
    Vector<SpriteFrame*> frames;
    for (int i = 0; i < 4; ++i) frames.pushBack(quadrant(i));
    AnimationCache::getInstance()->addAnimation(Animation::createWithSpriteFrames(frames, 0.1f), "cycle");

    // Starts on quadrant 0, so moving to index 2 is visible as a change of rectangle from y = 0 to
    // y = 4.
    Sprite* sprite = Sprite::createWithSpriteFrame(quadrant(0));
    sprite->setDisplayFrameWithAnimationName("cycle", 2);
    EXPECT_EQ(sprite->getTextureRect(), Rect(0, 4, 4, 4));
    sprite->setDisplayFrameWithAnimationName("cycle", 4);  // past the last frame: unchanged
    EXPECT_EQ(sprite->getTextureRect(), Rect(0, 4, 4, 4));
    EXPECT_TRUE(sprite->isFrameDisplayed(frames.at(2)));
}

}  // namespace
}  // namespace engine::test
