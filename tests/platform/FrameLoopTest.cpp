/*
 * Runs a small application through the frame loop and checks frame counts, time steps, scripted
 * touches, saved pictures and pointer mapping. Most tests put their wishes into the process-wide
 * run settings, let the application launch and loop, then read the shared result of the last run.
 * Two tests call the launch step themselves, one to draw a single frame and click on it, the other
 * to end the director before the loop starts. The settings have to be filled in before the loop
 * runs, because that is when they are used.
 */
#include "2d/LayerColor.h"
#include "event/EventDispatcher.h"
#include "event/EventListenerTouchOneByOne.h"
#include "event/Touch.h"
#include "platform/Application.h"
#include "platform/linux/CCDirectorCaller.h"
#include "platform/linux/CCEAGLView.h"
#include "platform/linux/GLViewImpl.h"
#include "platform/linux/TouchScript.h"
#include "scene/Director.h"
#include "scene/Scene.h"
#include "support/GLTestContext.h"
#include "support/PngFileReader.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::CCDirectorCaller;
using engine::Director;

// Launches like the game: a headless view (of `contentScale` pixels per point), an interval,
// the fixed-width design and a scene whose one-by-one listener records where the touches it
// gets are (design points, top left).
class FrameLoopApplication : public engine::Application {
public:
    explicit FrameLoopApplication(float interval, float contentScale = 1.0f)
        : _interval(interval), _contentScale(contentScale)
    {
    }

    bool applicationDidFinishLaunching() override
    {
        engine::CCEAGLView::Options options;
        // At this size the fixed-width scale is 128 / 640 = 0.2, and 228 / 0.2 = 1140 exactly, so
        // the design height is not rounded and touch positions can be compared directly.
        options.frame = engine::Size(128, 228);
        options.contentScaleFactor = _contentScale;
        auto* view = engine::GLViewImpl::createWithEAGLView(engine::CCEAGLView::viewWithFrame(options));
        if (!view) return false;
        Director* director = Director::getInstance();
        director->setOpenGLView(view);
        director->setAnimationInterval(_interval);
        view->setDesignResolutionSize(640, 1140, engine::ResolutionPolicy::FIXED_WIDTH);

        auto* listener = engine::EventListenerTouchOneByOne::create();
        // Both callbacks hold `this`, so touches may be dispatched only while the application
        // object is in scope.
        listener->onTouchBegan = [this](engine::Touch* touch, engine::Event*) {
            began.push_back(touch->getLocationInView());
            // Claims the touch. A one-by-one listener gets the later ended event only for a touch
            // it claimed.
            return true;
        };
        listener->onTouchEnded = [this](engine::Touch* touch, engine::Event*) {
            ended.push_back(touch->getLocationInView());
        };
        // A fixed priority ties the listener to no node, so it can be registered before the scene
        // exists.
        director->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
        scene = engine::Scene::create();
        director->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}

    std::vector<engine::Vec2> began;
    std::vector<engine::Vec2> ended;
    engine::Scene* scene = nullptr;

private:
    float _interval;
    float _contentScale;
};

class FrameLoopTest : public engine::test::GLTestFixture {
protected:
    // Also runs after an ASSERT has left a test early, so a failed test passes no director, frame
    // limit or picture path on to the next one.
    void TearDown() override
    {
        Director::destroyInstance();
        CCDirectorCaller::runSettings() = CCDirectorCaller::RunSettings();
    }
};

TEST_F(FrameLoopTest, runs_the_requested_frames_with_a_fixed_time_step)
{
    const struct {
        float interval;
        // The step the director must report in seconds. The second case expects two sixtieths for
        // an interval of 1/30, so neither a constant 1/60 nor measured wall-clock time would pass.
        float delta;
    } cases[] = {{1.0f / 60.0f, 1.0f / 60.0f}, {1.0f / 30.0f, 2.0f / 60.0f}};
    for (const auto& c : cases) {
        // The frame limit is what makes run() return here, as nothing in this test ends the
        // director.
        CCDirectorCaller::runSettings().frames = 6;
        FrameLoopApplication application(c.interval);
        EXPECT_EQ(application.run(), 0);
        EXPECT_EQ(CCDirectorCaller::lastRunResult().frames, 6u);
        Director* director = Director::getInstance();
        EXPECT_EQ(director->getTotalFrames(), 6u);
        EXPECT_NEAR(director->getDeltaTime(), c.delta, 1e-6f);
        // The next case needs a new director: it expects a total of 6 again, not a count carried
        // on from this run.
        Director::destroyInstance();
    }
}

