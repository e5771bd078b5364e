/*
 * Drives the director through whole frames on a headless GL context and checks the order of a
 * shared string log, the scene stack, the matrices and the pixels read back. The fixture installs
 * a recording view and a hand-driven clock. Probe scenes, the update probe, the director's events
 * and the view's swap write to the same log, so one vector comparison fixes the order across them.
 * A test sets up scenes, calls frame() to advance time and run one main loop, then compares. Scene
 * changes are queued and take effect in the next main loop, so their checks follow a frame. Tests
 * that purge the director must fetch a new instance, because TearDown() still uses the pointer.
 */
#include "scene/Director.h"

#include "2d/LayerColor.h"
#include "2d/Sprite.h"
#include "action/CallFunc.h"
#include "action/DelayTime.h"
#include "action/RepeatForever.h"
#include "base/AutoreleasePool.h"
#include "base/Clock.h"
#include "base/PoolManager.h"
#include "base/Value.h"
#include "event/EventCustom.h"
#include "event/EventDispatcher.h"
#include "math/Vec4.h"
#include "platform/GLView.h"
#include "platform/ResolutionPolicy.h"
#include "renderer/Configuration.h"
#include "renderer/FrameBuffer.h"
#include "renderer/RenderTarget.h"
#include "renderer/RenderTargetDepthStencil.h"
#include "renderer/RenderTargetRenderBuffer.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "scene/Camera.h"
#include "scene/CameraBackgroundBrush.h"
#include "scene/Scene.h"
#include "scene/Scheduler.h"
#include "support/GLTestContext.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace engine {
namespace {

// A GL view over the test process's headless context: presenting is a no-op.
class DirectorTestView : public GLView {
public:
    static DirectorTestView* create(float width, float height)
    {
        // The creation reference goes to the autorelease pool. Once the pool is cleared, the view
        // lives on only through the director's reference or one a test takes with retain().
        auto* view = new DirectorTestView();
        view->setFrameSize(width, height);
        view->autorelease();
        return view;
    }
    // Like the platform view: ending drops the director's reference.
    void end() override
    {
        // Counted before release(), because that call may delete the view and its members must not
        // be touched afterwards.
        ++endCalls;
        release();
    }
    bool isOpenGLReady() override { return true; }
    void swapBuffers() override { log->push_back("swap"); }
    void setIMEKeyboardState(bool) override {}

    // Points at the view's own vector until SetUp() redirects it to the fixture's log, so
    // swapBuffers() has a valid target from construction on.
    std::vector<std::string>* log = &ownLog;
    std::vector<std::string> ownLog;
    int endCalls = 0;
};

// A scene that records its life-cycle calls and its visits as "<name>:<call>".
class DirectorProbeScene : public Scene {
public:
    // The log must outlive the scene. A null log gives a silent scene, for tests that count log
    // positions. The scene is autoreleased, so it has to reach the director or be retained before
    // the pool is next cleared.
    static DirectorProbeScene* create(std::vector<std::string>* log, const std::string& name)
    {
        auto* scene = createAutoreleased<DirectorProbeScene>();
        scene->_log = log;
        scene->_name = name;
        return scene;
    }
    // Each of these overrides records first and calls the base afterwards, so a scene's entry
    // stands before anything that the base call sets off.
    void onEnter() override { record("enter"); Scene::onEnter(); }
    void onEnterTransitionDidFinish() override { record("enterDone"); Scene::onEnterTransitionDidFinish(); }
    void onExitTransitionDidStart() override { record("exitStart"); Scene::onExitTransitionDidStart(); }
    void onExit() override { record("exit"); Scene::onExit(); }
    void cleanup() override { record("cleanup"); Scene::cleanup(); }
    void visit(Renderer* renderer, const Mat4& transform, std::uint32_t flags) override
    {
        record("visit");
        Scene::visit(renderer, transform, flags);
    }

private:
    // The colon in the entry matters: directorLifeCycleOnly() uses it to tell scene calls from
    // "swap", "update" and the event names.
    void record(const char* what) { if (_log) _log->push_back(_name + ":" + what); }
    std::vector<std::string>* _log = nullptr;
    std::string _name;
};

// Tick target for the scheduler: records "update".
class DirectorUpdateProbe : public Ref {
public:
    // Keeps only the pointer, so the log has to stay alive for as long as the scheduler calls the
    // probe.
    explicit DirectorUpdateProbe(std::vector<std::string>* log) : _log(log) {}
    void update(float dt)
    {
        _log->push_back("update");
        deltas.push_back(dt);
    }
    // One entry per update() call, in call order. A frame that skips updates leaves no entry, so
    // the size also tells how many frames really updated.
    std::vector<float> deltas;

private:
    std::vector<std::string>* _log;
};

// Gives each test its own director with a 64 x 64 view and destroys that director afterwards, so
// settings, scenes and listeners start anew.
class DirectorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp() makes gtest skip the test body, so no test draws without a
        // context.
        ASSERT_TRUE(test::ensureGLContext(64, 64));
        director = Director::getInstance();
        view = DirectorTestView::create(64, 64);
        // From here on swaps land in the same list as events and scene calls, which is what lets a
        // test check that the swap comes last.
        view->log = &log;
        director->setOpenGLView(view);
        // Design size equals frame size, so one design unit is one pixel. A layer 32 units wide
        // covers the pixel columns 0 to 31, and the readPixel() positions below rely on that.
        view->setDesignResolutionSize(64, 64, ResolutionPolicy::SHOW_ALL);
        // The pointer name is captured by value because it changes with each pass of the loop.
        // Through this, the members director and log are read when the event fires, not when the
        // listener is added.
        for (const char* name : {Director::EVENT_BEFORE_UPDATE, Director::EVENT_AFTER_UPDATE,
                                 Director::EVENT_AFTER_VISIT, Director::EVENT_AFTER_DRAW}) {
            director->getEventDispatcher()->addCustomEventListener(
                name, [this, name](EventCustom* event) {
                    EXPECT_EQ(event->getUserData(), director);
                    log.push_back(name);
                });
        }
    }

    void TearDown() override
    {
        // Goes through the member pointer, so director must be a live instance here. The pool is
        // cleared last, so that objects a test created, and references the director's destruction
        // leaves to the pool, are let go before the next test starts.
        director->getScheduler()->unscheduleAll();
        Director::destroyInstance();
        PoolManager::getInstance()->getCurrentPool()->clear();
    }

    // Time moves before the loop runs, so the loop sees the given seconds as the time since the
    // previous frame: frame(0.25) after a normal frame yields a delta of 0.25.
    void frame(double seconds = 1.0 / 60.0)
    {
        clock.advanceSeconds(seconds);
        director->mainLoop();
    }

    // Declared before clockScope, which refers to it: members are built in declaration order and
    // destroyed in reverse, so the clock outlasts the scope that uses it.
    ManualClock clock{std::chrono::steady_clock::now(), std::chrono::system_clock::now()};
    ScopedClock clockScope{clock};
    std::vector<std::string> log;
    Director* director = nullptr;
    // Not an owning pointer. A test that looks at the view after the director has let go of it has
    // to call retain() first.
    DirectorTestView* view = nullptr;
};

