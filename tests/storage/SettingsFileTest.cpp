/*
 * Writes SettingsMap values with SettingsFile::serialize and reads them back with parse, then
 * hands parse damaged texts. A file is a header line, one line of type, key and value for each
 * setting, and a closing line with their count. For a damaged text parse returns false and fills
 * the error, yet the map still receives the settings that could be read, so result and map have to
 * be looked at separately.
 */
#include "storage/SettingsFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace engine {
namespace {

TEST(SettingsFileFormat, round_trips_every_type_exactly)
{
    const SettingsMap original{
        {"flag", true},
        {"off", false},
        {"min", std::numeric_limits<int>::min()},
        {"tenth", 0.1f},
        {"tiny", std::numeric_limits<float>::denorm_min()},
        {"third", 1.0 / 3.0},
        {"infinite", -std::numeric_limits<double>::infinity()},
        {"text", std::string("two words\nline\r\n100% \t\x01 \xe6\x97\xa5")},
        {"empty text", std::string()},
        {"bytes", SettingBytes{std::string("\0\xff\x7f %", 5)}},
        {"", std::string("empty key")},
        {"key with\nnewline", 5},
    };
    const std::string text = SettingsFile::serialize(original);
    SettingsMap read;
    std::string error;
    ASSERT_TRUE(SettingsFile::parse(text.data(), text.size(), read, error)) << error << "\n" << text;
    EXPECT_EQ(read, original);
}

TEST(SettingsFileFormat, keeps_nan_a_nan)
{
    // NaN has its own test because it is unequal to itself and would make the comparison of whole
    // maps fail.
    const std::string text = SettingsFile::serialize({{"n", std::nan("")}});
    SettingsMap read;
    std::string error;
    ASSERT_TRUE(SettingsFile::parse(text.data(), text.size(), read, error));
    EXPECT_TRUE(std::isnan(std::get<double>(read.at("n"))));
}

TEST(SettingsFileFormat, reports_malformed_files_and_keeps_their_readable_settings)
{
    const std::string header = "copper-lark settings 1\n";
    struct DamagedCase {
        std::string text;
        SettingsMap readable;
    };
    const SettingsMap none;
    const SettingsMap justA{{"a", 1}};
    const DamagedCase cases[] = {
        {"", none},
        {header, none},                                         // no closing line
        {header + "int a 1\nend 1", justA},                     // last line cut
        {header + "int a 1\nend 2\n", justA},                   // count does not match
        {header + "int a 1\n", justA},                          // closing line lost
        {header + "int a 1\nint b 2", justA},                   // a setting cut short is dropped
        {"copper-lark settings 2\nint a 1\nend 1\n", none},    // not this format at all
        {header + "int a 1\nint b x\nend 2\n", justA},
        {header + "int a 99999999999\nend 1\n", none},
        {header + "int a +1\nend 1\n", none},
        {header + "bool a yes\nint a 1\nend 2\n", justA},
        {header + "float a 1.5f\nend 1\n", none},
        {header + "string b two words\nint a 1\nend 2\n", justA},  // unescaped space
        {header + "string a bad%zz\nend 1\n", none},
        {header + "string a cut%4\nend 1\n", none},
        {header + "color b red\nint a 1\nend 2\n", justA},
        {header + "int a\nend 1\n", none},
        {header + "end 0\nint a 1\n", justA},
    };
    for (const DamagedCase& c : cases) {
        // The old entry must be gone after a failed parse too: the map is replaced, not added to,
        // even when nothing could be read.
        SettingsMap read{{"stale", 1}};
        std::string error;
        EXPECT_FALSE(SettingsFile::parse(c.text.data(), c.text.size(), read, error)) << c.text;
        EXPECT_EQ(read, c.readable) << c.text;
        EXPECT_FALSE(error.empty()) << c.text;
    }
}

TEST(SettingsFileFormat, names_every_malformed_line)
{
    std::string text = "copper-lark settings 1\nint a x\nint ok 1\nbool b maybe\n";
    std::string error;
    SettingsMap read;
    text += "end 3\n";
    EXPECT_FALSE(SettingsFile::parse(text.data(), text.size(), read, error));
    EXPECT_NE(error.find("lines 2, 4"), std::string::npos) << error;
    EXPECT_EQ(read, (SettingsMap{{"ok", 1}}));
}

TEST(SettingsFileFormat, an_empty_store_is_a_valid_file)
{
    // A text of no bytes counts as damaged, so even a store without settings needs its header and
    // closing line written.
    const std::string text = SettingsFile::serialize({});
    SettingsMap read;
    std::string error;
    EXPECT_TRUE(SettingsFile::parse(text.data(), text.size(), read, error)) << error;
    EXPECT_TRUE(read.empty());
}

}  // namespace
}  // namespace engine
