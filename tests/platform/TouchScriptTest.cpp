/*
 * Checks the text format for scripted touches and its delivery to a view. Parsing turns lines of
 * "FRAME PHASE X Y" into steps sorted by frame, or fails with a message naming the line and leaves
 * the script unchanged; loading does the same from a file and adds the path. Delivery then sends
 * the steps of a given frame through the view, where they arrive as ordinary touch events.
 */
#include "platform/linux/TouchScript.h"
#include "support/GLTestContext.h"
#include "support/RecordingGLView.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

using engine::TouchScript;

TEST(TouchScript, reads_steps_in_frame_order_skipping_comments_and_blank_lines)
{
    TouchScript script;
    std::string error;
    // Seven lines yield five steps. They cover a trailing comment, leading blanks, a tab, a
    // carriage return and an exponent. The cancelled step has no began step before it, so the
    // parser does not check that phases form a gesture.
    ASSERT_TRUE(TouchScript::parse("# a swipe\n"
                                   "10 began 320 570\n"
                                   "\n"
                                   "12 moved 330.5 570   # half a point\n"
                                   "  11\tmoved 325 570\r\n"
                                   "12 ended 340 -4e1\n"
                                   "3 cancelled 0 0\n",
                                   script, error))
        << error;
    const auto& steps = script.getSteps();
    ASSERT_EQ(steps.size(), 5u);
    // The frames come in as 10, 12, 11, 12, 3 and must come out as 3, 10, 11, 12, 12.
    EXPECT_EQ(steps[0].frame, 3u);
    EXPECT_EQ(steps[0].phase, TouchScript::Phase::CANCELLED);
    EXPECT_EQ(steps[1].frame, 10u);
    EXPECT_EQ(steps[1].point, engine::Vec2(320, 570));
    EXPECT_EQ(steps[2].frame, 11u);
    // Lines of one frame keep their order.
    EXPECT_EQ(steps[3].phase, TouchScript::Phase::MOVED);
    EXPECT_EQ(steps[3].point.x, 330.5f);
    EXPECT_EQ(steps[4].phase, TouchScript::Phase::ENDED);
    // -4e1 is -40: coordinates may be negative, unlike frame numbers.
    EXPECT_EQ(steps[4].point.y, -40.0f);
}

TEST(TouchScript, names_the_line_of_a_malformed_step_and_keeps_the_old_script)
{
    const struct {
        const char* text;
        const char* messagePart;
    } cases[] = {
        {"1 began 10\n", "line 1: expected FRAME PHASE X Y"},
        {"1 began 10 20\n2 tapped 10 20\n", "line 2: unknown phase \"tapped\""},
        {"-1 began 10 20\n", "line 1: bad frame number"},
        {"1.5 began 10 20\n", "bad frame number"},
        {"99999999999999999999 began 10 20\n", "bad frame number"},
        {"1 began ten 20\n", "bad coordinates"},
        {"1 began 10 20px\n", "bad coordinates"},
        {"1 began 10 nan\n", "bad coordinates"},
        {"1 began 10 1e999\n", "bad coordinates"},
        {"\n\n1 began 10 20 30\n", "line 3: unexpected \"30\""},
    };
    for (const auto& c : cases) {
        TouchScript script;
        std::string error;
        // Gives the script one step to lose, so that the size check after the failed parse means
        // something.
        ASSERT_TRUE(TouchScript::parse("0 began 1 1\n", script, error));
        EXPECT_FALSE(TouchScript::parse(c.text, script, error)) << c.text;
        EXPECT_NE(error.find(c.messagePart), std::string::npos) << c.text << " gave " << error;
        EXPECT_EQ(script.getSteps().size(), 1u);
    }
}

