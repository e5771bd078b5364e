/*
 * Plays timelines in steps of a sixtieth of a second and checks the current frame, the animated
 * node's properties and the callbacks heard. The first fixture loads a scene and its timeline from
 * files; the second builds small timelines in code, where the node's x equals the frame number. In
 * both, startWithTarget binds tracks to nodes by action tag, then a goto or play call sets the
 * range, and step moves through it. Many tests take more steps than the range has frames, which
 * also shows that nothing runs again after the end.
 */
#include <gtest/gtest.h>

#include "StudioTestSupport.h"
#include "studio/ActionTimeline.h"
#include "studio/ComExtensionData.h"
#include "studio/FrameKinds.h"

namespace engine::studio::test {
namespace {

using timeline::ActionTimeline;
using timeline::ActionTimelineCache;

// One step of this length moves one frame at speed 1.
constexpr float kFrame = 1.0f / 60.0f;

/// The scene fixture's tree and a fresh clone of its timeline bound to it.
class ActionTimelineTest : public StudioFixture {
protected:
    void SetUp() override
    {
        StudioFixture::SetUp();
        root = CSLoader::createNode("scene.csb");
        ASSERT_NE(root, nullptr);
        hero = root->getChildByName("hero");
        action = CSLoader::createTimeline("scene.csb");
        ASSERT_NE(action, nullptr);
        // The tracks find their nodes by tag here, so this has to come before any test plays the
        // timeline. A failed assertion above ends SetUp, and the test body is then not run.
        action->startWithTarget(root);
    }

    void steps(int count, float dt = kFrame)
    {
        for (int i = 0; i < count; ++i) action->step(dt);
    }

