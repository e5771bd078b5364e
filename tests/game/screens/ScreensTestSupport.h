#pragma once

// Screens tests: a director drawing into the headless test surface at the game's design
// resolution (640 x 1140, fixed width, one view pixel per ten points), the built resource set
// on the game's search paths, the game's readers registered, frames on a manual clock, and
// taps delivered through the view as a player's would be, and a settings store of its own.

#include "base/AutoreleasePool.h"
#include "base/PoolManager.h"
#include "base/Clock.h"
#include "base/Log.h"
#include "event/EventDispatcher.h"
#include "platform/linux/ProgramOptions.h"
#include "platform/linux/TouchScript.h"
#include "scene/Director.h"
#include "scene/Scene.h"
#include "scene/Scheduler.h"
#include "screens/Dialog.h"
#include "screens/GameStartup.h"
#include "shell/GameDispatcher.h"
#include "shell/Localization.h"
#include "shell/PlayerRecords.h"
#include "shell/User.h"
#include "storage/FileUtils.h"
#include "storage/StorageTestSupport.h"
#include "storage/UserDefault.h"
#include "storage/ContentKey.h"
#include "storage/ZipUtils.h"
#include "support/TestGLView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

namespace screenstest {

/// The lines of a text as written: one more than its line breaks.
inline int writtenLineCount(const std::string& text)
{
    return 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

class ScreensTest : public ::testing::Test {
protected:
    static constexpr int kViewWidth = 64;
    static constexpr int kViewHeight = 114;

    void SetUp() override
    {
        // A settings store of the test's own, and a fresh player record.
        ::setenv("XDG_DATA_HOME", (storeFolder / "data").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (storeFolder / "cache").c_str(), 1);
        engine::UserDefault::destroyInstance();
        game::User::getInstance()->resetToConstruction();
        game::clearLevelRecords();
        director = engine::test::ensureDirectorWithView(kViewWidth, kViewHeight, 640, 1140,
                                                        engine::ResolutionPolicy::FIXED_WIDTH);
        ASSERT_NE(director, nullptr);
        engine::ProgramOptions::current().resourceDirectory = COPPER_BUILT_RESOURCES;
        engine::FileUtils::destroyInstance();
        game::setGameSearchPaths();
        // The strings are read from the built set, even when a test before this one in the
        // process asked for a string without it (the document is read once and kept).
        game::resetLocalizedStrings();
        game::registerGameReaders();
        // The enciphered sheets open as they do once the menu has set the key.
        engine::ZipUtils::setContentKey(engine::ContentKey::configured());
        director->getEventDispatcher()->setEnabled(true);
        game::getGameDispatcher()->setEnabled(false);  // as at launch, before a display scene
        engine::setLogListener([this](const std::string& line) { logLines.push_back(line); });
        scene = engine::Scene::create();
        if (director->getRunningScene() != nullptr) {
            director->replaceScene(scene);  // a director kept from the test before
        } else {
            director->runWithScene(scene);
        }
        frame();
    }

    void TearDown() override
    {
        engine::setLogListener(nullptr);
        game::Dialog::resetAll();
        if (keepDirector) {
            // The director switches scenes as it draws: the test's scene leaves the stage now.
            director->replaceScene(engine::Scene::create());
            frame(true);
        } else {
            engine::Director::destroyInstance();
        }
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        engine::FileUtils::destroyInstance();
        engine::UserDefault::destroyInstance();
        ::unsetenv("XDG_DATA_HOME");
        ::unsetenv("XDG_CACHE_HOME");
    }

    /// One frame of `frameSeconds` (1/60 s unless a test takes longer steps); without
    /// `drawFrames` only the game's step (the scheduler and the autorelease pool), undrawn.
    void frame() { frame(drawFrames); }

    /// One frame, drawn or not whatever `drawFrames` says.
    void frame(bool drawn)
    {
        clock.advanceSeconds(frameSeconds);
        if (drawn) {
            director->mainLoop();
            return;
        }
        director->getScheduler()->update(static_cast<float>(frameSeconds));
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }

    void run(double seconds)
    {
        for (double t = 0; t < seconds; t += frameSeconds) frame();
    }

    /// A tap at a point in design coordinates (origin bottom left), one frame down, one up.
    void tap(float x, float y)
    {
        engine::TouchScript script;
        std::string error;
        const std::string text = "0 began " + std::to_string(x) + " " + std::to_string(y) + "\n1 ended " +
                                 std::to_string(x) + " " + std::to_string(y) + "\n";
        ASSERT_TRUE(engine::TouchScript::parse(text, script, error)) << error;
        for (std::uint64_t f = 0; f < 2; ++f) {
            script.deliver(f, *director->getOpenGLView());
            frame();
        }
    }

    /// The box a node's content covers, in world (design) coordinates.
    static engine::Rect worldBox(const engine::Node* node)
    {
        const engine::Size size = node->getContentSize();
        const engine::Vec2 a = node->convertToWorldSpace(engine::Vec2::ZERO);
        const engine::Vec2 b = node->convertToWorldSpace(engine::Vec2(size.width, size.height));
        return engine::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
    }

    /// The centre of a node's content box, in world (design) coordinates.
    static engine::Vec2 centreOf(const engine::Node* node)
    {
        const engine::Size size = node->getContentSize();
        return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    }

    /// A tap on the centre of `node`, as `tap` delivers it.
    void tapCentreOf(const engine::Node* node)
    {
        ASSERT_NE(node, nullptr);
        const engine::Vec2 at = centreOf(node);
        tap(at.x, at.y);
    }

    /// A tap on the centre of `node` through the view (down and up), then a frame.
    void tapNode(const engine::Node* node) { tapNodesInOneFrame({node}); }

    /// Taps on the centres of `nodes` in turn through the view, all before the next frame (as a
    /// slow frame delivers them), then a frame.
    void tapNodesInOneFrame(const std::vector<const engine::Node*>& nodes)
    {
        const float viewScale = static_cast<float>(kViewWidth) / 640.0f;
        std::intptr_t id = 5;
        for (const engine::Node* node : nodes) {
            ASSERT_NE(node, nullptr);
            const engine::Vec2 at = centreOf(node);
            const float xs[] = {at.x * viewScale};
            const float ys[] = {(1140.0f - at.y) * viewScale};  // the view counts from the top
            director->getOpenGLView()->handleTouchesBegin(1, &id, xs, ys);
            director->getOpenGLView()->handleTouchesEnd(1, &id, xs, ys);
            ++id;
        }
        frame();
    }

    /// A swipe through the view from one point to another: down, moved, up, a frame each.
    void swipe(engine::Vec2 from, engine::Vec2 to)
    {
        engine::TouchScript script;
        std::string error;
        const auto point = [](engine::Vec2 p) { return std::to_string(p.x) + " " + std::to_string(p.y); };
        const std::string text =
            "0 began " + point(from) + "\n1 moved " + point(to) + "\n2 ended " + point(to) + "\n";
        ASSERT_TRUE(engine::TouchScript::parse(text, script, error)) << error;
        for (std::uint64_t f = 0; f < 3; ++f) {
            script.deliver(f, *director->getOpenGLView());
            frame();
        }
    }

    /// The number of log lines that mention `text`.
    int linesMentioning(const std::string& text) const
    {
        int count = 0;
        for (const std::string& line : logLines) count += line.find(text) != std::string::npos ? 1 : 0;
        return count;
    }

    engine::storagetest::TemporaryDirectory storeFolder;
    engine::ManualClock clock{std::chrono::steady_clock::now(), std::chrono::system_clock::now()};
    engine::ScopedClock installedClock{clock};
    engine::Director* director = nullptr;
    engine::Scene* scene = nullptr;
    double frameSeconds = 1.0 / 60.0;
    bool drawFrames = true;
    /// Whether the director outlives the test, with its texture, sprite-frame and font caches and
    /// its programs, as the game's own director does from one level to the next: the next test's
    /// screens are built on them. Only the test's scene is taken off the stage.
    bool keepDirector = false;
    std::vector<std::string> logLines;
};

}  // namespace screenstest
