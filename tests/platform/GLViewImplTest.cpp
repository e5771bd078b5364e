/*
 * Checks the Linux view from its creation to its output: the choice of formats and surface, the
 * refusal of bad options, input and life-cycle events, and screenshots. Most tests build a
 * headless CCEAGLView and use it directly, with a recording view attached where touches are to be
 * observed, while others go through GLViewImpl, which wraps such a view. Formats and program
 * options are shared by the whole process, so tests that change the options or context attributes
 * put them back.
 */
#include "base/NotificationCenter.h"
#include "platform/Application.h"
#include "platform/ApplicationProtocol.h"
#include "platform/linux/CCEAGLView.h"
#include "platform/linux/CCES2Renderer.h"
#include "platform/linux/GLViewImpl.h"
#include "platform/linux/ProgramOptions.h"
#include "support/GLTestContext.h"
#include "support/PngFileReader.h"
#include "support/RecordingGLView.h"
#include "support/ScopedEnvironment.h"

#include <GLES2/gl2.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <memory>
#include <string>

namespace {

using engine::CCEAGLView;
using engine::GLViewImpl;

// Gives the caller sole ownership, or null when the options are refused, as with a side of zero.
// Handing the result straight to createWithEAGLView passes the ownership on.
std::unique_ptr<CCEAGLView> glViewImplHeadlessView(float width, float height)
{
    CCEAGLView::Options options;
    options.frame = engine::Size(width, height);
    options.headless = true;
    return CCEAGLView::viewWithFrame(options);
}

// The steps must run in this order, because attributes that match no known format leave the
// earlier result in place. The second and fourth steps have the same attributes, yet the second
// expects RGBA8, left by the first, and the fourth RGB565, left by the third.
TEST(GLViewImplAttrs, converts_context_attributes_to_formats_and_keeps_others)
{
    // The attributes are static and later views may read them, so they are restored at the end.
    // The checks in between are EXPECTs, which do not leave the test before that happens.
    const engine::GLContextAttrs saved = engine::GLView::getGLContextAttrs();
    const struct {
        engine::GLContextAttrs attrs;
        const char* pixelFormat;
        std::uint32_t depthFormat;
    } steps[] = {
        {{8, 8, 8, 8, 24, 8}, engine::kEAGLColorFormatRGBA8, engine::kDepthFormat24Stencil8},
        {{8, 8, 8, 0, 16, 0}, engine::kEAGLColorFormatRGBA8, engine::kDepthFormat24Stencil8},
        {{5, 6, 5, 0, 0, 0}, engine::kEAGLColorFormatRGB565, engine::kDepthFormatNone},
        {{8, 8, 8, 0, 16, 0}, engine::kEAGLColorFormatRGB565, engine::kDepthFormatNone},
        {{8, 8, 8, 8, 24, 8}, engine::kEAGLColorFormatRGBA8, engine::kDepthFormat24Stencil8},
    };
    for (const auto& step : steps) {
        engine::GLView::setGLContextAttrs(step.attrs);
        // Setting attributes does not change the formats by itself; this call derives them.
        GLViewImpl::convertAttrs();
        EXPECT_EQ(GLViewImpl::getPixelFormat(), step.pixelFormat);
        EXPECT_EQ(GLViewImpl::getDepthFormat(), step.depthFormat);
    }
    engine::GLView::setGLContextAttrs(saved);
}

TEST(GLViewImplAttrs, names_the_gl_colour_format_of_each_pixel_format)
{
    EXPECT_EQ(CCEAGLView::convertPixelFormat(engine::kEAGLColorFormatRGB565), 0x8D62u);
    EXPECT_EQ(CCEAGLView::convertPixelFormat(engine::kEAGLColorFormatRGBA8), 0x8058u);
}

class GLViewImplTest : public engine::test::GLTestFixture {};

TEST_F(GLViewImplTest, wraps_a_headless_view_and_takes_its_pixel_size)
{
    GLViewImpl* view = GLViewImpl::createWithEAGLView(glViewImplHeadlessView(64, 48));
    ASSERT_NE(view, nullptr);
    // Holds the view for the length of the test, independent of any pool; the release below
    // balances it.
    view->retain();
    EXPECT_EQ(view->getFrameSize(), engine::Size(64, 48));
    EXPECT_EQ(view->getDesignResolutionSize(), engine::Size(64, 48));
    EXPECT_TRUE(view->isOpenGLReady());
    EXPECT_EQ(view->getContentScaleFactor(), 1.0f);
    EXPECT_FALSE(view->isRetinaDisplay());
    EXPECT_FALSE(view->windowShouldClose());
    ASSERT_NE(view->getPlatformView(), nullptr);
    EXPECT_EQ(view->getEAGLView(), view->getPlatformView());
    EXPECT_TRUE(view->getPlatformView()->isHeadless());
    // A result of 0 means that the description starts with this text, not merely that it contains
    // it.
    EXPECT_EQ(view->getPlatformView()->renderer()->description().find("<CCES2Renderer = "), 0u);
    EXPECT_NE(view->getPlatformView()->renderer()->description().find("| size = 64x48>"),
              std::string::npos);

    // Setting the content scale also replaces both axis scales, which is why the size checks come
    // before it.
    EXPECT_TRUE(view->setContentScaleFactor(2.0f));
    EXPECT_EQ(view->getScaleX(), 2.0f);
    EXPECT_EQ(view->getScaleY(), 2.0f);
    view->release();
    // A failed platform view can be passed on unchecked: null in gives null out.
    EXPECT_EQ(GLViewImpl::createWithEAGLView(nullptr), nullptr);
}

TEST_F(GLViewImplTest, create_makes_the_surface_the_program_options_ask_for)
{
    engine::ProgramOptions& options = engine::ProgramOptions::current();
    const engine::ProgramOptions saved = options;
    options.displayMode = engine::ProgramOptions::DisplayMode::HEADLESS;
    options.width = 72;
    options.height = 128;
    GLViewImpl* view = GLViewImpl::create("CopperLarkTale");
    // Restored before the first ASSERT, which would leave the test at once and keep the changed
    // options for the tests after it.
    options = saved;
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getFrameSize(), engine::Size(72, 128));
    EXPECT_TRUE(view->getPlatformView()->isHeadless());
    EXPECT_TRUE(view->getPlatformView()->isMultipleTouchEnabled());
    // The name given to create() does not become the view's name.
    EXPECT_TRUE(view->getViewName().empty());
}