    // Plain pointers that own nothing. A test that drains the autorelease pool must retain what it
    // still needs.
    Node* root = nullptr;
    Node* hero = nullptr;
    ActionTimeline* action = nullptr;
};

TEST_F(ActionTimelineTest, the_cache_reads_a_file_once_and_hands_out_equal_clones)
{
    ActionTimeline* again = CSLoader::createTimeline("scene.csb");
    ASSERT_NE(again, nullptr);
    // Each call gives its own object, so playing one clone does not move another.
    EXPECT_NE(again, action);
    EXPECT_EQ(again->getDuration(), 60);
    EXPECT_FLOAT_EQ(again->getTimeSpeed(), 1.0f);
    EXPECT_EQ(again->getTimelines().size(), action->getTimelines().size());
    EXPECT_TRUE(again->hasAnimationInfo("intro"));
    EXPECT_EQ(again->getAnimationInfo("outro").startIndex, 30);
    EXPECT_NE(ActionTimelineCache::getInstance()->findTimeline("scene.csb"), nullptr);
    // A missing layout file and an unknown extension both give null, whereas an unreadable .json
    // file gives an empty timeline.
    EXPECT_EQ(CSLoader::createTimeline("missing.csb"), nullptr);
    EXPECT_EQ(CSLoader::createTimeline("scene.txt"), nullptr);
}

TEST_F(ActionTimelineTest, a_json_timeline_plays_like_the_same_timeline_from_a_layout_file)
{
    // A second tree, so that both timelines can play side by side without writing to the same
    // node.
    Node* jsonRoot = CSLoader::createNode("scene.csb");
    ASSERT_NE(jsonRoot, nullptr);
    ActionTimeline* json = CSLoader::createTimeline("scene_timeline.json");
    ASSERT_NE(json, nullptr);
    EXPECT_EQ(json->getDuration(), 60);
    EXPECT_FLOAT_EQ(json->getTimeSpeed(), 1.0f);
    // Tracks without a known frame type are left out.
    EXPECT_EQ(json->getTimelines().size(), 6u);
    json->startWithTarget(jsonRoot);
    Node* jsonHero = jsonRoot->getChildByName("hero");
    action->gotoFrameAndPlay(0, 60, false);
    json->gotoFrameAndPlay(0, 60, false);
    for (int frame = 1; frame <= 60; ++frame) {
        action->step(kFrame);
        json->step(kFrame);
        // Fatal, since comparing the nodes says nothing once the two timelines stand on different
        // frames.
        ASSERT_EQ(json->getCurrentFrame(), action->getCurrentFrame());
        EXPECT_NEAR(jsonHero->getPosition().distance(hero->getPosition()), 0.0f, 1e-4f) << frame;
        EXPECT_FLOAT_EQ(jsonHero->getScaleX(), hero->getScaleX()) << frame;
        EXPECT_FLOAT_EQ(jsonHero->getScaleY(), hero->getScaleY()) << frame;
        EXPECT_EQ(jsonHero->getColor(), hero->getColor()) << frame;
        EXPECT_EQ(jsonHero->isVisible(), hero->isVisible()) << frame;
        EXPECT_EQ(jsonHero->getOpacity(), hero->getOpacity()) << frame;
    }
}

TEST_F(ActionTimelineTest, unreadable_json_timelines_are_empty_and_odd_frames_are_skipped)
{
    struct Case {
        const char* file;
        int duration;
        std::size_t tracks, frames;
    };
    const Case cases[] = {
        {"no_such_timeline.json", 0, 0, 0},
        {"broken_timeline.json", 0, 0, 0},
        {"sparse_timeline.json", 12, 1, 0},
    };
    for (const Case& c : cases) {
        // Not null even for a missing or broken file: callers get a timeline of duration 0 without
        // tracks. The sparse file keeps its duration and one track, but none of its frames.
        ActionTimeline* timeline = CSLoader::createTimeline(c.file);
        ASSERT_NE(timeline, nullptr) << c.file;
        EXPECT_EQ(timeline->getDuration(), c.duration) << c.file;
        EXPECT_FLOAT_EQ(timeline->getTimeSpeed(), 1.0f) << c.file;
        ASSERT_EQ(timeline->getTimelines().size(), c.tracks) << c.file;
        // The check on `tracks` keeps at(0) from being called on an empty list.
        if (c.tracks > 0) EXPECT_EQ(timeline->getTimelines().at(0)->getFrames().size(), c.frames) << c.file;
        // The result is cached under the name, read or not.
        EXPECT_NE(ActionTimelineCache::getInstance()->findTimeline(c.file), nullptr) << c.file;
    }
}

TEST_F(ActionTimelineTest, tracks_are_grouped_by_property_name_in_byte_order_keeping_file_order)
{
    // The cached prototype keeps the file's grouping (clones are filed by action tag).
    ActionTimeline* prototype = ActionTimelineCache::getInstance()->findTimeline("scene.csb");
    ASSERT_NE(prototype, nullptr);
    std::vector<std::pair<std::size_t, int>> order;  // (frame count, action tag)
    // Frame count and tag together serve as the fingerprint of a track. The two Position tracks
    // show the file order: same name, tag 5 before tag 99.
    for (timeline::Timeline* track : prototype->getTimelines()) {
        order.emplace_back(track->getFrames().size(), track->getActionTag());
    }
    // Alpha, CColor, FileData, FrameEvent, Position (tag 5), Position (tag 99), Scale,
    // Unheard (no frames), VisibleForFrame.
    const std::vector<std::pair<std::size_t, int>> expected = {
        {1, 5}, {2, 5}, {1, 5}, {2, 5}, {3, 5}, {1, 99}, {2, 5}, {0, 5}, {3, 5}};
    EXPECT_EQ(order, expected);
    // Index 0 is the Alpha track and index 2 the FileData track in the order checked above.
    auto* alpha = dynamic_cast<timeline::AlphaFrame*>(prototype->getTimelines().at(0)->getFrames().at(0));
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(alpha->getAlpha(), 44);  // 300 keeps its low 8 bits
    auto* texture = dynamic_cast<timeline::TextureFrame*>(prototype->getTimelines().at(2)->getFrames().at(0));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getTextureName(), "");  // the file does not exist
}

TEST_F(ActionTimelineTest, playing_moves_scales_colours_and_hides_the_tagged_node)
{
    struct Sample {
        int frame;
        Vec2 position;
        float scaleX, scaleY;
        Color3B color;
        bool visible;
    };
    // The position runs linearly from (0, 0) to (100, 50) over frames 0 to 30 and then holds, so
    // frame 5 gives 5/30 of it, or (16.6667, 8.3333). Scale x grows by 1/30 and scale y by 1/60
    // per frame: at frame 45 they are 2.5 and 1.75. At frame 5 the colour is halfway from red to
    // green, with 127.5 cut to 127.
    const Sample samples[] = {
        {5, Vec2(16.6667f, 8.3333f), 1.1667f, 1.0833f, Color3B(127, 127, 0), true},
        {15, Vec2(50, 25), 1.5f, 1.25f, Color3B(0, 255, 0), true},
        {20, Vec2(66.6667f, 33.3333f), 1.6667f, 1.3333f, Color3B(0, 255, 0), false},
        {45, Vec2(100, 50), 2.5f, 1.75f, Color3B(0, 255, 0), true},
    };
    action->gotoFrameAndPlay(0, 60, false);
    int frame = 0;
    for (const Sample& s : samples) {
        // Steps only the difference, as playback goes on from the previous sample: 5, 10, 5 and 25
        // steps.
        steps(s.frame - frame);
        frame = s.frame;
        ASSERT_EQ(action->getCurrentFrame(), s.frame);
        EXPECT_NEAR(hero->getPosition().x, s.position.x, 1e-3f) << "frame " << s.frame;
        EXPECT_NEAR(hero->getPosition().y, s.position.y, 1e-3f) << "frame " << s.frame;
        EXPECT_NEAR(hero->getScaleX(), s.scaleX, 1e-3f) << "frame " << s.frame;
        EXPECT_NEAR(hero->getScaleY(), s.scaleY, 1e-3f) << "frame " << s.frame;
        EXPECT_EQ(hero->getColor(), s.color) << "frame " << s.frame;
        EXPECT_EQ(hero->isVisible(), s.visible) << "frame " << s.frame;
        EXPECT_EQ(hero->getOpacity(), 44) << "frame " << s.frame;
    }
}

TEST_F(ActionTimelineTest, event_frames_reach_the_listener_even_when_a_step_jumps_over_them)
{
    for (float speed : {1.0f, 3.0f}) {
        std::vector<std::string> events;
        // Set anew on every pass, before playing, because the listener refers to the `events` of
        // its own pass.
        action->setFrameEventCallFunc([&](timeline::Frame* frame) {
            events.push_back(static_cast<timeline::EventFrame*>(frame)->getEvent());
        });
        action->setTimeSpeed(speed);
        action->gotoFrameAndPlay(0, 60, false);
        // 30 steps at speed 1 or 10 steps at speed 3, so both passes cover the same 30 frames. The
        // exact list also shows that no event comes twice.
        steps(static_cast<int>(30 / speed));
        EXPECT_EQ(events, std::vector<std::string>({"stomp", ""})) << "speed " << speed;
    }
}

TEST_F(ActionTimelineTest, a_frame_event_that_rewinds_and_pauses_leaves_the_node_at_the_rewound_frame)
{
    // Speed 1 reaches the "stomp" key frame; speed 3 jumps over it (24 -> 27).
    for (float speed : {1.0f, 3.0f}) {
        std::vector<std::string> events;
        std::vector<int> frameEnds;
        action->setFrameEventCallFunc([&](timeline::Frame* frame) {
            events.push_back(static_cast<timeline::EventFrame*>(frame)->getEvent());
            // Rewinds from inside the step that delivers the event. When the listener returns, the
            // rest of that step must not put the node back at the frame it was heading for.
            action->gotoFrameAndPause(0);
        });
        // Must stay silent: going to frame 0 by a rewind is not the same as reaching it by
        // playing.
        action->addFrameEndCallback(0, "rewound", [&] { frameEnds.push_back(0); });
        action->setTimeSpeed(speed);
        action->gotoFrameAndPlay(0, 60, false);
        // The steps left after the rewind change nothing, as the timeline is paused.
        steps(30);
        EXPECT_EQ(events, std::vector<std::string>({"stomp"})) << "speed " << speed;
        EXPECT_TRUE(frameEnds.empty()) << "speed " << speed;
        EXPECT_FALSE(action->isPlaying());
        EXPECT_EQ(action->getCurrentFrame(), 0);
        EXPECT_EQ(hero->getPosition(), Vec2(0, 0)) << "speed " << speed;
        EXPECT_EQ(hero->getScaleX(), 1.0f) << "speed " << speed;
        EXPECT_EQ(hero->getColor(), Color3B(255, 0, 0)) << "speed " << speed;
        EXPECT_TRUE(hero->isVisible()) << "speed " << speed;
    }
}

TEST_F(ActionTimelineTest, an_event_frame_outside_the_played_range_never_emits)
{
    std::vector<std::string> events;
    action->setFrameEventCallFunc([&](timeline::Frame*) { events.push_back("event"); });
    // The events come before frame 30. Starting there must not treat them as frames that were
    // jumped over.
    action->gotoFrameAndPlay(30, 60, false);
    steps(40);
    EXPECT_TRUE(events.empty());
}

TEST_F(ActionTimelineTest, clip_end_callbacks_and_the_last_frame_listener_run_once_per_end)
{
    int introEnds = 0;
    int lastFrames = 0;
    action->setAnimationEndCallback("intro", [&] { ++introEnds; });
    // Shares the counter with "intro", so a callback run for the wrong clip would show up as a
    // second end.
    action->setAnimationEndCallback("nothing", [&] { ++introEnds; });
    action->setLastFrameCallFunc([&] { ++lastFrames; });
    action->play("intro", false);
    // Ten steps more than the 30 frames of the clip; the surplus must not report the end again.
    steps(40);
    EXPECT_EQ(introEnds, 1);
    EXPECT_EQ(lastFrames, 1);
    EXPECT_FALSE(action->isPlaying());
    EXPECT_EQ(action->getCurrentFrame(), 30);
    EXPECT_EQ(hero->getPosition(), Vec2(100, 50));
}

TEST_F(ActionTimelineTest, a_clip_end_callback_replaced_or_cleared_no_longer_runs)
{
    int first = 0;
    int second = 0;
    action->setAnimationEndCallback("intro", [&] { ++first; });
    action->setAnimationEndCallback("intro", [&] { ++second; });
    action->play("intro", false);
    steps(40);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    // A null callback removes the one that was set, and the clip still plays to its end.
    action->setAnimationEndCallback("intro", nullptr);
    action->play("intro", false);
    steps(40);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(action->getCurrentFrame(), 30);
}

TEST_F(ActionTimelineTest, a_looping_clip_restarts_at_its_start_without_calling_the_end_callbacks_twice)
{
    int introEnds = 0;
    action->setAnimationEndCallback("intro", [&] { ++introEnds; });
    action->play("intro", true);
    // The callback runs on reaching frame 30, not on going back to the start. One pass therefore
    // takes 31 steps: 30 to the end and one that lands on frame 0.
    steps(30);  // reaches frame 30
    EXPECT_EQ(introEnds, 1);
    steps(1);  // past the end: back to the start
    EXPECT_TRUE(action->isPlaying());
    EXPECT_EQ(action->getCurrentFrame(), 0);
    EXPECT_EQ(hero->getPosition(), Vec2(0, 0));
    steps(30);
    EXPECT_EQ(introEnds, 2);
}

TEST_F(ActionTimelineTest, a_clone_starts_stopped_with_the_clips_but_without_the_listeners)
{
    int ends = 0;
    int events = 0;
    action->setAnimationEndCallback("intro", [&] { ++ends; });
    action->setFrameEventCallFunc([&](timeline::Frame*) { ++events; });
    action->play("intro", false);
    // Moves the original off frame 0 so that the clone's own start at 0 can be told apart from a
    // copied position.
    steps(3);
    ActionTimeline* copy = action->clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->isPlaying());
    EXPECT_EQ(copy->getCurrentFrame(), 0);
    Node* other = CSLoader::createNode("scene.csb");
    // The clone gets a tree of its own, as it is not bound to the original's target here.
    copy->startWithTarget(other);
    copy->play("intro", false);
    // Only the clone is stepped. The original stays at frame 3, so the single end counted below
    // can come only from the clone.
    for (int i = 0; i < 31; ++i) copy->step(kFrame);
    EXPECT_EQ(ends, 1);    // the clip's end callback travels with the clip
    EXPECT_EQ(events, 0);  // the frame-event listener does not
}

