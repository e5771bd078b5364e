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

TEST(SoakTool, bad_arguments_are_refused_with_the_program_name_and_status_2)
{
    const std::vector<std::vector<std::string>> cases = {
        {"--seconds", "0"},  {"--seconds", "ten"}, {"--kills", "-1"},       {"--max-rss-mb", "0"},
        {"--kills"},         {"--colour", "red"},  {"--game", "/no/game"}, {"stray"},
    };
    for (const std::vector<std::string>& arguments : cases) {
        SCOPED_TRACE(arguments.front());
        std::vector<std::string> command = {COPPER_SOAK};
        command.insert(command.end(), arguments.begin(), arguments.end());
        const ToolRun run = runTool(command);
        EXPECT_EQ(run.status, 2) << run.errors;
        EXPECT_EQ(run.errors.rfind("copper-soak: ", 0), 0u) << run.errors;
    }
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
