/*
 * Checks command-line parsing from argument list to ParseResult, which carries the options or an
 * error text. The helper supplies the program name, so the tests list only real arguments. Parsing
 * also consults the file system for some paths, which is why existing directories and device files
 * appear among the values.
 */
#include "platform/linux/ProgramOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::ProgramOptions;

ProgramOptions::ParseResult programOptionsParse(std::vector<const char*> arguments)
{
    // Fills the argv[0] position, which the parser does not treat as an option. The list has no
    // closing null pointer as a real argv would, so the parser has to go by the count.
    arguments.insert(arguments.begin(), "copper-lark");
    return ProgramOptions::parse(static_cast<int>(arguments.size()), arguments.data());
}

TEST(ProgramOptions, defaults_to_an_automatic_portrait_run_without_limits)
{
    const auto result = programOptionsParse({});
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.options.displayMode, ProgramOptions::DisplayMode::AUTOMATIC);
    // Zero stands for no limit; it cannot be requested explicitly, since "--frames 0" is rejected
    // below.
    EXPECT_EQ(result.options.frames, 0);
    EXPECT_TRUE(result.options.screenshotPath.empty());
    EXPECT_LT(result.options.width, result.options.height);
    EXPECT_LE(result.options.height, 900);  // fits a laptop screen
    EXPECT_FALSE(result.options.showHelp);
}

TEST(ProgramOptions, reads_every_option_in_both_spellings)
{
    // The resource directory must exist when the arguments are parsed, so a real one is used. No
    // play.txt is created here, however.
    const std::string resources = ::testing::TempDir();
    // Kept in a named string because the argument list holds bare pointers, which must stay valid
    // through the parse.
    const std::string resourcesJoined = "--resources=" + resources;
    const auto spaced = programOptionsParse({"--headless", "--frames", "12", "--screenshot",
                                             "out.png", "--size", "300x500", "--resources",
                                             resources.c_str(), "--touches", "play.txt"});
    const auto joined = programOptionsParse({"--headless", "--frames=12", "--screenshot=out.png",
                                             "--size=300x500", resourcesJoined.c_str(),
                                             "--touches=play.txt"});
    for (const auto* result : {&spaced, &joined}) {
        ASSERT_TRUE(result->ok()) << result->error;
        const ProgramOptions& o = result->options;
        EXPECT_EQ(o.displayMode, ProgramOptions::DisplayMode::HEADLESS);
        EXPECT_TRUE(o.isHeadless());
        EXPECT_EQ(o.frames, 12);
        EXPECT_EQ(o.screenshotPath, "out.png");
        EXPECT_EQ(o.width, 300);
        EXPECT_EQ(o.height, 500);
        EXPECT_EQ(o.resourceDirectory, resources);
        EXPECT_EQ(o.touchScriptPath, "play.txt");
    }
}

TEST(ProgramOptions, the_last_display_choice_wins_and_help_is_recognised)
{
    // The display flags overwrite one another instead of conflicting, so the order of the
    // arguments matters.
    const auto windowed = programOptionsParse({"--headless", "--windowed"});
    ASSERT_TRUE(windowed.ok());
    EXPECT_EQ(windowed.options.displayMode, ProgramOptions::DisplayMode::WINDOWED);
    EXPECT_FALSE(windowed.options.isHeadless());
    EXPECT_TRUE(programOptionsParse({"--help"}).options.showHelp);
    EXPECT_TRUE(programOptionsParse({"-h"}).options.showHelp);
    EXPECT_NE(std::string(ProgramOptions::usage()).find("--screenshot"), std::string::npos);
}

TEST(ProgramOptions, rejects_malformed_arguments_with_a_message)
{
    // Each case pairs an argument list with a fragment of the expected message. "0x500" is a width
    // of 0 and a height of 500, not a hexadecimal number; the twenty-digit frame count is too
    // large even for 64 bits; and /dev/null exists without being a directory, so checking for
    // existence alone would not be enough. A missing value and an empty one after "=" give the
    // same message.
    const struct {
        std::vector<const char*> arguments;
        const char* messagePart;
    } cases[] = {
        {{"--fullscreen"}, "unknown option"},
        {{"frames"}, "unknown option"},
        {{"--frames"}, "needs a value"},
        {{"--frames="}, "needs a value"},
        {{"--frames", "0"}, "--frames"},
        {{"--frames", "-4"}, "--frames"},
        {{"--frames", "12x"}, "--frames"},
        {{"--frames", "99999999999999999999"}, "--frames"},
        {{"--size", "300"}, "--size"},
        {{"--size", "0x500"}, "--size"},
        {{"--size", "300x-5"}, "--size"},
        {{"--size", "20000x500"}, "--size"},
        {{"--headless=yes"}, "takes no value"},
        {{"--screenshot"}, "needs a value"},
        {{"--screenshot", "out.png"}, "--frames"},  // no last frame to write without a limit
        {{"--resources", "/nonexistent-copper-lark-dir"}, "is not an existing directory"},
        {{"--resources", "/dev/null"}, "is not an existing directory"},
        {{"--touches", "/"}, "is a directory"},
    };
    for (const auto& c : cases) {
        const auto result = programOptionsParse(c.arguments);
        EXPECT_FALSE(result.ok()) << c.arguments[0];
        // Only a fragment is compared, so the wording around it can change without breaking the
        // test.
        EXPECT_NE(result.error.find(c.messagePart), std::string::npos)
            << c.arguments[0] << ": " << result.error;
    }
}

}  // namespace
