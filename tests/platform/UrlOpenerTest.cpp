/*
 * Checks which strings count as openable URLs, that opening needs a display, and that a failed
 * start of the opener program is reported. Two pieces of state lie outside the calls under test:
 * the opener program, which is static and reset after each test, and the display variables,
 * changed through a scoped environment object. The tests that call open name the program
 * themselves, so the desktop's usual opener is not involved.
 */
#include "platform/linux/UrlOpener.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::UrlOpener;

class UrlOpenerTest : public ::testing::Test {
protected:
    void TearDown() override { UrlOpener::setOpenerProgram(""); }

    void setDisplay(const char* display)
    {
        // WAYLAND_DISPLAY alone satisfies hasDisplay, so it is cleared in both cases; otherwise
        // the null case would fail on a Wayland desktop.
        environment.unset("WAYLAND_DISPLAY");
        if (display) {
            environment.set("DISPLAY", display);
        } else {
            environment.unset("DISPLAY");
        }
    }

    engine::test::ScopedEnvironment environment;
};

TEST_F(UrlOpenerTest, accepts_only_absolute_urls)
{
    const struct {
        const char* url;
        bool openable;
    } cases[] = {
        {"https://example.com/rate?id=1&x=2", true},
        {"itms-apps://itunes.example/app/id123", true},
        {"mailto:someone@example.com", true},
        {"", false},
        {"example.com", false},
        {"--help", false},
        {"-x:y", false},
        {"https:", false},
        {"1http://x", false},
        {"ht tp://x", false},
        {"https://example.com/a b", false},
        {"https://example.com/\n--version", false},
    };
    for (const auto& c : cases) EXPECT_EQ(UrlOpener::isOpenableUrl(c.url), c.openable) << c.url;
}

TEST_F(UrlOpenerTest, needs_a_display)
{
    setDisplay(nullptr);
    EXPECT_FALSE(UrlOpener::hasDisplay());
    // With a program that can start, the refusal below can only come from the missing display.
    UrlOpener::setOpenerProgram("true");
    EXPECT_FALSE(UrlOpener::open("https://example.com"));
    environment.set("WAYLAND_DISPLAY", "wayland-0");
    EXPECT_TRUE(UrlOpener::hasDisplay());
}

TEST_F(UrlOpenerTest, starts_the_opener_program_and_reports_when_it_cannot)
{
    setDisplay(":99");
    UrlOpener::setOpenerProgram("true");
    EXPECT_TRUE(UrlOpener::open("https://example.com/?q=$(reboot)"));
    EXPECT_FALSE(UrlOpener::open("--version"));
    UrlOpener::setOpenerProgram("copper-lark-no-such-opener");
    EXPECT_FALSE(UrlOpener::open("https://example.com"));
}

}  // namespace
