/*
 * Checks the line logger by redirecting standard output to a temporary file and comparing its
 * content with the expected text. The fixture saves the real output descriptor before each test
 * and puts it back afterwards; in between, captured() flushes and rereads the file. The tests
 * cover formatting, the length limit, whole lines under concurrent logging, and a listener that
 * logs from its own call.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/Log.h"

namespace engine {
namespace {

// Sends standard output to a temporary file while the test runs.
class LogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Unique per process: test processes of several build trees may run at once.
        _path = ::testing::TempDir() + "log_test_stdout_" + std::to_string(getpid()) + ".txt";
        std::fflush(stdout);
        // Keeps a second descriptor for the real output, because freopen closes the one that
        // stdout uses.
        _savedStdout = dup(STDOUT_FILENO);
        ASSERT_NE(std::freopen(_path.c_str(), "w", stdout), nullptr);
    }

    void TearDown() override
    {
        // The listeners capture locals of the test body by reference, so none may stay installed
        // once that body has ended.
        setLogListener(nullptr);
        // Read before the restore, while stdout still writes to the file and can be flushed into
        // it.
        const std::string text = captured();
        restoreStdout();
        // Failure messages went to the capture too: show them.
        if (HasFailure()) std::fputs(text.c_str(), stdout);
        std::remove(_path.c_str());
    }

    // Everything written to standard output so far.
    std::string captured()
    {
        std::fflush(stdout);
        std::ifstream file(_path, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

private:
    void restoreStdout()
    {
        // A value of -1 means nothing is saved, which makes a second call harmless.
        if (_savedStdout < 0) return;
        std::fflush(stdout);
        dup2(_savedStdout, STDOUT_FILENO);
        close(_savedStdout);
        _savedStdout = -1;
    }

    std::string _path;
    int _savedStdout = -1;
};

TEST_F(LogTest, writes_formatted_line_with_newline_and_offers_it_to_the_listener)
{
    std::vector<std::string> offered;
    setLogListener([&offered](const std::string& line) { offered.push_back(line); });
    log("%s has %d lives", "player", 3);
    EXPECT_EQ(captured(), "player has 3 lives\n");
    EXPECT_EQ(offered, std::vector<std::string>{"player has 3 lives\n"});

    setLogListener(nullptr);
    log("quiet");
    // Still the one line from before, as a removed listener is offered nothing.
    EXPECT_EQ(offered.size(), 1u);
}

TEST_F(LogTest, cuts_long_messages_to_16380_characters)
{
    const std::string longText(20000, 'x');
    log("%s", longText.c_str());
    // Of the 20000 characters 16380 remain, and the newline comes on top of that limit.
    EXPECT_EQ(captured(), std::string(16380, 'x') + "\n");
}

TEST_F(LogTest, lines_from_several_threads_stay_whole)
{
    constexpr int kThreads = 6;
    constexpr int kLinesEach = 200;
    std::mutex offeredMutex;
    int offered = 0;
    setLogListener([&](const std::string&) {
        // The logging threads may run the listener at the same time, so the count needs its own
        // lock.
        std::lock_guard<std::mutex> lock(offeredMutex);
        ++offered;
    });
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            const std::string tail(64, static_cast<char>('a' + t));
            for (int i = 0; i < kLinesEach; ++i) log("thread %d line %03d %s", t, i, tail.c_str());
        });
    }
    for (auto& thread : threads) thread.join();

    std::istringstream lines(captured());
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        int t = -1;
        int i = -1;
        ASSERT_EQ(std::sscanf(line.c_str(), "thread %d line %d", &t, &i), 2) << line;
        ASSERT_GE(t, 0);
        ASSERT_LT(t, kThreads);
        char head[64];
        std::snprintf(head, sizeof head, "thread %d line %03d ", t, i);
        // Rebuilding the line from its parsed numbers exposes mixing: thread 2 must end in 64
        // times 'c' and nothing else.
        EXPECT_EQ(line, head + std::string(64, static_cast<char>('a' + t)));
        ++count;
    }
    EXPECT_EQ(count, kThreads * kLinesEach);
    EXPECT_EQ(offered, kThreads * kLinesEach);
}

TEST_F(LogTest, listener_may_log_itself)
{
    bool inner = false;
    setLogListener([&inner](const std::string& line) {
        // Only the outer line triggers the nested call; "inner\n" does not match, so the recursion
        // ends there.
        if (line == "outer\n") {
            inner = true;
            log("inner");
        }
    });
    log("outer");
    EXPECT_TRUE(inner);
    EXPECT_EQ(captured(), "outer\ninner\n");
}

}  // namespace
}  // namespace engine