TEST_F(DirectorTest, a_frame_runs_updates_scene_and_events_in_order)
{
    DirectorUpdateProbe probe(&log);
    director->getScheduler()->scheduleUpdate(&probe, 0, false);
    director->runWithScene(DirectorProbeScene::create(&log, "a"));

    frame();

    // The scene enters after the update phase and before its first visit, so updates in this frame
    // still run without it. As the log is not cleared after runWithScene(), the comparison also
    // shows that the call itself records nothing: entering waits for the loop.
    const std::vector<std::string> expected = {
        "director_before_update", "update", "director_after_update", "a:enter", "a:enterDone",
        "a:visit", "director_after_visit", "director_after_draw", "swap"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(director->getTotalFrames(), 1u);
}

TEST_F(DirectorTest, actions_advance_before_every_other_update)
{
    DirectorUpdateProbe probe(&log);
    // The probe asks for priority -1000, not the 0 used elsewhere, and the action is still
    // expected to come first.
    director->getScheduler()->scheduleUpdate(&probe, -1000, false);
    // Without a log the scene adds no entries of its own. The first frame makes it the running
    // scene before the action is attached.
    auto* scene = DirectorProbeScene::create(nullptr, "");
    director->runWithScene(scene);
    frame();
    scene->runAction(CallFunc::create([this] { log.push_back("action"); }));
    log.clear();

    frame();

    // Fatal, because the next checks index into the log. Entry 0 is the before-update event, so
    // entries 1 and 2 are the first two things the update phase did.
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[1], "action");
    EXPECT_EQ(log[2], "update");
}

TEST_F(DirectorTest, a_paused_frame_skips_updates_and_queued_functions_but_still_draws)
{
    DirectorUpdateProbe probe(&log);
    director->getScheduler()->scheduleUpdate(&probe, 0, false);
    director->runWithScene(DirectorProbeScene::create(&log, "a"));
    frame();
    director->pause();
    // Queued while paused. It must neither run in the paused frame nor get lost, as the resumed
    // frame below shows.
    director->getScheduler()->performFunctionInEngineThread([this] { log.push_back("queued"); });
    log.clear();

    frame();
    // The before-update and after-update events are missing too: a pause drops the whole update
    // phase, while visiting, drawing and swapping go on.
    EXPECT_EQ(log, (std::vector<std::string>{"a:visit", "director_after_visit",
                                             "director_after_draw", "swap"}));

    director->resume();
    log.clear();
    frame();
    // Entry 0 is the before-update event. The function queued during the pause runs in the first
    // resumed frame, after the scheduled updates. at() throws on a log that is too short, which
    // gtest reports as a failure.
    EXPECT_EQ(log.at(1), "update");
    EXPECT_EQ(log.at(2), "queued");
}

TEST_F(DirectorTest, a_frame_without_a_running_scene_has_no_after_visit_event)
{
    frame();
    // Without a scene there is nothing to visit, so that event is left out, but the frame still
    // draws and swaps.
    EXPECT_EQ(log, (std::vector<std::string>{"director_before_update", "director_after_update",
                                             "director_after_draw", "swap"}));
}

TEST_F(DirectorTest, delta_time_follows_the_monotonic_clock_and_restarts_at_zero)
{
    DirectorUpdateProbe probe(&log);
    director->getScheduler()->scheduleUpdate(&probe, 0, false);
    director->runWithScene(DirectorProbeScene::create(&log, "a"));

    frame(0.5);  // first frame after a start
    frame(0.25);
    // Only the calendar clock moves here. The next frame must still report 0.125, not a value an
    // hour off.
    clock.setWallTime(clock.wallNow() - std::chrono::hours(1));  // calendar clock steps back
    frame(0.125);
    // The stop and start calls are reached through the derived type. static_cast does no check, so
    // this holds only while getInstance() returns a DisplayLinkDirector.
    auto* animated = static_cast<DisplayLinkDirector*>(director);
    animated->stopAnimation();
    frame(0.1);  // stopped: nothing runs
    animated->startAnimation();
    // 0.4 seconds have passed since the last update, but the first frame after a start reports 0,
    // so a stop does not make the game jump ahead. The following frame is back to the real step.
    frame(0.3);
    frame(0.0625);
    director->pause();
    frame(0.1);
    director->resume();
    // The same rule after a pause: the 0.1 and 0.2 seconds around resume() are swallowed, and 0.05
    // is the first real step again.
    frame(0.2);
    frame(0.05);

    // Nine frames give seven entries: the stopped frame and the paused frame record nothing, and
    // the three zeros are the first frames after the initial start, the restart and the resume.
    const std::vector<float> expected = {0.0f, 0.25f, 0.125f, 0.0f, 0.0625f, 0.0f, 0.05f};
    // Fatal on a mismatch, because the loop indexes both vectors with the same counter.
    ASSERT_EQ(probe.deltas.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(probe.deltas[i], expected[i], 1e-6f) << "frame " << i;
    }
}

TEST_F(DirectorTest, pause_keeps_the_first_saved_interval_and_resume_restores_it)
{
    director->setAnimationInterval(1.0f / 30.0f);
    director->resume();  // not paused: nothing
    EXPECT_FLOAT_EQ(director->getAnimationInterval(), 1.0f / 30.0f);

    director->pause();
    // The second call must not save the slowed interval. If it did, resume() would bring back 0.25
    // instead of 1/30.
    director->pause();
    EXPECT_TRUE(director->isPaused());
    // While paused the loop runs at a quarter-second interval, and the value set before is kept
    // aside for resume().
    EXPECT_FLOAT_EQ(director->getAnimationInterval(), 0.25f);

    director->resume();
    EXPECT_FALSE(director->isPaused());
    EXPECT_FLOAT_EQ(director->getAnimationInterval(), 1.0f / 30.0f);
    // The time spent paused must not reach the next update as one large step.
    EXPECT_TRUE(director->isNextDeltaTimeZero());
}

TEST_F(DirectorTest, an_interval_set_while_stopped_is_only_stored)
{
    auto* animated = static_cast<DisplayLinkDirector*>(director);
    animated->stopAnimation();
    director->setAnimationInterval(0.5f);
    // Storing a new interval must not restart a stopped loop as a side effect. Only
    // startAnimation() makes it valid again.
    EXPECT_TRUE(animated->isInvalid());
    EXPECT_FLOAT_EQ(director->getAnimationInterval(), 0.5f);
    animated->startAnimation();
    EXPECT_FALSE(animated->isInvalid());
}