TEST_F(ActionTimelineTest, tracks_whose_tag_matches_no_node_change_nothing)
{
    // Tag 99 has no node in the tree, and the texture track names a missing file on a node
    // that is not a sprite.
    action->gotoFrameAndPlay(0, 60, true);
    // More than two passes of the looping range, so the restart is covered as well.
    steps(130);
    EXPECT_EQ(root->getPosition(), Vec2(0, 0));
    EXPECT_TRUE(action->isPlaying());
}

TEST_F(ActionTimelineTest, listeners_may_clear_or_replace_themselves_while_they_run)
{
    // One-shot listeners: each drops itself and then still reads what it captured.
    std::vector<std::string> heard;
    // 40 characters do not fit the small-string buffer of the usual std::string implementations,
    // so the captured text lives on the heap. Reading it after the listener's closure had been
    // destroyed would touch freed memory.
    const std::string eventTag(40, 'e');
    const std::string lastTag(40, 'l');
    action->setFrameEventCallFunc([this, &heard, eventTag](timeline::Frame*) {
        // Replaces the listener that is running. The caller has to keep the old closure alive
        // until it returns, since the next line still reads its capture.
        action->setFrameEventCallFunc([&heard](timeline::Frame*) { heard.push_back("later event"); });
        heard.push_back(eventTag);
    });
    action->setLastFrameCallFunc([this, &heard, lastTag] {
        action->clearLastFrameCallFunc();
        heard.push_back(lastTag);
    });
    action->gotoFrameAndPlay(0, 30, false);
    steps(40);
    // The first event reaches the original listener, the second its replacement, and the
    // last-frame listener runs after both.
    EXPECT_EQ(heard, std::vector<std::string>({eventTag, "later event", lastTag}));
}