TEST(TouchScript, refuses_overlong_lines_and_quotes_little_of_the_script)
{
    const std::string step = "1 began 10 20";
    // The newline is not part of the length: the 13-character step padded with blanks to exactly
    // this limit passes, and one more blank makes it fail, though blanks carry no meaning.
    const std::size_t limit = TouchScript::kMaxLineLength;
    const struct {
        std::string text;
        bool accepted;
    } cases[] = {
        {step + std::string(limit - step.size(), ' ') + "\n", true},
        {step + std::string(limit - step.size() + 1, ' ') + "\n", false},
        {"0 began 1 1\n" + std::string(4 << 20, '7') + " began 1 1\n", false},
        {step + " " + std::string(200, 'x') + "\n", false},
        {"1 " + std::string(200, 'p') + " 10 20\n", false},
    };
    for (const auto& c : cases) {
        TouchScript script;
        std::string error;
        // Prints the length rather than the text, which is over four million characters in one
        // case.
        EXPECT_EQ(TouchScript::parse(c.text, script, error), c.accepted) << c.text.size();
        // The offending words are 200 characters or longer, so a message this short cannot quote
        // them whole.
        EXPECT_LT(error.size(), 120u) << error;
    }

    // Read from a file a line at a time: one huge line is refused after its first characters.
    const std::string path = ::testing::TempDir() + "touchscript-long-" + std::to_string(::getpid()) + ".txt";
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before load opens it.
    std::ofstream(path) << "0 began 1 1\n" << std::string(8 << 20, '9') << "\n";
    TouchScript script;
    std::string error;
    EXPECT_FALSE(TouchScript::load(path, script, error));
    EXPECT_NE(error.find(path + ": line 2: longer than"), std::string::npos) << error.substr(0, 200);
    std::remove(path.c_str());
}

TEST(TouchScript, loading_reports_the_file_name)
{
    TouchScript script;
    std::string error;
    EXPECT_FALSE(TouchScript::load("/nonexistent/touches.txt", script, error));
    EXPECT_NE(error.find("/nonexistent/touches.txt"), std::string::npos);

    const std::string path =
        ::testing::TempDir() + "touchscript-" + std::to_string(::getpid()) + ".txt";
    std::ofstream(path) << "4 began 1 2\n5 lifted 1 2\n";
    EXPECT_FALSE(TouchScript::load(path, script, error));
    EXPECT_NE(error.find(path + ": line 2"), std::string::npos) << error;
    // Opening the stream again truncates the file, so the line with the unknown phase is gone.
    std::ofstream(path) << "4 began 1 2\n";
    EXPECT_TRUE(TouchScript::load(path, script, error));
    EXPECT_EQ(script.getSteps().size(), 1u);
    std::remove(path.c_str());
}

class TouchScriptDelivery : public engine::test::GLTestFixture {};

TEST_F(TouchScriptDelivery, delivers_the_steps_of_a_frame_at_their_design_points)
{
    engine::test::RecordingGLView view(1536, 2048);
    view.setDesignResolutionSize(640, 1140, engine::ResolutionPolicy::FIXED_WIDTH);
    TouchScript script;
    std::string error;
    ASSERT_TRUE(TouchScript::parse("2 began 100 754\n2 moved 110 744\n3 ended 120 734\n", script,
                                   error));

    // deliver returns the number of steps it sent; a frame without steps gives 0 and causes no
    // event.
    EXPECT_EQ(script.deliver(1, view), 0);
    EXPECT_EQ(script.deliver(2, view), 2);
    // Two steps of the same frame become two events in script order; they are not merged into one.
    ASSERT_EQ(view.events.size(), 2u);
    EXPECT_EQ(view.events[0].code, engine::EventTouch::EventCode::BEGAN);
    EXPECT_EQ(view.events[1].code, engine::EventTouch::EventCode::MOVED);
    // Design height 854: y 754 from the bottom is 100 from the top.
    const engine::Vec2 began = view.events[0].touches.at(0).point;
    EXPECT_NEAR(began.x, 100.0f, 1e-3f);
    EXPECT_NEAR(began.y, 100.0f, 1e-3f);
    EXPECT_EQ(script.deliver(3, view), 1);
    ASSERT_EQ(view.events.size(), 3u);
    EXPECT_EQ(view.events[2].code, engine::EventTouch::EventCode::ENDED);
    // Script y counts up from the bottom and view y down from the top: 854 - 734 = 120.
    EXPECT_NEAR(view.events[2].touches.at(0).point.y, 120.0f, 1e-3f);
}

}  // namespace