TEST_F(DirectorTest, init_reads_the_frame_rate_statistics_projection_and_png_format_settings)
{
    struct Case {
        int fps;  // 0: not set
        const char* projection;
        bool displayStats;
        const char* pngFormat;
        float expectedInterval;
        Director::Projection expectedProjection;
        Texture2D::PixelFormat expectedFormat;
    };
    // The first row sets no frame rate, projection or picture format and expects the defaults. The
    // next two set every field. The last gives a projection and a format that are not known, which
    // must fall back to the same defaults as unset ones.
    const Case cases[] = {
        {0, nullptr, false, nullptr, 1.0f / 60.0f, Director::Projection::THREE_D,
         Texture2D::PixelFormat::RGBA8888},
        {30, "2d", true, "rgba4444", 1.0f / 30.0f, Director::Projection::TWO_D,
         Texture2D::PixelFormat::RGBA4444},
        {50, "custom", false, "rgba5551", 1.0f / 50.0f, Director::Projection::CUSTOM,
         Texture2D::PixelFormat::RGB5A1},
        {0, "4d", false, "bgra", 1.0f / 60.0f, Director::Projection::THREE_D,
         Texture2D::PixelFormat::RGBA8888},
    };
    for (const Case& c : cases) {
        Director::destroyInstance();  // the settings are read when the director is made
        // The default format is static and so outlives the director. Without this reset the first
        // row, which names no format, would see whatever an earlier test left.
        Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::RGBA8888);
        // Fetched again for each row, after the director is gone. The last row leaves the frame
        // rate unset and expects 1/60 although the row before it asked for 50, so the settings
        // must not survive destroyInstance().
        Configuration* settings = Configuration::getInstance();
        if (c.fps) settings->setValue("engine.fps", Value(c.fps));
        if (c.projection) settings->setValue("engine.gl.projection", Value(c.projection));
        settings->setValue("engine.display_fps", Value(c.displayStats));
        if (c.pngFormat) settings->setValue("engine.texture.pixel_format_for_png", Value(c.pngFormat));

        director = Director::getInstance();

        EXPECT_FLOAT_EQ(director->getAnimationInterval(), c.expectedInterval) << c.fps;
        // The first row's projection is a null pointer. gtest prints a null C string in a message
        // as "(null)", so streaming it is allowed.
        EXPECT_EQ(director->getProjection(), c.expectedProjection) << c.projection;
        EXPECT_EQ(director->isDisplayStats(), c.displayStats);
        EXPECT_EQ(Texture2D::getDefaultAlphaPixelFormat(), c.expectedFormat) << c.pngFormat;
    }
    // Puts the static default back for the tests that follow, since the fixture does not reset it.
    Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::RGBA8888);
}

// ----- Scene stack ----------------------------------------------------------------------------

struct SceneStackCase {
    // Becomes part of the gtest name, so it may hold only letters, digits and underscores and must
    // be unique within the table.
    const char* name;
    // Runs scene "a" first (one frame), then this script; each step returns after its frame.
    std::function<void(Director*, std::vector<std::string>*)> script;
    // Covers the calls made by the script itself as well as those of the frame after it, with
    // visits, events and swaps filtered out.
    std::vector<std::string> expectedCalls;  // life-cycle calls after the first frame
    // The scene name expected as the prefix of the visit entry one frame after the switch.
    const char* expectedRunning;
    std::size_t expectedStackSize;
};

// Joins the shared fixture with a table row, so each row runs as its own test with a new director.
class DirectorSceneStackTable : public DirectorTest,
                                public ::testing::WithParamInterface<SceneStackCase> {};

// Keeps entries that contain a colon, are not visits and do not start with "director". From
// "director_before_update", "a:exit", "b:visit", "swap" only "a:exit" remains. A probe scene whose
// name starts with "director" would be dropped as well.
std::vector<std::string> directorLifeCycleOnly(const std::vector<std::string>& log)
{
    std::vector<std::string> calls;
    for (const auto& entry : log) {
        // rfind() with position 0 can match only at the very start, which makes it a prefix test.
        if (entry.find(':') != std::string::npos && entry.find(":visit") == std::string::npos &&
            entry.rfind("director", 0) != 0) {
            calls.push_back(entry);
        }
    }
    return calls;
}

TEST_P(DirectorSceneStackTable, switches_scenes_on_the_next_frame)
{
    const SceneStackCase& c = GetParam();
    director->runWithScene(DirectorProbeScene::create(&log, "a"));
    frame();
    // Drops the first entry of scene "a", so the expected lists begin with the script.
    log.clear();

    // Scripts may run main loops of their own. The frame after the script applies the last change
    // that is still pending.
    c.script(director, &log);
    frame();

    EXPECT_EQ(directorLifeCycleOnly(log), c.expectedCalls);
    ASSERT_NE(director->getRunningScene(), nullptr);
    EXPECT_EQ(director->getSceneStackSize(), c.expectedStackSize);
    auto* running = dynamic_cast<DirectorProbeScene*>(director->getRunningScene());
    ASSERT_NE(running, nullptr);
    log.clear();
    // A further frame shows who is drawn once the switch has settled. No update probe is scheduled
    // here, so entry 1 is the after-update event and entry 2 is the visit.
    frame();
    EXPECT_EQ(log.at(0), "director_before_update");
    EXPECT_EQ(log.at(2), std::string(c.expectedRunning) + ":visit");
}