TEST_F(ActionTimelineTest, a_node_taken_out_of_the_tree_while_its_tracks_play_stays_safe_to_animate)
{
    // The timeline and its tree outlive the pool drain below; the taken-out node has only
    // the timeline's tracks left to keep it.
    action->retain();
    root->retain();
    action->gotoFrameAndPlay(0, 60, false);
    steps(5);
    root->removeChild(hero);
    // Releases the autoreleased references at once instead of at the end of a main loop pass.
    PoolManager::getInstance()->getCurrentPool()->clear();
    steps(10);
    EXPECT_EQ(action->getCurrentFrame(), 15);
    // Fatal, because `hero` may be read below only as long as the track still holds it.
    ASSERT_EQ(action->getTimelines().at(0)->getFrames().at(0)->getNode(), hero);
    // 5 + 10 steps make frame 15, half of the way to (100, 50) at frame 30.
    EXPECT_EQ(hero->getPosition(), Vec2(50, 25));
    root->release();
    action->release();
}

TEST_F(ActionTimelineTest, frame_end_callbacks_of_skipped_frames_do_not_run)
{
    std::vector<int> reached;
    // The same key on different frames does not collide; callbacks are told apart by frame as
    // well. `f` is captured by value because the loop variable changes.
    for (int f = 1; f <= 6; ++f) action->addFrameEndCallback(f, "k", [&reached, f] { reached.push_back(f); });
    action->setTimeSpeed(2.0f);
    action->gotoFrameAndPlay(0, 60, false);
    steps(3);
    // At speed 2 the odd frames are skipped and their callbacks with them, unlike event key
    // frames, which are delivered even when jumped over.
    EXPECT_EQ(reached, std::vector<int>({2, 4, 6}));
}

