// Runs the built copper-lark program headless, as a player or a script would.
#include "support/PngFileReader.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

// The program sits in app/ next to the tests/ directory of the build tree.
std::string copperLarkProgramPath()
{
    char self[PATH_MAX] = {};
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return std::string();
    std::string path(self, static_cast<std::size_t>(length));
    path = path.substr(0, path.rfind('/'));  // .../tests
    path = path.substr(0, path.rfind('/'));  // build tree
    return path + "/app/copper-lark";
}

// Runs the program with `arguments` and returns its exit status (-1 when it did not exit).
int copperLarkRun(const std::vector<std::string>& arguments)
{
    const std::string program = copperLarkProgramPath();
    std::vector<std::string> words = arguments;
    words.insert(words.begin(), program);
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

std::string copperLarkTempPath(const char* name)
{
    return ::testing::TempDir() + "copper-lark-" + std::to_string(::getpid()) + "-" + name;
}

TEST(CopperLarkRun, writes_a_screenshot_of_the_last_headless_frame)
{
    ASSERT_EQ(::access(copperLarkProgramPath().c_str(), X_OK), 0)
        << "build the copper-lark target first: " << copperLarkProgramPath();
    const std::string shot = copperLarkTempPath("shot.png");
    const std::string touches = copperLarkTempPath("touches.txt");
    std::ofstream(touches) << "# tap in the middle\n1 began 320 570\n2 ended 320 570\n";

    EXPECT_EQ(copperLarkRun({"--headless", "--frames", "3", "--size", "90x160", "--screenshot",
                             shot, "--touches", touches}),
              0);
    engine::test::PngPixels png;
    ASSERT_TRUE(engine::test::readPngFile(shot, png));
    EXPECT_EQ(png.width, 90);
    EXPECT_EQ(png.height, 160);
    std::remove(shot.c_str());
    std::remove(touches.c_str());
}

TEST(CopperLarkRun, exit_status_tells_usage_errors_from_success)
{
    const std::string badScript = copperLarkTempPath("bad.txt");
    std::ofstream(badScript) << "1 pressed 3 4\n";
    const struct {
        std::vector<std::string> arguments;
        int status;
    } cases[] = {
        {{"--help"}, 0},
        {{"--frames", "none"}, 2},
        {{"--no-such-option"}, 2},
        {{"--headless", "--frames", "1", "--touches", badScript}, 2},
        {{"--headless", "--frames", "1", "--screenshot", "/nonexistent-dir/shot.png"}, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(copperLarkRun(c.arguments), c.status) << c.arguments[0];
    }
    std::remove(badScript.c_str());
}

}  // namespace