TEST_F(FrameLoopTest, plays_a_touch_script_and_writes_the_last_frame)
{
    auto script = std::make_shared<engine::TouchScript>();
    std::string error;
    ASSERT_TRUE(engine::TouchScript::parse("1 began 320 500\n3 ended 100 200\n", *script, error));
    // The process id keeps test processes that run at the same time from writing the same file.
    const std::string path =
        ::testing::TempDir() + "frameloop-" + std::to_string(::getpid()) + ".png";
    CCDirectorCaller::RunSettings& settings = CCDirectorCaller::runSettings();
    // Four frames leave room for both script entries, the press at 1 and the release at 3.
    settings.frames = 4;
    settings.screenshotPath = path;
    settings.touches = script;

    FrameLoopApplication application(1.0f / 60.0f);
    application.run();

    // The design area is 640 × 1140 points; the script counts y from the bottom.
    ASSERT_EQ(application.began.size(), 1u);
    EXPECT_NEAR(application.began[0].x, 320.0f, 0.01f);
    // The script's 500 from the bottom is 1140 − 500 = 640 from the top; the release at 200
    // likewise becomes 940.
    EXPECT_NEAR(application.began[0].y, 640.0f, 0.01f);
    ASSERT_EQ(application.ended.size(), 1u);
    EXPECT_NEAR(application.ended[0].x, 100.0f, 0.01f);
    EXPECT_NEAR(application.ended[0].y, 940.0f, 0.01f);

    EXPECT_TRUE(CCDirectorCaller::lastRunResult().screenshotWritten);
    engine::test::PngPixels png;
    ASSERT_TRUE(engine::test::readPngFile(path, png));
    // The picture has the size of the surface in pixels, not of the 640 × 1140 design area.
    EXPECT_EQ(png.width, 128);
    EXPECT_EQ(png.height, 228);
    std::remove(path.c_str());
}

// Pictures asked of the same frame, under several names or as both a frame shot and the last
// frame's screenshot, are each written with that frame.
TEST_F(FrameLoopTest, writes_every_picture_asked_of_the_same_frame)
{
    const std::string prefix = ::testing::TempDir() + "frameloop-" + std::to_string(::getpid()) + "-";
    const std::string last = prefix + "last.png";
    const std::string shots[] = {prefix + "a.png", prefix + "b.png", prefix + "c.png", prefix + "d.png"};
    CCDirectorCaller::RunSettings& settings = CCDirectorCaller::runSettings();
    settings.frames = 3;
    settings.screenshotPath = last;
    // Two names for each of two frames: keeping a single path per frame would lose half of them,
    // and the count below would fall short of 4.
    settings.frameShots = {{1, shots[0]}, {1, shots[1]}, {2, shots[2]}, {2, shots[3]}};

    FrameLoopApplication application(1.0f / 60.0f);
    application.run();

    const CCDirectorCaller::RunResult& result = CCDirectorCaller::lastRunResult();
    EXPECT_TRUE(result.screenshotWritten);
    EXPECT_EQ(result.frameShotsWritten, settings.frameShots.size());
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(result.frameShotsMissing.empty()) << result.frameShotsMissing.front();
    for (const std::string& path : {last, shots[0], shots[1], shots[2], shots[3]}) {
        engine::test::PngPixels png;
        EXPECT_TRUE(engine::test::readPngFile(path, png)) << path;
        EXPECT_EQ(png.width, 128) << path;
        std::remove(path.c_str());
    }
}

