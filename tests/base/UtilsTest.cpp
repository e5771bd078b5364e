/*
 * Checks number parsing with a limited count of decimals, rounding up to a power of two, calendar
 * time and the engine's version text. The time test replaces the engine clock with a manual one,
 * so its results do not depend on the real time.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "base/Clock.h"
#include "base/Utils.h"

namespace engine {
namespace {

TEST(UtilsTest, atof_keeps_seven_decimals)
{
    struct Case {
        const char* text;
        const char* sameAs;
    } cases[] = {
        {"3.141592653589", "3.1415926"},
        {"-0.5", "-0.5"},
        {"  12", "12"},
        {"12.5e3", "12.5e3"},
        {"1.23456789e3", "1.2345678"},  // the cut also drops the exponent
        {"abc", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Compares with the standard parse of the shortened text, which shows a cut and not a
        // rounding: rounded to seven decimals, 3.141592653589 would end in 7 and not in 6.
        EXPECT_EQ(utils::atof(c.text), std::atof(c.sameAs));
    }
    EXPECT_EQ(utils::atof(nullptr), 0.0);
}

TEST(UtilsTest, atof_reads_at_most_its_working_copy_of_a_long_text)
{
    const std::string digits(400, '1');
    // Of the 400 digits, the first 255 count.
    EXPECT_EQ(utils::atof(digits.c_str()), std::atof(std::string(255, '1').c_str()));

    const std::string fraction = "0." + std::string(300, '9');
    EXPECT_EQ(utils::atof(fraction.c_str()), std::atof("0.9999999"));

    // A point too far in to cut after is left as it is.
    const std::string late = std::string(250, '0') + "1.25";
    // The text has 254 characters, so it fits the working copy whole and both decimals survive.
    EXPECT_EQ(utils::atof(late.c_str()), 1.25);
}

TEST(UtilsTest, next_power_of_two)
{
    struct Case {
        unsigned long x;
        unsigned long pot;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 4}, {64, 64}, {65, 128}, {1000, 1024},
                 {(1ul << 29) + 1, 1ul << 30}, {1ul << 30, 1ul << 30}};
    for (const auto& c : cases) EXPECT_EQ(ccNextPOT(c.x), c.pot) << c.x;
}

TEST(UtilsTest, calendar_time_comes_from_the_engine_clock)
{
    using namespace std::chrono;
    // The wall time is 1234.56789 seconds. In milliseconds that is 1234567.89, and the fraction is
    // dropped.
    ManualClock clock(Clock::TimePoint{}, Clock::WallTimePoint(duration_cast<Clock::WallTimePoint::duration>(
                                              seconds(1234) + microseconds(567890))));
    // Declared after the clock, so it is destroyed first and the clock outlives its use.
    ScopedClock scope(clock);
    EXPECT_DOUBLE_EQ(utils::gettime(), 1234.56789);
    EXPECT_EQ(utils::getTimeInMilliseconds(), 1234567);
    clock.advanceSeconds(1.0);
    EXPECT_EQ(utils::getTimeInMilliseconds(), 1235567);
}

TEST(UtilsTest, engine_version_names_the_engine)
{
    EXPECT_NE(std::string(engineVersion).find("engine"), std::string::npos);
}

}  // namespace
}  // namespace engine
