// Runs the built copper-lark program headless, as a player or a script would.
#include "support/PngFileReader.h"

#include <spawn.h>
#include <sys/resource.h>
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

// Null-terminated pointers to `words`, for posix_spawn (the words must outlive them).
std::vector<char*> copperLarkPointers(std::vector<std::string>& words)
{
    std::vector<char*> pointers;
    for (std::string& word : words) pointers.push_back(word.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Runs the program with `arguments` and returns its exit status (-1 when it did not exit).
int copperLarkRun(const std::vector<std::string>& arguments)
{
    const std::string program = copperLarkProgramPath();
    std::vector<std::string> words = arguments;
    words.insert(words.begin(), program);
    std::vector<char*> argv = copperLarkPointers(words);
    pid_t child = 0;
    if (posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// Runs the program with `arguments` and returns the most memory it held at once, in KB (-1 when
// it did not exit normally). The address sanitizer's quarantine of freed blocks is kept small
// in the child, so that what it holds is what the program holds.
long copperLarkPeakKilobytes(const std::vector<std::string>& arguments)
{
    const std::string program = copperLarkProgramPath();
    std::vector<std::string> words = arguments;
    words.insert(words.begin(), program);
    std::vector<char*> argv = copperLarkPointers(words);
    std::vector<std::string> variables{"ASAN_OPTIONS=quarantine_size_mb=4:detect_leaks=0"};
    for (char** variable = environ; *variable; ++variable) {
        if (std::string(*variable).rfind("ASAN_OPTIONS=", 0) != 0) variables.emplace_back(*variable);
    }
    std::vector<char*> envp = copperLarkPointers(variables);
    pid_t child = 0;
    if (posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
    int status = 0;
    struct rusage usage {};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return -1;
    }
    return usage.ru_maxrss;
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

// Nothing presents an offscreen frame: unless each frame waits for the GL, the driver keeps
// every frame's buffers queued and a long headless run grows without limit.
TEST(CopperLarkRun, a_long_headless_run_keeps_its_memory_flat)
{
    const long shortRun = copperLarkPeakKilobytes({"--headless", "--frames", "100"});
    const long longRun = copperLarkPeakKilobytes({"--headless", "--frames", "1100"});
    ASSERT_GT(shortRun, 0);
    ASSERT_GT(longRun, 0);
    EXPECT_LT(longRun - shortRun, 16 * 1024)
        << "1000 more frames took " << (longRun - shortRun) << " KB more";
}

}  // namespace
