/*
 * Checks how an application finds the user's language, launches, runs and saves its settings, and
 * how the director caller turns a time interval into display refreshes. A delegate with a preset
 * launch answer stands in for a game. The director caller, the file utilities and the user
 * defaults are shared instances, so tests that create one destroy it again; one left over would
 * change what the next test starts from.
 */
#include "platform/Application.h"
#include "platform/linux/CCDirectorCaller.h"
#include "platform/linux/CCEAGLView.h"
#include "platform/linux/GlfwWindow.h"
#include "scene/Director.h"
#include "storage/FileUtils.h"
#include "storage/SettingsFile.h"
#include "storage/UserDefault.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using engine::Application;
using engine::CCDirectorCaller;
using engine::LanguageType;

// An application whose launch answers as told and counts its calls.
class ApplicationTestDelegate : public Application {
public:
    explicit ApplicationTestDelegate(bool launches) : _launches(launches) {}
    bool applicationDidFinishLaunching() override
    {
        ++launchCalls;
        return _launches;
    }
    // Left empty, so the settings written in the background test cannot come from here.
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
    int launchCalls = 0;

private:
    bool _launches;
};

TEST(Application, maps_language_codes_to_their_numbers)
{
    const struct {
        const char* code;
        LanguageType language;
    } cases[] = {
        {"zh", LanguageType::CHINESE}, {"en", LanguageType::ENGLISH},
        {"ja", LanguageType::JAPANESE}, {"nb", LanguageType::NORWEGIAN},
        {"bg", LanguageType::BULGARIAN}, {"sv", LanguageType::ENGLISH},
        {"", LanguageType::ENGLISH},     {"zho", LanguageType::ENGLISH},
    };
    for (const auto& c : cases) EXPECT_EQ(Application::languageFromCode(c.code), c.language) << c.code;
    // Pins the numbers themselves: an enumerator inserted before these would shift them.
    EXPECT_EQ(static_cast<int>(LanguageType::JAPANESE), 9);
    EXPECT_EQ(static_cast<int>(LanguageType::BULGARIAN), 18);
}

TEST(Application, takes_the_language_part_of_a_locale_name)
{
    const struct {
        const char* locale;
        const char* code;
    } cases[] = {
        {"pt_BR.UTF-8", "pt"}, {"de_DE@euro", "de"}, {"JA_JP", "ja"}, {"zh-Hans", "zh"},
        {"fil_PH", "fil"},     {"C", "en"},          {"C.UTF-8", "en"}, {"POSIX", "en"},
        {"", "en"},
    };
    for (const auto& c : cases) {
        // "JA_JP" is cut at the underscore and lowered to "ja". Three letters pass unchanged, as
        // "fil" does, while "C", "POSIX" and an empty name give English.
        EXPECT_EQ(Application::languageCodeFromLocale(c.locale), c.code) << c.locale;
    }
}

TEST(Application, reads_the_language_from_the_environment_in_priority_order)
{
    engine::test::ScopedEnvironment environment;
    ApplicationTestDelegate application(false);
    // Set from the weakest to the strongest, so that taking one away uncovers the next below it.
    environment.set("LANG", "zh_CN.UTF-8");
    environment.set("LC_MESSAGES", "fr_FR.UTF-8");
    environment.set("LC_ALL", "ru_RU.UTF-8");
    // A colon-separated list, of which the first entry counts.
    environment.set("LANGUAGE", "ja:en");
    EXPECT_EQ(application.getCurrentLanguage(), LanguageType::JAPANESE);
    EXPECT_STREQ(application.getCurrentLanguageCode(), "ja");
    environment.unset("LANGUAGE");
    EXPECT_EQ(application.getCurrentLanguage(), LanguageType::RUSSIAN);
    // Set but empty counts as not set, so LC_MESSAGES decides.
    environment.set("LC_ALL", "");
    EXPECT_EQ(application.getCurrentLanguage(), LanguageType::FRENCH);
    environment.unset("LC_MESSAGES");
    EXPECT_EQ(application.getCurrentLanguage(), LanguageType::CHINESE);
    environment.unset("LANG");
    environment.unset("LC_ALL");
    EXPECT_EQ(application.getCurrentLanguage(), LanguageType::ENGLISH);
    EXPECT_STREQ(application.getCurrentLanguageCode(), "en");
}

TEST(Application, records_the_one_instance_and_reports_a_phone)
{
    EXPECT_EQ(Application::getInstance(), nullptr);
    {
        ApplicationTestDelegate application(false);
        EXPECT_EQ(Application::getInstance(), &application);
        EXPECT_EQ(application.getTargetPlatform(), Application::Platform::PHONE);
        EXPECT_EQ(static_cast<int>(application.getTargetPlatform()), 4);
    }
    // The destructor has cleared the record, so no dangling pointer is left.
    EXPECT_EQ(Application::getInstance(), nullptr);
}