// In the notes on these rows, [a, b] is the stack from bottom to top. Two rules run through the
// table: a scene gets its cleanup when it leaves the stack for good, and exit calls go only to a
// scene that really ran. Scripts call mainLoop() directly, without moving the clock, as the delta
// plays no part here.
INSTANTIATE_TEST_SUITE_P(
    Scenes, DirectorSceneStackTable,
    ::testing::Values(
        SceneStackCase{"replace_exits_and_cleans_up_the_old_scene",
                       [](Director* d, std::vector<std::string>* log) {
                           // The old scene is finished completely, cleanup included, before the
                           // new one enters.
                           d->replaceScene(DirectorProbeScene::create(log, "b"));
                       },
                       {"a:exitStart", "a:exit", "a:cleanup", "b:enter", "b:enterDone"}, "b", 1},
        SceneStackCase{"a_scene_replaced_before_it_ran_only_gets_its_cleanup",
                       [](Director* d, std::vector<std::string>* log) {
                           // Scene "b" leaves the stack before any loop has run it, so it gets a
                           // cleanup but no enter or exit, while "a" goes through its exit just
                           // once.
                           d->replaceScene(DirectorProbeScene::create(log, "b"));
                           d->replaceScene(DirectorProbeScene::create(log, "c"));
                       },
                       {"b:cleanup", "a:exitStart", "a:exit", "a:cleanup", "c:enter",
                        "c:enterDone"},
                       "c", 1},
        SceneStackCase{"push_suspends_the_running_scene_without_cleanup",
                       [](Director* d, std::vector<std::string>* log) {
                           // Scene "a" stays below on the stack and may come back, so it exits
                           // without a cleanup that would strip its actions.
                           d->pushScene(DirectorProbeScene::create(log, "b"));
                       },
                       {"a:exitStart", "a:exit", "b:enter", "b:enterDone"}, "b", 2},
        SceneStackCase{"pop_returns_to_the_scene_below",
                       [](Director* d, std::vector<std::string>* log) {
                           d->pushScene(DirectorProbeScene::create(log, "b"));
                           // This loop lets "b" really run. Without it the pop would meet a scene
                           // that is still pending, which is the next row's case.
                           d->mainLoop();
                           d->popScene();
                       },
                       {"a:exitStart", "a:exit", "b:enter", "b:enterDone", "b:exitStart",
                        "b:exit", "b:cleanup", "a:enter", "a:enterDone"},
                       "a", 1},
        SceneStackCase{"push_then_pop_before_a_frame_leaves_the_running_scene_alone",
                       [](Director* d, std::vector<std::string>* log) {
                           // Both changes cancel out before a loop runs, so "a" must see neither
                           // an exit nor a second enter.
                           d->pushScene(DirectorProbeScene::create(log, "b"));
                           d->popScene();
                       },
                       {"b:cleanup"}, "a", 1},
        SceneStackCase{"pop_to_root_cleans_up_every_scene_above_it",
                       [](Director* d, std::vector<std::string>* log) {
                           // "c" covers "b" before the loop, so "b" never ran. Popping [a, b, c]
                           // to the root therefore gives "b" only a cleanup, while "c" gets the
                           // full exit.
                           d->pushScene(DirectorProbeScene::create(log, "b"));
                           d->pushScene(DirectorProbeScene::create(log, "c"));
                           d->mainLoop();
                           d->popToRootScene();
                       },
                       {"a:exitStart", "a:exit", "c:enter", "c:enterDone", "b:cleanup",
                        "c:exitStart", "c:exit", "c:cleanup", "a:enter", "a:enterDone"},
                       "a", 1},
        SceneStackCase{"replace_after_push_swaps_only_the_top",
                       [](Director* d, std::vector<std::string>* log) {
                           // The stack goes from [a, b] to [a, c]: the depth stays 2 and "a" is
                           // not touched again.
                           d->pushScene(DirectorProbeScene::create(log, "b"));
                           d->mainLoop();
                           d->replaceScene(DirectorProbeScene::create(log, "c"));
                       },
                       {"a:exitStart", "a:exit", "b:enter", "b:enterDone", "b:exitStart",
                        "b:exit", "b:cleanup", "c:enter", "c:enterDone"},
                       "c", 2},
        SceneStackCase{"pop_to_level_two_keeps_the_two_lowest_scenes",
                       [](Director* d, std::vector<std::string>* log) {
                           // Popping [a, b, c] to level 2 leaves [a, b]. "b" was covered before it
                           // could run, so this is its first enter.
                           d->pushScene(DirectorProbeScene::create(log, "b"));
                           d->pushScene(DirectorProbeScene::create(log, "c"));
                           d->mainLoop();
                           d->popToSceneStackLevel(2);
                       },
                       {"a:exitStart", "a:exit", "c:enter", "c:enterDone", "c:exitStart",
                        "c:exit", "c:cleanup", "b:enter", "b:enterDone"},
                       "b", 2},
        SceneStackCase{"pop_to_a_level_at_or_above_the_stack_size_does_nothing",
                       [](Director* d, std::vector<std::string>* log) {
                           // The stack holds two scenes, so both level 2, equal to its size, and
                           // level 7, beyond it, leave it as it is.
                           d->pushScene(DirectorProbeScene::create(log, "b"));
                           d->mainLoop();
                           d->popToSceneStackLevel(2);
                           d->popToSceneStackLevel(7);
                       },
                       {"a:exitStart", "a:exit", "b:enter", "b:enterDone"}, "b", 2},
        SceneStackCase{"a_replace_then_a_push_in_one_frame_cleans_up_the_replaced_scene",
                       [](Director* d, std::vector<std::string>* log) {
                           // The stack goes [a], [b], [b, c]. The last change is a push, which on
                           // its own would spare the running scene its cleanup, but "a" has
                           // already lost its place through the replace and must still get one.
                           // "b" stays on the stack without having run.
                           d->replaceScene(DirectorProbeScene::create(log, "b"));
                           d->pushScene(DirectorProbeScene::create(log, "c"));
                       },
                       {"a:exitStart", "a:exit", "a:cleanup", "c:enter", "c:enterDone"}, "c", 2},
        SceneStackCase{"a_push_then_a_replace_in_one_frame_keeps_the_suspended_scene_whole",
                       [](Director* d, std::vector<std::string>* log) {
                           // The stack goes [a], [a, b], [a, c]. The last change is a replace, yet
                           // it replaces the pending "b". The running "a" is only suspended, so it
                           // must not be cleaned up.
                           d->pushScene(DirectorProbeScene::create(log, "b"));
                           d->replaceScene(DirectorProbeScene::create(log, "c"));
                       },
                       {"b:cleanup", "a:exitStart", "a:exit", "c:enter", "c:enterDone"}, "c", 2},
        SceneStackCase{"a_pop_then_a_push_in_one_frame_cleans_up_the_popped_scene",
                       [](Director* d, std::vector<std::string>* log) {
                           // After the pop and the push the stack goes from [a, b] to [a, c]
                           // within one frame. "b" is cleaned up although a push came last, and
                           // "a" does not enter in between.
                           d->pushScene(DirectorProbeScene::create(log, "b"));
                           d->mainLoop();
                           d->popScene();
                           d->pushScene(DirectorProbeScene::create(log, "c"));
                       },
                       {"a:exitStart", "a:exit", "b:enter", "b:enterDone", "b:exitStart",
                        "b:exit", "b:cleanup", "c:enter", "c:enterDone"},
                       "c", 2},
        SceneStackCase{"a_scene_pushed_again_and_popped_before_it_ran_keeps_its_lower_place_whole",
                       [](Director* d, std::vector<std::string>* log) {
                           // The stack reaches [a, b, a]. The first pop removes the upper "a", but
                           // the same object still sits at the bottom, so a cleanup would damage a
                           // scene that is about to return. The second pop removes "b" and lets
                           // "a" enter again.
                           Scene* root = d->getRunningScene();
                           d->pushScene(DirectorProbeScene::create(log, "b"));
                           d->mainLoop();
                           d->pushScene(root);
                           d->popScene();
                           d->popScene();
                       },
                       {"a:exitStart", "a:exit", "b:enter", "b:enterDone", "b:exitStart",
                        "b:exit", "b:cleanup", "a:enter", "a:enterDone"},
                       "a", 1},
        SceneStackCase{"a_scene_pushed_again_and_replaced_before_it_ran_keeps_its_lower_place_whole",
                       [](Director* d, std::vector<std::string>* log) {
                           // [a, b, a] becomes [a, b, c]. Neither the lower "a" nor the suspended
                           // "b" is cleaned up, because both still have a place on the stack, and
                           // the depth is 3.
                           Scene* root = d->getRunningScene();
                           d->pushScene(DirectorProbeScene::create(log, "b"));
                           d->mainLoop();
                           d->pushScene(root);
                           d->replaceScene(DirectorProbeScene::create(log, "c"));
                       },
                       {"a:exitStart", "a:exit", "b:enter", "b:enterDone", "b:exitStart",
                        "b:exit", "c:enter", "c:enterDone"},
                       "c", 3},
        SceneStackCase{"running_a_second_scene_replaces_the_first",
                       [](Director* d, std::vector<std::string>* log) {
                           // runWithScene() on a director that already runs a scene behaves like a
                           // replace, not a push: the depth stays 1.
                           d->runWithScene(DirectorProbeScene::create(log, "b"));
                       },
                       {"a:exitStart", "a:exit", "a:cleanup", "b:enter", "b:enterDone"}, "b", 1},
        SceneStackCase{"replacing_back_to_the_running_scene_only_drops_the_pending_one",
                       [](Director* d, std::vector<std::string>* log) {
                           // The second replace names the scene that is still running. The pending
                           // "b" is dropped with a cleanup, and "a" continues without an exit or
                           // enter.
                           Scene* running = d->getRunningScene();
                           d->replaceScene(DirectorProbeScene::create(log, "b"));
                           d->replaceScene(running);
                       },
                       {"b:cleanup"}, "a", 1},
        SceneStackCase{"replacing_with_the_running_scene_does_nothing",
                       [](Director* d, std::vector<std::string>*) {
                           // Treating this as a real replace would exit and clean up the scene
                           // that is meant to go on, so no life-cycle call is expected.
                           d->replaceScene(d->getRunningScene());
                       },
                       {}, "a", 1}),
    [](const ::testing::TestParamInfo<SceneStackCase>& info) { return std::string(info.param.name); });