TEST_F(ActionTimelineTest, goto_frame_and_pause_keeps_the_end_frame)
{
    action->gotoFrameAndPlay(0, 45, false);
    // Moves the start to 30 and poses the node at once, without a step.
    action->gotoFrameAndPause(30);
    EXPECT_EQ(action->getStartFrame(), 30);
    EXPECT_EQ(action->getEndFrame(), 45);
    EXPECT_FALSE(action->isPlaying());
    EXPECT_EQ(hero->getPosition(), Vec2(100, 50));
    steps(5);
    EXPECT_EQ(action->getCurrentFrame(), 30);
}

// Builds timelines in code, so that the key frames a test depends on stand in the test itself.
class FrameTest : public StudioFixture {
protected:
    /// A timeline of `duration` frames bound to `node` (action tag 3): a track moving it one
    /// point per frame through key frames at `moves` (none: no such track), and event key
    /// frames at `events`, each named after its index and heard in `heard`.
    ActionTimeline* timelineOn(Node* node, int duration, std::initializer_list<int> moves,
                               std::initializer_list<int> events)
    {
        // The tag is attached to the node before startWithTarget, which needs it to match the two
        // tracks below.
        ComExtensionData::attachTo(node, "", 3);
        ActionTimeline* action = ActionTimeline::create();
        action->setDuration(duration);
        timeline::Timeline* moveTrack = timeline::Timeline::create();
        timeline::Timeline* eventTrack = timeline::Timeline::create();
        moveTrack->setActionTag(3);
        eventTrack->setActionTag(3);
        for (int index : moves) {
            auto* frame = timeline::PositionFrame::create();
            frame->setFrameIndex(static_cast<std::uint32_t>(index));
            // With x equal to the frame index and linear movement between keys, the node's x tells
            // which frame was last applied.
            frame->setPosition(Vec2(static_cast<float>(index), 0));
            moveTrack->addFrame(frame);
        }
        for (int index : events) {
            auto* frame = timeline::EventFrame::create();
            frame->setFrameIndex(static_cast<std::uint32_t>(index));
            frame->setEvent(std::to_string(index));
            eventTrack->addFrame(frame);
        }
        // The movement track is added even when `moves` is empty; it then has no frames and moves
        // nothing.
        action->addTimeline(moveTrack);
        action->addTimeline(eventTrack);
        action->setFrameEventCallFunc([this](timeline::Frame* frame) {
            heard.push_back(static_cast<timeline::EventFrame*>(frame)->getEvent());
        });
        action->startWithTarget(node);
        return action;
    }

