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
#include "screens/Dialog.h"
#include "screens/GameStartup.h"
#include "shell/GameDispatcher.h"
#include "shell/PlayerRecords.h"
#include "shell/User.h"
#include "storage/FileUtils.h"
#include "storage/StorageTestSupport.h"
#include "storage/UserDefault.h"
#include "storage/ContentKey.h"
#include "storage/ZipUtils.h"
#include "support/TestGLView.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace screenstest {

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
        game::registerGameReaders();
        // The enciphered sheets open as they do once the menu has set the key.
        engine::ZipUtils::setContentKey(engine::ContentKey::configured());
        director->getEventDispatcher()->setEnabled(true);
        game::getGameDispatcher()->setEnabled(false);  // as at launch, before a display scene
        engine::setLogListener([this](const std::string& line) { logLines.push_back(line); });
        scene = engine::Scene::create();
        director->runWithScene(scene);
        frame();
    }

    void TearDown() override
    {
        engine::setLogListener(nullptr);
        game::Dialog::resetAll();
        engine::Director::destroyInstance();
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        engine::FileUtils::destroyInstance();
        engine::UserDefault::destroyInstance();
        ::unsetenv("XDG_DATA_HOME");
        ::unsetenv("XDG_CACHE_HOME");
    }

    /// One frame of 1/60 s.
    void frame()
    {
        clock.advanceSeconds(1.0 / 60.0);
        director->mainLoop();
    }

    void run(double seconds)
    {
        for (double t = 0; t < seconds; t += 1.0 / 60.0) frame();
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
    std::vector<std::string> logLines;
};

}  // namespace screenstest