TEST_F(DirectorTest, a_first_scene_replaced_before_any_frame_never_runs_and_leaves_the_stack)
{
    director->runWithScene(DirectorProbeScene::create(&log, "a"));
    director->replaceScene(DirectorProbeScene::create(&log, "b"));
    frame();

    // "a" was pending and had not run, so its cleanup stands alone. The size of 1 below shows that
    // it does not linger under "b".
    EXPECT_EQ(directorLifeCycleOnly(log), (std::vector<std::string>{"a:cleanup", "b:enter",
                                                                     "b:enterDone"}));
    EXPECT_EQ(director->getSceneStackSize(), 1u);
}

TEST_F(DirectorTest, end_purges_the_director_on_the_next_main_loop)
{
    director->runWithScene(DirectorProbeScene::create(&log, "a"));
    frame();
    view->retain();  // keep the view to look at it after the director is gone
    director->end();
    // Cleared after end(), so the comparison holds only what the main loop does with the request.
    log.clear();
    director->mainLoop();

    // The purging loop is not a frame: there are no director events, no visit and no swap. The
    // scene is also not told that an exit transition starts.
    EXPECT_EQ(log, (std::vector<std::string>{"a:exit", "a:cleanup"}));
    EXPECT_EQ(view->endCalls, 1);
    // The one reference left is the test's own, so the pool's and the director's are both gone.
    EXPECT_EQ(view->getReferenceCount(), 1u);
    view->release();

    // The old instance is destroyed, so the member pointer must be replaced before anything uses
    // it.
    director = Director::getInstance();  // a fresh one for TearDown
    EXPECT_EQ(director->getRunningScene(), nullptr);
    EXPECT_EQ(director->getOpenGLView(), nullptr);
}

// A picture still being read when the director goes (the game closed while the menu loads in the
// background) must not read through the file utilities the director takes away: the texture
// loader stops first. Seen from a purge hook, which runs just before the files go: a cache whose
// loader has stopped answers a load at once, with nothing.
TEST_F(DirectorTest, the_texture_loader_stops_before_the_director_lets_the_files_go)
{
    // Static, because the hook has no captures and stays registered after this test ends. The
    // hooked flag keeps a repeated run from adding it twice, and a null asked makes the hook do
    // nothing when other tests destroy their director.
    static TextureCache* asked = nullptr;
    static bool answeredAtOnce = false;
    static bool hooked = false;
    if (!hooked) {
        hooked = true;
        Director::addPurgeHook([] {
            if (asked == nullptr) return;
            bool answered = false;
            // answered is read right after addImageAsync() returns, so it is true only if the
            // callback has already run by then, with a null texture.
            asked->addImageAsync(__FILE__, [&answered](Texture2D* texture) { answered = texture == nullptr; });
            answeredAtOnce = answered;
            asked = nullptr;
        });
    }
    director->getTextureCache()->addImageAsync(__FILE__, nullptr);  // the loader runs
    asked = director->getTextureCache();
    // Reset before the purge, so that a result left from an earlier run cannot make the check
    // pass.
    answeredAtOnce = false;
    Director::destroyInstance();
    EXPECT_TRUE(answeredAtOnce);
    director = Director::getInstance();  // a fresh one for TearDown
}

TEST_F(DirectorTest, popping_the_last_scene_ends_the_director_on_the_next_main_loop)
{
    director->runWithScene(DirectorProbeScene::create(&log, "a"));
    frame();
    view->retain();  // the purge ends the view; keep it alive for TearDown's fresh director
    log.clear();

    director->popScene();
    // popScene() on the last scene only asks for the end. The scene stays on the stack, so the
    // purge in the next loop can still exit it and clean it up.
    EXPECT_EQ(director->getSceneStackSize(), 1u) << "nothing is popped before the purge";
    director->mainLoop();

    EXPECT_EQ(log, (std::vector<std::string>{"a:exit", "a:cleanup"}));
    EXPECT_EQ(view->endCalls, 1);
    view->release();
    director = Director::getInstance();
    EXPECT_EQ(director->getRunningScene(), nullptr);
}

TEST_F(DirectorTest, restart_resets_the_director_and_a_new_scene_runs_with_actions_and_projection)
{
    view->setDesignResolutionSize(64, 64, ResolutionPolicy::SHOW_ALL);
    director->runWithScene(DirectorProbeScene::create(&log, "a"));
    frame();
    // Taken before the restart as a reference. The conversion depends on the window size and the
    // matrices, so an equal result afterwards shows that both were set up again.
    const Vec2 touchBefore = director->convertToGL(Vec2(10, 20));

    director->restart();
    log.clear();
    director->mainLoop();
    // As with end(), the loop that carries out the restart draws nothing and sends no events. The
    // director object itself survives, so the same pointer remains usable.
    EXPECT_EQ(log, (std::vector<std::string>{"a:exit", "a:cleanup"}));
    EXPECT_EQ(director->getRunningScene(), nullptr);
    EXPECT_EQ(director->getSceneStackSize(), 0u);
    // The loop stays stopped until there is a scene again. The test does not call
    // startAnimation(), so the frames below work only because runWithScene() starts it.
    EXPECT_TRUE(static_cast<DisplayLinkDirector*>(director)->isInvalid());

    auto* scene = DirectorProbeScene::create(&log, "b");
    director->runWithScene(scene);
    frame();
    // Captured by reference, which works because the action completes in the next frame, while
    // this local still exists.
    int actions = 0;
    scene->runAction(CallFunc::create([&actions] { ++actions; }));
    frame();

    EXPECT_EQ(actions, 1) << "the action manager runs again after a restart";
    EXPECT_EQ(director->getRunningScene(), scene);
    const Vec2 touchAfter = director->convertToGL(Vec2(10, 20));
    EXPECT_NEAR(touchAfter.x, touchBefore.x, 1e-3f);
    EXPECT_NEAR(touchAfter.y, touchBefore.y, 1e-3f);
}

