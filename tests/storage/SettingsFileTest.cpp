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
    const std::string text = SettingsFile::serialize({{"n", std::nan("")}});
    SettingsMap read;
    std::string error;
    ASSERT_TRUE(SettingsFile::parse(text.data(), text.size(), read, error));
    EXPECT_TRUE(std::isnan(std::get<double>(read.at("n"))));
}

TEST(SettingsFileFormat, refuses_malformed_files_as_a_whole)
{
    const std::string header = "copper-lark settings 1\n";
    const std::string cases[] = {
        "",
        header,                                         // no closing line
        header + "int a 1\nend 1",                      // last line cut
        header + "int a 1\nend 2\n",                    // count does not match
        header + "int a 1\n",                           // closing line lost
        "copper-lark settings 2\nend 0\n",
        header + "int a x\nend 1\n",
        header + "int a 99999999999\nend 1\n",
        header + "int a +1\nend 1\n",
        header + "bool a yes\nend 1\n",
        header + "float a 1.5f\nend 1\n",
        header + "string a two words\nend 1\n",         // unescaped space
        header + "string a bad%zz\nend 1\n",
        header + "string a cut%4\nend 1\n",
        header + "color a red\nend 1\n",
        header + "int a\nend 1\n",
        header + "end 0\ntrailing\n",
    };
    for (const std::string& text : cases) {
        SettingsMap read{{"stale", 1}};
        std::string error;
        EXPECT_FALSE(SettingsFile::parse(text.data(), text.size(), read, error)) << text;
        EXPECT_TRUE(read.empty()) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST(SettingsFileFormat, an_empty_store_is_a_valid_file)
{
    const std::string text = SettingsFile::serialize({});
    SettingsMap read;
    std::string error;
    EXPECT_TRUE(SettingsFile::parse(text.data(), text.size(), read, error)) << error;
    EXPECT_TRUE(read.empty());
}

}  // namespace
}  // namespace engine
