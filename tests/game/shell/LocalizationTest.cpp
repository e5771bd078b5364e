/*
 * Checks how texts are looked up by key, how their placeholders are converted and filled, and what
 * is logged when a text is missing. Strings once read are kept until resetLocalizedStrings(), so a
 * test that changes the file must write it first, then reset, then look up.
 */
#include "shell/Localization.h"

#include "game/shell/ShellTestSupport.h"

#include <gtest/gtest.h>

using namespace game;

namespace {

class LocalizedStrings : public ::testing::Test {
protected:
    void SetUp() override
    {
        // In this raw string \n is a backslash and an n, as in a real strings file; turning it
        // into a line break is left to the code under test.
        folder.writePlain(kLocalizedStringsFile, R"(<?xml version="1.0" encoding="UTF-8"?>
<strings>
    <two_lines>a\nb</two_lines>
    <moves>Level {0} has {1} moves</moves>
    <swapped>{1} before {0}</swapped>
    <percent>100% sure: %s %d %n {0}</percent>
    <booster_descript_am_moves>More moves</booster_descript_am_moves>
    <empty></empty>
    <twice>first</twice>
    <twice>second</twice>
</strings>)");
        resetLocalizedStrings();
    }
    void TearDown() override { resetLocalizedStrings(); }

    shelltest::ResourceFolder folder;
};

TEST_F(LocalizedStrings, texts_come_from_the_strings_file_with_their_notation_converted)
{
    EXPECT_EQ(getLocalizedString("two_lines"), "a\nb");
    EXPECT_EQ(getLocalizedString("moves"), "Level %s has %s moves");
    EXPECT_EQ(getLocalizedString("empty"), "");
    EXPECT_EQ(getLocalizedString("twice"), "first");
    // This key is not in the file; it is answered with the text of booster_descript_am_moves.
    EXPECT_EQ(getLocalizedString("booster_descript_am_halloween"), "More moves");
    EXPECT_EQ(localizedFontFile(), "fonts/GameSans-BoldCond.ttf");
}

TEST_F(LocalizedStrings, a_missing_key_gives_the_key_itself_and_is_reported_once)
{
    folder.logLines.clear();
    EXPECT_EQ(getLocalizedString("no_such_key"), "no_such_key");
    EXPECT_EQ(getLocalizedString("no_such_key"), "no_such_key");
    EXPECT_FALSE(hasLocalizedString("no_such_key"));
    EXPECT_TRUE(hasLocalizedString("moves"));
    EXPECT_EQ(formatLocalizedString("no_%s_key", {"x"}), "no_x_key");
    EXPECT_EQ(folder.linesMentioning("'no_such_key'"), 1) << "a text shown as its key is logged once";
    EXPECT_EQ(folder.linesMentioning("'no_%s_key'"), 1);
    // Asking whether a key exists is no lookup; found texts log nothing.
    EXPECT_FALSE(hasLocalizedString("probed_key"));
    getLocalizedString("moves");
    getLocalizedString("empty");
    // The two lines are those of the two missing keys above; the probe and the found texts, even
    // the empty one, add none.
    EXPECT_EQ(folder.logLines.size(), 2u);
    // A strings file read again reports its missing keys again.
    resetLocalizedStrings();
    getLocalizedString("no_such_key");
    EXPECT_EQ(folder.linesMentioning("'no_such_key'"), 2);
}

TEST_F(LocalizedStrings, formatting_takes_arguments_in_placeholder_order_and_never_reads_the_text_as_a_format)
{
    EXPECT_EQ(formatLocalizedString("moves", {"3", "20"}), "Level 3 has 20 moves");
    // The numbers in {1} and {0} are dropped on conversion, so the first argument fills the first
    // placeholder in the text, not {0}.
    EXPECT_EQ(formatLocalizedString("swapped", {"x", "y"}), "x before y");
    // A missing argument counts as empty text, which leaves two spaces.
    EXPECT_EQ(formatLocalizedString("moves", {"3"}), "Level 3 has  moves");
    // Both the file's own %s and the converted {0} take an argument; %d and %n are copied as they
    // are.
    EXPECT_EQ(formatLocalizedString("percent", {"A", "B"}), "100% sure: A %d %n B");
    // The result is cut at 4095 characters.
    EXPECT_EQ(formatLocalizedString("moves", {std::string(5000, 'x'), "1"}).size(), 4095u);
}

TEST_F(LocalizedStrings, an_unreadable_strings_file_answers_every_key_with_itself)
{
    // The end tag of a is missing, so the XML cannot be parsed.
    folder.writePlain(kLocalizedStringsFile, "<strings><a>b</strings>");
    resetLocalizedStrings();
    folder.logLines.clear();
    EXPECT_EQ(getLocalizedString("moves"), "moves");
    EXPECT_FALSE(hasLocalizedString("moves"));
    EXPECT_EQ(folder.linesMentioning(kLocalizedStringsFile), 1);
}

}  // namespace