TEST_F(GLViewImplTest, falls_back_to_offscreen_only_when_the_display_was_not_asked_for)
{
    engine::test::ScopedEnvironment environment;
    environment.set("DISPLAY", ":9871");  // named, but nothing listens there
    // Without this, a running Wayland session could supply a real window and neither case would
    // meet a missing display.
    environment.unset("WAYLAND_DISPLAY");
    engine::ProgramOptions& options = engine::ProgramOptions::current();
    const engine::ProgramOptions saved = options;
    options.width = 40;
    options.height = 30;

    // With the display left open, failing to reach one yields an offscreen surface of the
    // requested 40 × 30. Asking for a window outright yields null instead, so the caller learns
    // that there is none.
    options.displayMode = engine::ProgramOptions::DisplayMode::AUTOMATIC;
    GLViewImpl* automatic = GLViewImpl::create("CopperLarkTale");
    options.displayMode = engine::ProgramOptions::DisplayMode::WINDOWED;
    GLViewImpl* windowed = GLViewImpl::create("CopperLarkTale");
    options = saved;

    ASSERT_NE(automatic, nullptr);
    EXPECT_TRUE(automatic->getPlatformView()->isHeadless());
    EXPECT_EQ(automatic->getFrameSize(), engine::Size(40, 30));
    EXPECT_EQ(windowed, nullptr);
}