TEST_F(DirectorTest, restart_cleans_up_the_scenes_waiting_on_the_stack_so_their_actions_let_go)
{
    auto* suspended = DirectorProbeScene::create(&log, "a");
    // Held by the test, so that the reference count can still be read after the director has
    // dropped the scene.
    suspended->retain();
    // An endless action never finishes by itself, so only the scene's cleanup can make the action
    // manager give up its hold.
    suspended->runAction(RepeatForever::create(DelayTime::create(1.0f)));
    director->runWithScene(suspended);
    frame();
    director->pushScene(DirectorProbeScene::create(&log, "b"));
    frame();
    auto* pending = DirectorProbeScene::create(&log, "c");
    pending->retain();
    pending->runAction(RepeatForever::create(DelayTime::create(1.0f)));
    // Pushed but not run before the restart, so the stack holds a suspended, a running and a
    // pending scene at once.
    director->pushScene(pending);

    director->restart();
    log.clear();
    director->mainLoop();

    // The running scene goes first, with its exit. The waiting ones follow from the bottom of the
    // stack upwards and get just a cleanup, since neither is running.
    EXPECT_EQ(log, (std::vector<std::string>{"b:exit", "b:cleanup", "a:cleanup", "c:cleanup"}));
    EXPECT_EQ(suspended->getReferenceCount(), 1u) << "the action manager still holds the scene";
    EXPECT_EQ(pending->getReferenceCount(), 1u) << "the action manager still holds the scene";
    suspended->release();
    pending->release();
}

TEST_F(DirectorTest, the_autorelease_pool_is_emptied_after_each_drawn_frame_only)
{
    auto* animated = static_cast<DisplayLinkDirector*>(director);
    director->runWithScene(Scene::create());
    frame();

    Node* object = Node::create();  // one reference held by the pool
    // The count is now 2, one for the pool and one for the test. The second keeps the object
    // alive, so the count can be read after the pool lets go.
    object->retain();
    animated->stopAnimation();
    frame();
    EXPECT_EQ(object->getReferenceCount(), 2u) << "a stopped main loop leaves the pool alone";

    animated->startAnimation();
    frame();
    EXPECT_EQ(object->getReferenceCount(), 1u);
    object->release();
}

// ----- Matrices and projection ----------------------------------------------------------------

TEST_F(DirectorTest, matrix_stacks_push_load_and_pop_only_known_types)
{
    Mat4 translation;
    Mat4::createTranslation(1, 2, 3, &translation);
    director->loadIdentityMatrix(MatrixStackType::MODELVIEW);

    director->pushMatrix(MatrixStackType::MODELVIEW);
    director->loadMatrix(MatrixStackType::MODELVIEW, translation);
    director->multiplyMatrix(MatrixStackType::MODELVIEW, translation);
    // Element 12 holds the x translation in a column-major matrix. Loading gives 1 and multiplying
    // by the same matrix adds 1 more, hence 2.
    EXPECT_FLOAT_EQ(director->getMatrix(MatrixStackType::MODELVIEW).m[12], 2.0f);

    // A value outside the known types. Push, load and pop must leave the real stacks alone, and
    // reading it gives the model-view matrix: a zero matrix loaded by mistake would show up in the
    // checks below.
    const auto bogus = static_cast<MatrixStackType>(7);
    director->pushMatrix(bogus);
    director->loadMatrix(bogus, Mat4::ZERO);
    director->popMatrix(bogus);
    EXPECT_EQ(director->getMatrix(bogus), director->getMatrix(MatrixStackType::MODELVIEW));

    director->popMatrix(MatrixStackType::MODELVIEW);
    EXPECT_EQ(director->getMatrix(MatrixStackType::MODELVIEW), Mat4::IDENTITY);
    director->popMatrix(MatrixStackType::MODELVIEW);  // the base matrix stays
    EXPECT_EQ(director->getMatrix(MatrixStackType::MODELVIEW), Mat4::IDENTITY);
    EXPECT_EQ(director->getMatrix(MatrixStackType::TEXTURE), Mat4::IDENTITY);
}

struct ProjectionCase {
    const char* name;
    Director::Projection projection;
    // How much larger the z = 0 plane is drawn than the window: exactly 1 for 2D; for 3D the
    // eye distance h / 1.1566 with a 60-degree view shows h * tan 30 / 1.1566 above the centre.
    double planeScale;
};

class DirectorProjectionTable : public DirectorTest,
                                public ::testing::WithParamInterface<ProjectionCase> {};

TEST_P(DirectorProjectionTable, maps_the_window_centre_to_the_viewport_centre)
{
    const auto scale = static_cast<float>(GetParam().planeScale);
    // Set before the projection, so the matrices are built for this window. Its centre is (320,
    // 570), and width and height differ so that swapped axes would be noticed.
    view->setDesignResolutionSize(640, 1140, ResolutionPolicy::SHOW_ALL);
    EXPECT_EQ(director->getWinSize(), Size(640, 1140));
    director->setProjection(GetParam().projection);

    // The vector is multiplied from the right, so model-view applies first and projection second.
    // The order cannot be swapped.
    const Mat4 clipFromWorld = director->getMatrix(MatrixStackType::PROJECTION) *
                               director->getMatrix(MatrixStackType::MODELVIEW);
    Vec4 centre;
    clipFromWorld.transformVector(Vec4(320, 570, 0, 1), &centre);
    // Dividing by w turns clip coordinates into the range -1 to 1, in which the viewport centre is
    // 0.
    EXPECT_NEAR(centre.x / centre.w, 0.0f, 1e-5f);
    EXPECT_NEAR(centre.y / centre.w, 0.0f, 1e-5f);

    Vec4 top;
    clipFromWorld.transformVector(Vec4(320, 1140, 0, 1), &top);
    // The middle of the window's top edge. In 2D it lands exactly on 1. In 3D it lands at about
    // 1.0016, just outside the visible range, so the tolerance has to stay well below that
    // difference.
    EXPECT_NEAR(top.y / top.w, scale, 2e-5f);

    // Touch points: the view's top-left corner is GL's (0, h) on the window, which lies on the
    // z = 0 plane `scale` times closer to the centre.
    const Vec2 topLeft = director->convertToGL(Vec2(0, 0));
    // In 2D this gives the exact corner (0, 1140). In 3D, 320 - 320 / 1.001645 is about 0.53, and
    // the y value is about 1139.06, so the 0.01 tolerance tells the two projections apart.
    EXPECT_NEAR(topLeft.x, 320.0f - 320.0f / scale, 0.01f);
    EXPECT_NEAR(topLeft.y, 570.0f + 570.0f / scale, 0.01f);
    // Converting there and back must return the same point, whatever the projection's scale.
    const Vec2 back = director->convertToUI(director->convertToGL(Vec2(100, 200)));
    EXPECT_NEAR(back.x, 100.0f, 0.01f);
    EXPECT_NEAR(back.y, 200.0f, 0.01f);
}