    std::vector<std::string> heard;
};

TEST_F(FrameTest, a_track_keeps_stepping_after_key_frames_before_the_current_one_are_removed)
{
    Node* node = Node::create();
    timeline::Timeline* track = timeline::Timeline::create();
    std::vector<timeline::PositionFrame*> frames;
    for (int index : {0, 5, 10, 20}) {
        timeline::PositionFrame* frame = timeline::PositionFrame::create();
        frame->setFrameIndex(static_cast<std::uint32_t>(index));
        frame->setPosition(Vec2(static_cast<float>(index), 0));
        track->addFrame(frame);
        frames.push_back(frame);
    }
    track->setNode(node);
    track->gotoFrame(0);
    track->stepToFrame(12);  // between the key frames at 10 and 20
    // Removing the first two key frames shifts those at 10 and 20 from places 2 and 3 to 0 and 1.
    // A remembered place in the list would now point past its end.
    track->removeFrame(frames[0]);
    track->removeFrame(frames[1]);
    // Beyond the last key frame the node holds that frame's position, x 20.
    track->stepToFrame(25);
    EXPECT_EQ(node->getPosition(), Vec2(20, 0));
}

TEST_F(FrameTest, moving_the_current_frame_back_steps_the_tracks_back_without_stray_events)
{
    Node* node = Node::create();
    ActionTimeline* action = timelineOn(node, 60, {0, 30, 60}, {10, 30, 50});
    action->gotoFrameAndPlay(0, 60, false);
    for (int i = 0; i < 40; ++i) action->step(kFrame);
    ASSERT_EQ(heard, std::vector<std::string>({"10", "30"}));
    // Each rewind: the frame it goes back to, the frame the next step reaches, the events it
    // hands out.
    struct Rewind {
        int to, reached;
        std::vector<std::string> events;
    };
    // Back to 29, the next step stands on 30 and its event is heard a second time. Back to 20, the
    // step to 21 must deliver neither the 10 behind it nor the 30 it came back over.
    const Rewind rewinds[] = {{29, 30, {"30"}}, {20, 21, {}}};
    for (const Rewind& r : rewinds) {
        heard.clear();
        action->setCurrentFrame(r.to);
        // Ends at the first change of frame, with up to three steps allowed in case one does not
        // yet complete a frame.
        for (int i = 0; i < 3 && action->getCurrentFrame() == r.to; ++i) action->step(kFrame);
        ASSERT_EQ(action->getCurrentFrame(), r.reached);
        EXPECT_EQ(node->getPosition(), Vec2(static_cast<float>(r.reached), 0)) << "back to " << r.to;
        EXPECT_EQ(heard, r.events) << "back to " << r.to;
    }
    heard.clear();
    // From 21 there are 39 frames left, so 45 steps reach the end and pass the events at 30 and 50
    // once each.
    for (int i = 0; i < 45; ++i) action->step(kFrame);
    EXPECT_EQ(heard, std::vector<std::string>({"30", "50"}));
    EXPECT_EQ(node->getPosition(), Vec2(60, 0));
}