// On a high-density screen the surface has more pixels than the window has points: a click, which
// the window reports in points, lands on what is drawn under it.
TEST_F(FrameLoopTest, on_a_high_density_surface_a_click_lands_on_what_is_drawn_under_it)
{
    for (const float scale : {1.0f, 1.5f, 2.0f}) {
        SCOPED_TRACE(scale);
        FrameLoopApplication application(1.0f / 60.0f, scale);
        // Launched without run(), so the test decides when the frame is drawn and when the click
        // comes.
        ASSERT_TRUE(application.applicationDidFinishLaunching());
        auto* view = static_cast<engine::GLViewImpl*>(Director::getInstance()->getOpenGLView());
        engine::CCEAGLView* platform = view->getPlatformView();
        ASSERT_NE(platform, nullptr);
        // The surface in pixels. A scale of 1.5 gives 192 × 342, and all three scales give whole
        // numbers, so the casts lose nothing.
        const int width = static_cast<int>(128 * scale);
        const int height = static_cast<int>(228 * scale);
        ASSERT_EQ(platform->surfaceSize(), engine::Size(float(width), float(height)));
        EXPECT_EQ(view->getContentScaleFactor(), scale);

        // A red square, design x 400..560 and y 200..360 from the bottom.
        auto* square = engine::LayerColor::create(engine::Color4B(255, 0, 0, 255), 160, 160);
        square->setPosition(400, 200);
        application.scene->addChild(square);
        // The square is only in the scene until a frame is drawn; the pixels must be read after
        // this.
        Director::getInstance()->mainLoop();

        const std::vector<std::uint8_t> pixels = engine::test::readPixels(0, 0, width, height);
        // The bounds start inside out, so if no red pixel is found `right` stays below `left` and
        // the check after the loop fails.
        int left = width, right = -1, bottom = height, top = -1;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const std::uint8_t* p = &pixels[std::size_t(y * width + x) * 4];
                if (p[0] < 200 || p[1] > 50 || p[2] > 50) continue;
                left = std::min(left, x);
                right = std::max(right, x);
                bottom = std::min(bottom, y);
                top = std::max(top, y);
            }
        }
        ASSERT_GE(right, left) << "the square is not drawn";
        // The square's middle pixel, in window points counted from the top.
        const float x = (float(left + right) / 2.0f + 0.5f) / scale;
        // GL rows count from the bottom, window points from the top. At scale 1.5 the square
        // covers rows 60 to 107, so its middle is 84 and y is (342 − 84) / 1.5 = 172. Five design
        // points per window point make that 860.
        const float y = (float(height) - (float(bottom + top) / 2.0f + 0.5f)) / scale;
        // The click enters where the window delivers its input, so the whole way from window
        // points to design points is tested.
        engine::GlfwWindow::Listener& window = *platform;
        window.onPointerDown(x, y);
        window.onPointerUp(x, y);

        // The touch is in the square's middle, within a pixel's width of design points.
        const float pixel = 640.0f / float(width);
        ASSERT_EQ(application.began.size(), 1u);
        EXPECT_NEAR(application.began[0].x, 480.0f, pixel);
        EXPECT_NEAR(application.began[0].y, 1140.0f - 280.0f, pixel);
        // The next scale needs a new view, and the old listener refers to an application that ends
        // with this pass.
        Director::destroyInstance();
    }
}

TEST_F(FrameLoopTest, stops_when_the_director_ends)
{
    // Far more frames than may run, so a loop that missed the end would show up as 50 and not as
    // 1.
    CCDirectorCaller::runSettings().frames = 50;
    FrameLoopApplication application(1.0f / 60.0f);
    ASSERT_TRUE(application.applicationDidFinishLaunching());
    Director::getInstance()->end();
    CCDirectorCaller::sharedDirectorCaller()->startMainLoop();
    const CCDirectorCaller::RunResult result = CCDirectorCaller::runLoop();
    EXPECT_EQ(result.frames, 1u);  // the frame that purged the director
}

}  // namespace