TEST(Application, run_returns_zero_without_starting_frames_when_launching_fails)
{
    ApplicationTestDelegate application(false);
    EXPECT_EQ(application.run(), 0);
    EXPECT_EQ(application.launchCalls, 1);
    EXPECT_FALSE(CCDirectorCaller::sharedDirectorCaller()->isRunning());
    CCDirectorCaller::destroy();
}

// Settings written during a test land in a data directory of its own.
class ApplicationSettingsFlush : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = ::testing::TempDir() + "application-settings-XXXXXX";
        // mkdtemp replaces the X's in place, so it needs the string's own writable buffer, and the
        // path is right only after the call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        _directory = pattern;
        environment.set("XDG_DATA_HOME", _directory);
        // Must come after the variable is set: the next file utilities are then built under the
        // new data directory.
        engine::FileUtils::destroyInstance();
        // Held only in memory so far; the tests first see -1 on disk.
        engine::UserDefault::getInstance()->setIntegerForKey("level", 3);
    }
    void TearDown() override
    {
        // The settings object goes before its file, and the file before the directory. Asking for
        // the path may bring the file utilities back, so they are destroyed last. The environment
        // member is still in force, as members are destroyed after TearDown.
        engine::UserDefault::destroyInstance();
        std::remove(engine::UserDefault::getSettingsFilePath().c_str());
        engine::FileUtils::getInstance()->removeDirectory(_directory + "/");
        engine::FileUtils::destroyInstance();
    }

    // The level stored in the settings file on disk, or -1 when the file holds none.
    static int levelOnDisk()
    {
        // A missing file reads as empty text, which ends in -1 either way: parsing fails or no
        // level is found.
        std::ifstream file(engine::UserDefault::getSettingsFilePath(), std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(file),
                               std::istreambuf_iterator<char>()};
        engine::SettingsMap settings;
        std::string error;
        if (!engine::SettingsFile::parse(text.data(), text.size(), settings, error)) return -1;
        const auto level = settings.find("level");
        return level == settings.end() ? -1 : std::get<int>(level->second);
    }

    engine::test::ScopedEnvironment environment;

private:
    std::string _directory;
};

TEST_F(ApplicationSettingsFlush, going_to_the_background_writes_the_settings)
{
    ApplicationTestDelegate application(true);
    engine::CCEAGLView::Options options;
    options.frame = engine::Size(16, 16);
    auto view = engine::CCEAGLView::viewWithFrame(options);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(levelOnDisk(), -1);
    // Calls the window's callback directly, so no desktop has to iconify anything.
    static_cast<engine::GlfwWindow::Listener&>(*view).onIconified(true);
    EXPECT_EQ(levelOnDisk(), 3);
}

TEST_F(ApplicationSettingsFlush, the_end_of_the_run_writes_the_settings)
{
    ApplicationTestDelegate application(true);
    EXPECT_EQ(levelOnDisk(), -1);
    EXPECT_EQ(application.run(), 0);  // no view: the frame loop ends at once
    EXPECT_EQ(levelOnDisk(), 3);
    CCDirectorCaller::destroy();
    engine::Director::destroyInstance();
}

TEST(DirectorCaller, turns_an_animation_interval_into_display_refreshes_per_frame)
{
    const struct {
        double seconds;
        int refreshes;
    } cases[] = {
        {1.0f / 60.0f, 1}, {0.25, 15}, {1.0f / 30.0f, 2}, {1.0, 60}, {0.001, 0},
    };
    // Seconds times 60: 0.25 gives 15, and 0.001 gives 0.06, which becomes 0. The float 1/60 lies
    // slightly above the true value, so its product does not fall below 1.
    for (const auto& c : cases) {
        EXPECT_EQ(CCDirectorCaller::intervalForSeconds(c.seconds), c.refreshes) << c.seconds;
    }
}

TEST(DirectorCaller, a_new_interval_restarts_the_frames)
{
    CCDirectorCaller* caller = CCDirectorCaller::sharedDirectorCaller();
    EXPECT_EQ(caller->getInterval(), 0);
    EXPECT_FALSE(caller->isRunning());
    // Setting an interval also starts the frames; no separate start call is made.
    caller->setAnimationInterval(0.25);
    EXPECT_EQ(caller->getInterval(), 15);
    EXPECT_TRUE(caller->isRunning());
    caller->stopMainLoop();
    EXPECT_FALSE(caller->isRunning());
    CCDirectorCaller::destroy();
    // The caller made here is a new one, back at interval 0, and needs its own destroy.
    EXPECT_EQ(CCDirectorCaller::sharedDirectorCaller()->getInterval(), 0);
    CCDirectorCaller::destroy();
}

}  // namespace