// For 3D, twice the tangent of 30 degrees is 1.1547, and 1.1566 / 1.1547 gives a scale of about
// 1.0016.
INSTANTIATE_TEST_SUITE_P(
    Projections, DirectorProjectionTable,
    ::testing::Values(ProjectionCase{"two_d", Director::Projection::TWO_D, 1.0},
                      ProjectionCase{"three_d", Director::Projection::THREE_D,
                                     1.1566 / (2.0 * std::tan(30.0 * 3.14159265358979 / 180.0))}),
    [](const ::testing::TestParamInfo<ProjectionCase>& info) { return std::string(info.param.name); });

TEST_F(DirectorTest, a_custom_projection_keeps_the_matrices_and_still_announces_itself)
{
    int announced = 0;
    director->getEventDispatcher()->addCustomEventListener(
        Director::EVENT_PROJECTION_CHANGED, [&](EventCustom*) { ++announced; });
    // A scale by 2, 3 and 4 is easy to tell from a matrix that setProjection() might compute, so
    // an overwrite would be noticed.
    Mat4 custom;
    Mat4::createScale(2, 3, 4, &custom);
    director->loadMatrix(MatrixStackType::PROJECTION, custom);

    director->setProjection(Director::Projection::CUSTOM);

    EXPECT_EQ(announced, 1);
    EXPECT_EQ(director->getMatrix(MatrixStackType::PROJECTION), custom);
    EXPECT_EQ(director->getProjection(), Director::Projection::CUSTOM);
}

// ----- Drawing --------------------------------------------------------------------------------

TEST_F(DirectorTest, a_frame_draws_the_running_scene_through_the_renderer_and_counts_it)
{
    auto* scene = Scene::create();
    // The layer fills the left half. Pixel column 10 lies inside it and column 54 outside, where
    // the clear colour must show.
    scene->addChild(LayerColor::create(Color4B(255, 0, 0, 255), 32, 64));
    director->runWithScene(scene);
    frame();

    EXPECT_EQ(test::readPixel(10, 32), (test::Rgba{255, 0, 0, 255}));
    EXPECT_EQ(test::readPixel(54, 32), (test::Rgba{0, 0, 0, 255})) << "cleared to black";
    EXPECT_GE(director->getRenderer()->getDrawnBatches(), 1);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(DirectorTest, the_notification_node_is_drawn_over_the_scene_without_a_scene_too)
{
    const test::Rgba red{255, 0, 0, 255};
    const test::Rgba blue{0, 0, 255, 255};
    // A strip 16 pixels wide: column 8 lies under it and column 40 beside it, so both the node and
    // the scene can be checked in one frame.
    director->setNotificationNode(LayerColor::create(Color4B(0, 0, 255, 255), 16, 64));

    frame();  // no scene yet: only the notification node
    EXPECT_EQ(test::readPixel(8, 32), blue);

    auto* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(255, 0, 0, 255), 64, 64));
    director->runWithScene(scene);
    frame();
    EXPECT_EQ(test::readPixel(8, 32), blue) << "drawn after the scene";
    EXPECT_EQ(test::readPixel(40, 32), red);

    // With the node removed, column 8 must show the scene, which proves that the blue came from
    // the node and not from an earlier frame.
    director->setNotificationNode(nullptr);
    frame();
    EXPECT_EQ(test::readPixel(8, 32), red);
}