TEST_F(GLViewImplTest, a_headless_surface_has_depth_and_stencil_whatever_the_formats)
{
    auto view = glViewImplHeadlessView(32, 32);  // RGB565 and no depth asked for
    ASSERT_NE(view, nullptr);
    // The bit counts are read from the current context, so this has to succeed first. The zeros
    // they start from make a query that writes nothing fail the test.
    ASSERT_TRUE(view->makeContextCurrent());
    GLint stencilBits = 0;
    GLint depthBits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    EXPECT_EQ(stencilBits, 8);
    EXPECT_EQ(depthBits, 24);
    EXPECT_EQ(view->surfaceSize(), engine::Size(32, 32));
}

TEST_F(GLViewImplTest, refuses_an_empty_frame_and_a_content_scale_that_is_not_a_positive_number)
{
    EXPECT_EQ(glViewImplHeadlessView(0, 100), nullptr);
    // The last two values need a check of their own: NaN compares false with everything, so a test
    // for `scale <= 0` lets it through, and infinity is greater than zero.
    for (const float scale : {0.0f, -2.0f, std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::infinity()}) {
        CCEAGLView::Options options;
        options.frame = engine::Size(64, 64);
        options.contentScaleFactor = scale;
        EXPECT_EQ(CCEAGLView::viewWithFrame(options), nullptr) << scale;
    }
}

TEST_F(GLViewImplTest, hands_touches_to_its_gl_view_at_most_ten_per_call)
{
    auto view = glViewImplHeadlessView(64, 64);
    ASSERT_NE(view, nullptr);
    engine::test::RecordingGLView target(64, 64);
    view->setGLView(&target);

    std::vector<CCEAGLView::PlatformTouch> touches;
    for (std::intptr_t id = 1; id <= 12; ++id) {
        // Touch n lies at x = 10 + n, so the twelve run from 11 to 22 and each can be told apart
        // by its position.
        touches.push_back({id, engine::Vec2(10.0f + float(id), 20.0f)});
    }
    view->touchesBegan(touches);
    ASSERT_EQ(target.events.size(), 1u);
    // The last two of the twelve are dropped, not sent in a second event.
    ASSERT_EQ(target.events[0].touches.size(), 10u);
    EXPECT_EQ(target.events[0].touches[0].point, engine::Vec2(11.0f, 20.0f));

    view->setMultipleTouchEnabled(false);
    view->touchesEnded(touches);
    ASSERT_EQ(target.events.size(), 2u);
    // With multiple touch off the limit falls from ten to one, for ended touches as well.
    EXPECT_EQ(target.events[1].touches.size(), 1u);
    EXPECT_EQ(target.events[1].code, engine::EventTouch::EventCode::ENDED);
}

// Counts the life-cycle notifications the platform sends.
class GLViewImplTestApplication : public engine::Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { ++backgroundCalls; }
    void applicationWillEnterForeground() override { ++foregroundCalls; }
    int backgroundCalls = 0;
    int foregroundCalls = 0;
};

// Records the application notifications, and where the application's own calls fell among them.
class LifeCycleRecorder : public engine::Ref {
public:
    // The centre is given `this` as a plain pointer, so the destructor has to take the
    // registration out again before the object is gone.
    explicit LifeCycleRecorder(const GLViewImplTestApplication& application) : _application(application)
    {
        auto* centre = engine::__NotificationCenter::getInstance();
        centre->addObserver(this, engine::callFuncOSelector(&LifeCycleRecorder::onResign),
                            engine::ApplicationProtocol::kWillResignActiveNotification, nullptr);
        centre->addObserver(this, engine::callFuncOSelector(&LifeCycleRecorder::onActive),
                            engine::ApplicationProtocol::kDidBecomeActiveNotification, nullptr);
    }
    ~LifeCycleRecorder() override { engine::__NotificationCenter::getInstance()->removeAllObservers(this); }