TEST_F(FrameTest, an_event_on_the_start_frame_is_heard_on_every_pass_and_every_replay)
{
    ActionTimeline* action = timelineOn(Node::create(), 10, {}, {0});
    // Played once, then played again from the start.
    for (std::size_t play = 1; play <= 2; ++play) {
        action->gotoFrameAndPlay(0, 10, false);
        for (int i = 0; i < 15; ++i) action->step(kFrame);
        // `heard` is not cleared between the two plays, so its size must equal the number of
        // plays.
        EXPECT_EQ(heard.size(), play);
    }
    // Looping: once when it starts and once at each restart.
    heard.clear();
    std::size_t restarts = 0;
    action->gotoFrameAndPlay(0, 10, true);
    for (int i = 0; i < 40; ++i) {
        action->step(kFrame);
        if (action->getCurrentFrame() == 0) ++restarts;
    }
    ASSERT_GE(restarts, 3u);
    // The 1 stands for the event delivered when playing starts; each return to frame 0 adds
    // another.
    EXPECT_EQ(heard.size(), 1 + restarts);
    // A listener that pauses on the frame of the event it hears hears it once.
    heard.clear();
    action->setFrameEventCallFunc([&](timeline::Frame*) {
        heard.push_back("paused");
        // Goes to the very frame whose event is being delivered. Delivering it again from here
        // would call this listener without end.
        action->gotoFrameAndPause(0);
    });
    action->gotoFrameAndPlay(0, 10, false);
    // No step has been taken: gotoFrameAndPlay itself delivers an event on the start frame.
    EXPECT_EQ(heard, std::vector<std::string>({"paused"}));
    EXPECT_FALSE(action->isPlaying());
}

TEST_F(FrameTest, a_long_step_past_the_end_of_a_loop_hands_out_the_events_it_passed_first)
{
    Node* node = Node::create();
    ActionTimeline* action = timelineOn(node, 60, {0, 60}, {5, 20, 45, 55, 60});
    int lastFrames = 0;
    action->setLastFrameCallFunc([&] { ++lastFrames; });
    action->setTimeSpeed(25.0f);
    action->gotoFrameAndPlay(0, 60, true);
    action->step(kFrame);  // 24
    action->step(kFrame);  // 49
    action->step(kFrame);  // past the end: back to 0
    action->step(kFrame);  // 24
    // By step: 5 and 20, then 45, then 55 and 60 before the jump back to 0, then 5 and 20 again.
    // The events between 49 and the end must not be lost with the restart.
    EXPECT_EQ(heard, std::vector<std::string>({"5", "20", "45", "55", "60", "5", "20"}));
    EXPECT_EQ(action->getCurrentFrame(), 24);
    EXPECT_EQ(node->getPosition(), Vec2(24, 0));
    EXPECT_EQ(lastFrames, 0);  // the end frame was passed, never stood on
}

TEST_F(FrameTest, tween_types_shape_the_fraction_and_short_custom_curves_stay_linear)
{
    struct Case {
        std::int32_t type;
        std::vector<float> params;
        float expectedAtHalf;
    };
    // Type -1 reads its parameters as four curve points. With heights 0, 1, 1, 1 the cubic Bezier
    // gives 0.375 + 0.375 + 0.125 = 0.875 at one half. Type 4 squares the fraction: 0.5 * 0.5 =
    // 0.25.
    const Case cases[] = {
        {0, {}, 0.5f},
        {10000, {}, 0.5f},
        {-1, {}, 0.5f},
        {-1, {0, 0}, 0.5f},  // fewer than four points: not read past the list
        {-1, {0, 0, 0, 1, 0, 1, 0, 1}, 0.875f},
        {4, {}, 0.25f},  // quadratic in
    };
    for (const Case& c : cases) {
        Node* node = Node::create();
        auto* from = timeline::PositionFrame::create();
        auto* to = timeline::PositionFrame::create();
        to->setPosition(Vec2(100, 0));
        from->setTweenType(c.type);
        from->setEasingParams(c.params);
        from->setNode(node);
        // Entering hands over the next key frame, which apply needs in order to know where the
        // movement ends. `from` keeps its default position, taken as x 0 by the expected values.
        from->onEnter(to, 0);
        from->apply(0.5f);
        EXPECT_NEAR(node->getPosition().x, c.expectedAtHalf * 100, 1e-3f) << "type " << c.type;
    }
}

}  // namespace
}  // namespace engine::studio::test
