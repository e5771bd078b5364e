#include "storage/ContentKey.h"

#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace engine {
namespace {

TEST(ContentKeySetting, reads_four_hexadecimal_parts_and_refuses_anything_else)
{
    const std::optional<ContentKey> key = ContentKey::fromText("5c3a91e7:B74D2F8:0:ffffffff");
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(key->parts, (std::array<std::uint32_t, 4>{0x5c3a91e7u, 0x0b74d2f8u, 0u, 0xffffffffu}));

    const char* const refused[] = {
        "",                            // nothing
        "1:2:3",                       // too few parts
        "1:2:3:4:5",                   // too many
        "1:2::4",                      // an empty part
        "1:2:3:",                      // an empty last part
        "1:2:3:100000000",             // more than 32 bits
        "1:2:3:0x4",                   // a prefix
        "1:2:3:4 ",                    // trailing space
        "1:-2:3:4",                    // a sign
        "1:2:3:g",                     // not a hexadecimal digit
    };
    for (const char* text : refused) {
        EXPECT_FALSE(ContentKey::fromText(text).has_value()) << '"' << text << '"';
    }
}

TEST(ContentKeySetting, the_environment_setting_overrides_the_shipped_key)
{
    test::ScopedEnvironment environment;
    environment.unset(ContentKey::kSettingVariable);
    EXPECT_EQ(ContentKey::configured().parts, ContentKey::shipped().parts);

    environment.set(ContentKey::kSettingVariable, "1:2:3:4");
    EXPECT_EQ(ContentKey::configured().parts, (std::array<std::uint32_t, 4>{1u, 2u, 3u, 4u}));

    // A setting that is not a key falls back to the shipped one (logged).
    environment.set(ContentKey::kSettingVariable, "not a key");
    EXPECT_EQ(ContentKey::configured().parts, ContentKey::shipped().parts);
}

}  // namespace
}  // namespace engine