TEST_F(DirectorTest, a_frame_clears_each_camera_with_its_brush_in_render_order)
{
    struct Case {
        std::int8_t secondDepth;
        test::Rgba expected;
    };
    const test::Rgba red{255, 0, 0, 255};
    const test::Rgba green{0, 255, 0, 255};
    // Both cameras clear the whole window, so the one rendered last decides the colour. Depth 1
    // puts the second camera after the default one and green wins. Depth -1 puts it first and red
    // covers it.
    for (const Case& c : {Case{1, green}, Case{-1, red}}) {
        auto* scene = Scene::create();
        scene->getDefaultCamera()->setBackgroundBrush(
            CameraBackgroundBrush::createColorBrush(Color4F(1, 0, 0, 1), 1.0f));
        auto* second = Camera::create();
        second->setDepth(c.secondDepth);
        second->setBackgroundBrush(CameraBackgroundBrush::createColorBrush(Color4F(0, 1, 0, 1), 1.0f));
        scene->addChild(second);
        // Serves the first pass as well, when no scene is running yet.
        director->replaceScene(scene);
        frame();
        // The depth is an 8-bit integer, which a stream would print as a character, hence the
        // cast.
        EXPECT_EQ(test::readPixel(32, 32), c.expected) << "second camera depth " << int(c.secondDepth);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    // The visiting camera is set only during a visit. A pointer left behind would refer to a
    // camera that may be gone by the next frame.
    EXPECT_EQ(Camera::getVisitingCamera(), nullptr);
}

TEST_F(DirectorTest, a_frame_buffer_camera_draws_into_its_viewport_of_the_buffer_only)
{
    using experimental::FrameBuffer;
    const test::Rgba red{255, 0, 0, 255};
    const test::Rgba green{0, 255, 0, 255};
    const test::Rgba blue{0, 0, 255, 255};

    FrameBuffer* buffer = FrameBuffer::create(1, 64, 64);
    ASSERT_NE(buffer, nullptr);
    buffer->attachRenderTarget(experimental::RenderTargetRenderBuffer::create(64, 64));
    buffer->setClearColor(Color4F(0, 0, 1, 1));

    auto* scene = Scene::create();
    scene->getDefaultCamera()->setBackgroundBrush(
        CameraBackgroundBrush::createColorBrush(Color4F(1, 0, 0, 1), 1.0f));
    auto* offscreen = Camera::create();
    offscreen->setFrameBufferObject(buffer);
    // Fractions of the buffer, not pixels: the right half, which is columns 32 to 63 of the 64.
    // Column 48 is therefore inside and column 16 outside.
    offscreen->setViewport(experimental::Viewport(0.5f, 0.0f, 0.5f, 1.0f));
    offscreen->setBackgroundBrush(CameraBackgroundBrush::createColorBrush(Color4F(0, 1, 0, 1), 1.0f));
    scene->addChild(offscreen);
    director->runWithScene(scene);
    frame();

    // Rendered first (buffer id 1 orders before the screen), yet the screen camera that follows
    // fills the whole window again.
    EXPECT_EQ(scene->getCameras().front(), offscreen);
    EXPECT_EQ(test::readPixel(10, 32), red);
    EXPECT_EQ(test::readPixel(54, 32), red);
    // Binds the buffer, so readPixel() reads from it and no longer from the screen.
    // applyDefaultFBO() below must undo this, or later reads would still hit the buffer.
    ASSERT_TRUE(buffer->applyFBO());
    EXPECT_EQ(test::readPixel(48, 32), green);
    EXPECT_EQ(test::readPixel(16, 32), blue) << "outside the viewport the buffer keeps its clear colour";
    FrameBuffer::applyDefaultFBO();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(DirectorTest, what_is_drawn_after_a_frame_buffer_camera_ordered_last_fills_the_window)
{
    using experimental::FrameBuffer;
    // Buffer id 200 orders after the screen cameras: its 16 x 16 pass is the scene's last.
    FrameBuffer* buffer = FrameBuffer::create(200, 16, 16);
    ASSERT_NE(buffer, nullptr);
    buffer->attachRenderTarget(experimental::RenderTargetRenderBuffer::create(16, 16));
    auto* scene = Scene::create();
    auto* offscreen = Camera::create();
    offscreen->setFrameBufferObject(buffer);
    offscreen->setCameraFlag(CameraFlag::USER1);
    scene->addChild(offscreen);
    // Drawn after the scene, so it meets whatever frame buffer and viewport the last camera left
    // behind.
    director->setNotificationNode(LayerColor::create(Color4B(0, 0, 255, 255), 64, 64));
    director->runWithScene(scene);
    // The second frame starts from the state the first one left, so a setting that was not
    // restored shows up there at the latest.
    for (int i = 0; i < 2; ++i) {
        frame();
        // Fatal, because the pixel checks prove nothing unless the small buffer's pass really came
        // last.
        ASSERT_EQ(scene->getCameras().back(), offscreen);
        EXPECT_EQ(test::readPixel(8, 8), (test::Rgba{0, 0, 255, 255})) << "frame " << i;
        // Lies outside a 16 x 16 area. If the viewport of the small buffer were still in force,
        // the node would not reach this pixel.
        EXPECT_EQ(test::readPixel(56, 56), (test::Rgba{0, 0, 255, 255})) << "frame " << i;
    }
}

TEST_F(DirectorTest, a_camera_given_the_default_frame_buffer_draws_on_the_screen)
{
    auto* scene = Scene::create();
    auto* second = Camera::create();
    second->setFrameBufferObject(experimental::FrameBuffer::getDefaultFBO());
    second->setCameraFlag(CameraFlag::USER1);
    second->setDepth(1);
    scene->addChild(second);
    auto* layer = LayerColor::create(Color4B(0, 0, 255, 255), 32, 32);
    // Ties the layer to the second camera alone, so blue on the screen proves that this camera
    // drew there. The mask is a plain bit field, hence the cast from the flag.
    layer->setCameraMask(static_cast<unsigned short>(CameraFlag::USER1));
    scene->addChild(layer);
    director->runWithScene(scene);
    frame();
    ASSERT_NE(second->getFrameBufferObject(), nullptr);
    EXPECT_EQ(second->getRenderOrder(), 0x7F01) << "ordered among the screen cameras";
    EXPECT_EQ(scene->getCameras().back(), second);
    EXPECT_EQ(test::readPixel(16, 16), (test::Rgba{0, 0, 255, 255}));
    EXPECT_EQ(test::readPixel(48, 48), (test::Rgba{0, 0, 0, 255}));
}

TEST_F(DirectorTest, a_sprite_shows_what_a_frame_buffer_camera_drew_in_the_same_frame)
{
    using experimental::FrameBuffer;
    using experimental::RenderTarget;
    FrameBuffer* buffer = FrameBuffer::create(1, 32, 32);
    RenderTarget* target = RenderTarget::create(32, 32);
    ASSERT_TRUE(buffer && target);
    buffer->attachRenderTarget(target);
    buffer->attachDepthStencilTarget(experimental::RenderTargetDepthStencil::create(32, 32));
    buffer->setClearColor(Color4F(1, 0, 0, 1));
    auto* scene = Scene::create();
    auto* offscreen = Camera::create();
    offscreen->setFrameBufferObject(buffer);
    // The sprite keeps its default mask, so this camera does not draw it into the very texture the
    // sprite shows.
    offscreen->setCameraFlag(CameraFlag::USER1);
    scene->addChild(offscreen);
    auto* sprite = Sprite::createWithTexture(target->getTexture());
    // With the anchor in the corner the sprite covers pixels 0 to 31 both ways, so (16, 16) is
    // inside it and (48, 48) is bare screen.
    sprite->setAnchorPoint(Vec2(0, 0));
    scene->addChild(sprite);
    director->runWithScene(scene);
    frame();
    // Red already in the first frame means that the buffer was cleared before the sprite sampled
    // it. Each later step uses a colour of its own, so a stale texture cannot pass for a fresh
    // one.
    EXPECT_EQ(test::readPixel(16, 16), (test::Rgba{255, 0, 0, 255}));

    // Between frames: a new clear colour, then a new texture target, then no depth-stencil.
    buffer->setClearColor(Color4F(0, 1, 0, 1));
    frame();
    EXPECT_EQ(test::readPixel(16, 16), (test::Rgba{0, 255, 0, 255})) << "the new clear colour";
    RenderTarget* replacement = RenderTarget::create(32, 32);
    ASSERT_NE(replacement, nullptr);
    buffer->attachRenderTarget(replacement);
    // The sprite refers to a texture, not to the buffer, so attaching a new target does not change
    // what it shows until it is given the new texture.
    sprite->setTexture(replacement->getTexture());
    buffer->setClearColor(Color4F(0, 0, 1, 1));
    frame();
    EXPECT_EQ(test::readPixel(16, 16), (test::Rgba{0, 0, 255, 255})) << "the replacement target";
    buffer->attachDepthStencilTarget(nullptr);
    buffer->setClearColor(Color4F(1, 1, 0, 1));
    frame();
    EXPECT_EQ(test::readPixel(16, 16), (test::Rgba{255, 255, 0, 255})) << "without depth-stencil";
    EXPECT_EQ(test::readPixel(48, 48), (test::Rgba{0, 0, 0, 255})) << "the screen beside the sprite";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST_F(DirectorTest, statistics_filter_the_frame_rate_and_rewrite_it_at_most_every_tenth_second)
{
    director->setDisplayStats(true);
    director->runWithScene(Scene::create());

    frame(0.5);  // delta 0: the filtered duration decays from 0.016 to 0.0144
    // The rate is computed in every frame, but its text keeps the initial value until enough time
    // has built up.
    EXPECT_EQ(director->getStatsFrameRateText(), "00.0");
    EXPECT_NEAR(director->getFrameRate(), 1.0f / 0.0144f, 0.01f);

    frame(0.05);  // 0.05 s accumulated: not yet rewritten
    EXPECT_EQ(director->getStatsFrameRateText(), "00.0");

    // Brings the accumulated time to 0.25 seconds, past the tenth of a second, so the text is
    // rewritten now.
    frame(0.2);
    // Each frame takes a tenth of the new delta and nine tenths of the old value. The 0.05 frame
    // gives 0.005 + 0.01296 = 0.01796, and the 0.2 frame gives 0.02 + 0.016164 = 0.036164, a rate
    // of about 27.65.
    const float filtered = 0.2f * 0.1f + (0.05f * 0.1f + 0.0144f * 0.9f) * 0.9f;
    EXPECT_NEAR(director->getFrameRate(), 1.0f / filtered, 0.01f);
    char expected[32];
    // Builds the text from the computed value with one decimal for the rate, here "27.7 / 0.000".
    std::snprintf(expected, sizeof(expected), "%.1f / %.3f", 1.0f / filtered, 0.0f);
    EXPECT_EQ(director->getStatsFrameRateText(), expected);
    EXPECT_EQ(director->getStatsDrawCallText(), "000") << "no draw call happened";
}

}  // namespace
}  // namespace engine