    // Writes down the application's counter at the moment of the notification. "after 0" means its
    // background handler had not run yet.
    void onResign(engine::Ref*) { order += "resign(after " + std::to_string(_application.backgroundCalls) + ") "; }
    void onActive(engine::Ref*) { order += "active(after " + std::to_string(_application.foregroundCalls) + ") "; }
    std::string order;

private:
    // Only a reference, so the application must be declared before the recorder and thus outlive
    // it.
    const GLViewImplTestApplication& _application;
};

TEST_F(GLViewImplTest, turns_window_input_into_one_touch_and_life_cycle_notifications)
{
    auto view = glViewImplHeadlessView(64, 64);
    ASSERT_NE(view, nullptr);
    engine::test::RecordingGLView target(64, 64);
    view->setGLView(&target);
    // The handlers are called through the listener interface, just as the window would call them.
    engine::GlfwWindow::Listener& window = *view;

    window.onPointerDown(5, 6);
    window.onPointerMoved(7, 8);
    window.onPointerUp(9, 10);
    ASSERT_EQ(target.events.size(), 3u);
    const engine::EventTouch::EventCode codes[] = {engine::EventTouch::EventCode::BEGAN,
                                                   engine::EventTouch::EventCode::MOVED,
                                                   engine::EventTouch::EventCode::ENDED};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(target.events[i].code, codes[i]);
        ASSERT_EQ(target.events[i].touches.size(), 1u);
        // Down, move and up must carry the same touch id, or the receiver could not tell that they
        // belong to one touch.
        EXPECT_EQ(target.events[i].touches[0].touch, target.events[0].touches[0].touch);
    }
    EXPECT_EQ(target.events[2].touches[0].point, engine::Vec2(9, 10));
    // A press the window loses with the focus ends as a cancelled touch, not as a tap.
    window.onPointerDown(5, 6);
    window.onPointerCancelled(5, 6);
    ASSERT_EQ(target.events.size(), 5u);
    EXPECT_EQ(target.events[4].code, engine::EventTouch::EventCode::CANCELLED);

    window.onIconified(true);  // no application yet: nothing to tell
    // Constructing an application is enough for the platform to find it; the same call now has
    // someone to tell.
    GLViewImplTestApplication application;
    LifeCycleRecorder recorder(application);
    window.onIconified(true);
    window.onIconified(false);
    EXPECT_EQ(application.backgroundCalls, 1);
    EXPECT_EQ(application.foregroundCalls, 1);
    // Services hear of the resign before the application's handler, and of the return after it.
    EXPECT_EQ(recorder.order, "resign(after 0) active(after 1) ");
}

TEST_F(GLViewImplTest, writes_a_requested_screenshot_when_the_frame_is_presented)
{
    auto view = glViewImplHeadlessView(40, 30);
    ASSERT_NE(view, nullptr);
    // glClear draws into the current context, so without this the green would not reach this
    // view's surface.
    ASSERT_TRUE(view->makeContextCurrent());
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);

    const std::string path =
        ::testing::TempDir() + "glviewimpl-" + std::to_string(::getpid()) + ".png";
    // Only notes the path. The file is written by swapBuffers, when the frame is complete, so
    // drawing may still follow the request.
    view->requestScreenshot(path);
    EXPECT_TRUE(view->isScreenshotPending());
    view->swapBuffers();
    EXPECT_FALSE(view->isScreenshotPending());
    EXPECT_TRUE(view->lastScreenshotSucceeded());

    engine::test::PngPixels png;
    ASSERT_TRUE(engine::test::readPngFile(path, png));
    EXPECT_EQ(png.width, 40);
    EXPECT_EQ(png.height, 30);
    // The last column and row of a 40 × 30 picture, which shows that the image is filled right to
    // its far corner.
    EXPECT_EQ(png.pixel(39, 29), (engine::test::Rgba{0, 255, 0, 255}));
    std::remove(path.c_str());
}

}  // namespace
