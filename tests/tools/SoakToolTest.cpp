// The soak program: its refusal of bad arguments, and its check of the player record a killed
// run left behind, which must tell a whole record from a damaged one without changing either.

#include "RecordCheck.h"

#include "shell/PlayerRecords.h"
#include "shell/User.h"
#include "storage/FileUtils.h"
#include "storage/UserDefault.h"
#include "support/ToolRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine::test {
namespace {

TEST(SoakTool, bad_arguments_are_refused_with_the_program_name_a_reason_and_status_2)
{
    const struct {
        std::vector<std::string> arguments;
        const char* reason;
    } cases[] = {
        {{"--seconds", "0"}, "--seconds needs a number"},
        {{"--seconds", "ten"}, "--seconds needs a number"},
        {{"--kills", "-1"}, "--kills needs a number"},
        {{"--max-rss-mb", "0"}, "--max-rss-mb needs a number"},
        // Counts, seeds and megabytes are whole: a fraction is refused, not cut short. The
        // missing game after it is the refusal an accepted fraction meets instead.
        {{"--kills", "2.5", "--game", "/no/game"}, "--kills needs a whole number from 0 to 10000, not \"2.5\""},
        {{"--seed", "7.9", "--game", "/no/game"}, "--seed needs a whole number from 0 to 4294967295, not \"7.9\""},
        {{"--max-rss-mb", "99.5", "--game", "/no/game"},
         "--max-rss-mb needs a whole number from 1 to 1048576, not \"99.5\""},
        {{"--kills"}, "--kills needs a value"},
        {{"--colour", "red"}, "unknown option \"--colour\""},
        {{"--colour"}, "unknown option \"--colour\""},
        {{"--seconds", "1", "--keep", "--colour"}, "unknown option \"--colour\""},
        {{"stray"}, "unknown argument \"stray\""},
        {{"--game", "/no/game"}, "no game binary at \"/no/game\""},
        // A folder passes an access check for execution, but cannot be started.
        {{"--seconds", "1", "--game", "/tmp"}, "no game binary at \"/tmp\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        std::vector<std::string> command = {COPPER_SOAK};
        command.insert(command.end(), c.arguments.begin(), c.arguments.end());
        const ToolRun run = runTool(command);
        EXPECT_EQ(run.status, 2) << run.errors;
        EXPECT_EQ(run.errors.rfind(std::string("copper-soak: ") + c.reason, 0), 0u) << run.errors;
    }
}

// The game ignores a relative XDG_DATA_HOME and falls back to the user's own record under HOME:
// a relative --work must still keep every run and every record check inside the work folder.
// One endurance run takes the whole time, so that the game reads and saves its record even on a
// loaded machine (a run ended before the record is read saves nothing).
TEST(SoakTool, a_relative_work_folder_never_reaches_the_users_own_record)
{
    const ScratchFolder folder;
    std::filesystem::create_directory(folder.path("home"));
    const ToolRun run = runTool({"/usr/bin/env", "-u", "XDG_DATA_HOME", "-u", "XDG_CACHE_HOME", "-C", folder.path(),
                                 "HOME=" + folder.path("home"), COPPER_SOAK, "--game", COPPER_LARK, "--seconds", "20",
                                 "--kills", "0", "--work", "soak-work", "--keep", "--max-rss-mb", "8192",
                                 "--max-growth-pct", "10000"});
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(filesUnder(folder.path("home")), std::vector<std::string>{}) << "the soak wrote under HOME";
    EXPECT_TRUE(std::filesystem::exists(folder.path("soak-work/data/copper-lark/UserDefault.settings")))
        << "the record of the runs is in the work folder";
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A player record saved by the game itself under a data folder of the test's own.
class SoakRecordCheck : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::setenv("XDG_DATA_HOME", folder.path("data").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", folder.path("cache").c_str(), 1);
        FileUtils::destroyInstance();
        UserDefault::destroyInstance();
        game::User* user = game::User::getInstance();
        user->resetToConstruction();
        game::clearLevelRecords();
        user->raiseLevel(7);
        user->lives = 3;
        user->setCoins(420);
        ASSERT_TRUE(user->save());
        store = UserDefault::getSettingsFilePath();
        UserDefault::destroyInstance();
    }
    void TearDown() override
    {
        UserDefault::destroyInstance();
        FileUtils::destroyInstance();
        game::User::getInstance()->resetToConstruction();
        ::unsetenv("XDG_DATA_HOME");
        ::unsetenv("XDG_CACHE_HOME");
    }

    soak::RecordCheck::Result check() const
    {
        return soak::RecordCheck::check(folder.path("data"), folder.path("check"));
    }

    ScratchFolder folder;
    std::string store;
};

TEST_F(SoakRecordCheck, a_saved_record_reads_back_whole_with_its_values)
{
    const soak::RecordCheck::Result result = check();
    EXPECT_TRUE(result.valid) << result.problem;
    EXPECT_TRUE(result.present);
    EXPECT_EQ(result.level, 7);
    EXPECT_EQ(result.lives, 3);
    EXPECT_EQ(result.coins, 420u);
}

TEST_F(SoakRecordCheck, no_record_yet_is_whole_and_absent)
{
    std::filesystem::remove_all(folder.path("data"));
    const soak::RecordCheck::Result result = check();
    EXPECT_TRUE(result.valid) << result.problem;
    EXPECT_FALSE(result.present);
}

TEST_F(SoakRecordCheck, a_cut_or_altered_store_is_damaged_and_left_as_it_was)
{
    const std::string saved = readFile(store);
    const std::size_t user = saved.find("string _user ");
    ASSERT_NE(user, std::string::npos);
    std::string altered = saved;
    for (std::size_t i = user + 20; i < user + 60; ++i) altered[i] = altered[i] == 'A' ? 'B' : 'A';
    const std::pair<const char*, std::string> cases[] = {
        {"cut inside the user record", saved.substr(0, user + 40)},
        {"the user record's text altered", altered},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        std::ofstream(store, std::ios::binary | std::ios::trunc) << bytes;
        const soak::RecordCheck::Result result = check();
        EXPECT_FALSE(result.valid);
        EXPECT_FALSE(result.problem.empty());
        EXPECT_EQ(readFile(store), bytes) << "the check reads a copy";
    }
}

}  // namespace
}  // namespace engine::test
