// Runs the built copper-lark program headless, as a player or a script would.
#include "support/PngFileReader.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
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

// The resource set built beside the program.
std::string copperLarkBuiltResources()
{
    const std::string program = copperLarkProgramPath();
    return program.substr(0, program.rfind('/')) + "/resources";
}

std::string copperLarkTempPath(const char* name)
{
    return ::testing::TempDir() + "copper-lark-" + std::to_string(::getpid()) + "-" + name;
}

std::string copperLarkReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Null-terminated pointers to `words`, for posix_spawn (the words must outlive them).
std::vector<char*> copperLarkPointers(std::vector<std::string>& words)
{
    std::vector<char*> pointers;
    for (std::string& word : words) pointers.push_back(word.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Runs the program with `arguments` and returns the most memory it held at once, in KB (-1 when
// it did not exit normally; a run on an empty resource folder ends with status 1, as a game
// without its layouts and defaults must). The address sanitizer's quarantine of freed blocks is kept small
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
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) > 1) {
        return -1;
    }
    return usage.ru_maxrss;
}

// What a run of the program printed and how it ended.
struct CopperLarkOutcome {
    int status = -1;  // the exit status; -1 when it did not exit
    std::string out;
    std::string err;
};

// Runs the program with `arguments` in `environment` (this process's when null).
CopperLarkOutcome copperLarkRunCapturing(const std::vector<std::string>& arguments, char** environment = environ)
{
    const std::string program = copperLarkProgramPath();
    std::vector<std::string> words = arguments;
    words.insert(words.begin(), program);
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const std::string outPath = copperLarkTempPath("stdout.txt");
    const std::string errPath = copperLarkTempPath("stderr.txt");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    CopperLarkOutcome outcome;
    pid_t child = 0;
    const bool spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environment) == 0;
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (spawned && waitpid(child, &status, 0) == child && WIFEXITED(status)) outcome.status = WEXITSTATUS(status);
    outcome.out = copperLarkReadFile(outPath);
    outcome.err = copperLarkReadFile(errPath);
    std::remove(outPath.c_str());
    std::remove(errPath.c_str());
    return outcome;
}

// Whether a pixel is within a few levels of an RGB colour.
bool copperLarkNear(const std::array<std::uint8_t, 4>& pixel, int r, int g, int b)
{
    constexpr int kTolerance = 12;
    return std::abs(pixel[0] - r) <= kTolerance && std::abs(pixel[1] - g) <= kTolerance &&
           std::abs(pixel[2] - b) <= kTolerance;
}

// A pixel of a screenshot, checked against an RGB colour.
struct CopperLarkPixelCheck {
    const char* what;
    int x, y;
    int r, g, b;
    bool near;  // false: the pixel must not be near the colour
};

void copperLarkCheckPixels(const std::string& shot, const std::vector<CopperLarkPixelCheck>& checks)
{
    engine::test::PngPixels png;
    ASSERT_TRUE(engine::test::readPngFile(shot, png)) << shot;
    ASSERT_EQ(png.width, 90);
    ASSERT_EQ(png.height, 160);
    for (const CopperLarkPixelCheck& c : checks) {
        const auto pixel = png.pixel(c.x, c.y);
        EXPECT_EQ(copperLarkNear(pixel, c.r, c.g, c.b), c.near)
            << shot << ": " << c.what << " is " << int(pixel[0]) << "," << int(pixel[1]) << "," << int(pixel[2]);
    }
}

// The environment of this process with the settings store moved to `dataHome`.
std::vector<std::string> copperLarkEnvironmentWithData(const std::string& dataHome)
{
    std::vector<std::string> variables{"XDG_DATA_HOME=" + dataHome, "ALSOFT_DRIVERS=null"};
    for (char** variable = environ; *variable; ++variable) {
        const std::string entry = *variable;
        if (entry.rfind("XDG_DATA_HOME=", 0) != 0 && entry.rfind("ALSOFT_DRIVERS=", 0) != 0) variables.push_back(entry);
    }
    return variables;
}

// Starts a headless run without a frame limit, its standard output going to `outPath`; the
// process id, or -1 when it cannot start.
pid_t copperLarkStartEndless(const std::string& outPath, char** environment)
{
    std::vector<std::string> words{copperLarkProgramPath(), "--headless", "--size", "90x160"};
    std::vector<char*> argv = copperLarkPointers(words);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t child = 0;
    const bool started = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environment) == 0;
    posix_spawn_file_actions_destroy(&actions);
    return started ? child : -1;
}

// A player's first minute, scripted: the menu loads the game, Play opens the level map, the
// map's back button returns to the menu. Headless runs are deterministic (one frame of time
// per frame, one loaded texture per frame), so each screen is known by its frame. The player
// record is on disk when the run ends.
TEST(CopperLarkRun, a_scripted_player_goes_from_the_menu_to_the_map_and_back)
{
    ASSERT_EQ(::access(copperLarkProgramPath().c_str(), X_OK), 0)
        << "build the copper-lark target first: " << copperLarkProgramPath();
    const std::string dataHome = copperLarkTempPath("data");
    const std::string touches = copperLarkTempPath("touches.txt");
    std::ofstream(touches) << "# Play, then the map's back button (design points from the bottom left)\n"
                              "60 began 405 336\n61 ended 405 336\n100 began 64 74\n101 ended 64 74\n";
    const std::string shots[] = {copperLarkTempPath("loading.png"), copperLarkTempPath("menu.png"),
                                 copperLarkTempPath("map.png"), copperLarkTempPath("back.png")};
    std::vector<std::string> variables = copperLarkEnvironmentWithData(dataHome);
    std::vector<char*> environment = copperLarkPointers(variables);
    const CopperLarkOutcome outcome = copperLarkRunCapturing(
        {"--headless", "--frames", "120", "--size", "90x160", "--touches", touches, "--shot", "2:" + shots[0],
         "--shot", "59:" + shots[1], "--shot", "99:" + shots[2], "--screenshot", shots[3]},
        environment.data());
    ASSERT_EQ(outcome.status, 0) << outcome.err;

    // Where Play stands (a part of its face without letters), the menu's sky, the map's grass
    // and the map's back button.
    const CopperLarkPixelCheck playShown{"Play", 57, 112, 111, 211, 88, true};
    const CopperLarkPixelCheck playHidden{"Play", 57, 112, 111, 211, 88, false};
    const CopperLarkPixelCheck menuSky{"menu sky", 20, 80, 255, 212, 196, true};
    copperLarkCheckPixels(shots[0], {playHidden, menuSky});
    copperLarkCheckPixels(shots[1], {playShown, menuSky});
    copperLarkCheckPixels(shots[2], {{"map grass", 20, 80, 132, 210, 98, true}, {"back button", 5, 150, 88, 157, 242, true}});
    copperLarkCheckPixels(shots[3], {playShown, menuSky});

    const std::string settings = copperLarkReadFile(dataHome + "/copper-lark/UserDefault.settings");
    EXPECT_NE(settings.find("_user"), std::string::npos) << "the player record is saved when the run ends";
    for (const std::string& shot : shots) std::remove(shot.c_str());
    std::remove(touches.c_str());
}

// A seeded headless run repeats: the same touch script (Play, level 1 on the map, Play on its
// start dialog) with the same --seed draws the same frames twice.
TEST(CopperLarkRun, the_same_script_with_the_same_seed_draws_the_same_level_twice)
{
    const std::string touches = copperLarkTempPath("seeded.txt");
    // Play, level 1, Play on its start dialog, then the tutorial's first swap (the ball at
    // column 3, row 5 onto the one below it): the new balls that fall in follow the seed.
    std::ofstream(touches) << "60 began 405 336\n61 ended 405 336\n110 began 406 914\n111 ended 406 914\n"
                              "150 began 328 354\n151 ended 328 354\n"
                              "320 began 249 579\n322 moved 249 545\n324 moved 249 508\n326 ended 249 508\n";
    std::string shots[2];
    for (int run = 0; run < 2; ++run) {
        const std::string dataHome = copperLarkTempPath(("seeded-data-" + std::to_string(run)).c_str());
        std::vector<std::string> variables = copperLarkEnvironmentWithData(dataHome);
        std::vector<char*> environment = copperLarkPointers(variables);
        const std::string shot = copperLarkTempPath(("seeded-" + std::to_string(run) + ".png").c_str());
        const CopperLarkOutcome outcome = copperLarkRunCapturing(
            {"--headless", "--seed", "5", "--frames", "420", "--size", "90x160", "--touches", touches, "--screenshot", shot},
            environment.data());
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        shots[run] = copperLarkReadFile(shot);
        std::remove(shot.c_str());
    }
    ASSERT_FALSE(shots[0].empty());
    EXPECT_TRUE(shots[0] == shots[1]) << "two runs with one seed drew different last frames";
    std::remove(touches.c_str());
}

// SIGTERM (a session ending, a service manager), SIGINT (Ctrl-C in the terminal that started
// the game) and SIGHUP (that terminal closed) end the run at the next frame; the player record
// is saved on the way out and the exit is clean.
TEST(CopperLarkRun, a_terminated_run_saves_the_player_record_and_exits_cleanly)
{
    const struct {
        int signal;
        const char* name;
    } cases[] = {{SIGTERM, "term"}, {SIGINT, "int"}, {SIGHUP, "hup"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dataHome = copperLarkTempPath((std::string(c.name) + "-data").c_str());
        const std::string outPath = copperLarkTempPath((std::string(c.name) + "-stdout.txt").c_str());
        std::vector<std::string> variables = copperLarkEnvironmentWithData(dataHome);
        std::vector<char*> environment = copperLarkPointers(variables);
        const pid_t child = copperLarkStartEndless(outPath, environment.data());
        ASSERT_GT(child, 0);
        // The menu has read the record once it says so; a run ended before that saves nothing
        // (see the test below).
        for (int waited = 0;
             waited < 3000 && copperLarkReadFile(outPath).find("player record is read") == std::string::npos;
             ++waited) {
            ::usleep(10000);
        }
        ASSERT_EQ(::kill(child, c.signal), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status)) << "ended by a signal instead of leaving the frame loop";
        EXPECT_EQ(WEXITSTATUS(status), 0);
        const std::string settings = copperLarkReadFile(dataHome + "/copper-lark/UserDefault.settings");
        EXPECT_NE(settings.find("_user"), std::string::npos);
        std::remove(outPath.c_str());
    }
}

// A run ended while the game still loads (before the menu has read the record) must not put a
// fresh record (level 1, no gems) over the player's stored one: the record saved on the way out
// is the stored one.
TEST(CopperLarkRun, a_run_ended_while_loading_keeps_the_stored_record)
{
    const std::string dataHome = copperLarkTempPath("early-data");
    const std::string outPath = copperLarkTempPath("early-stdout.txt");
    std::vector<std::string> variables = copperLarkEnvironmentWithData(dataHome);
    std::vector<char*> environment = copperLarkPointers(variables);
    const CopperLarkOutcome first =
        copperLarkRunCapturing({"--headless", "--frames", "200", "--size", "90x160"}, environment.data());
    ASSERT_EQ(first.status, 0) << first.err;
    const std::string settingsPath = dataHome + "/copper-lark/UserDefault.settings";
    const std::string stored = copperLarkReadFile(settingsPath);
    ASSERT_NE(stored.find("_user"), std::string::npos);

    const pid_t child = copperLarkStartEndless(outPath, environment.data());
    ASSERT_GT(child, 0);
    // The ad glue speaks while the game is launched, before the menu loads and reads the record.
    for (int waited = 0; waited < 3000 && copperLarkReadFile(outPath).find("addBannerAd") == std::string::npos; ++waited) {
        ::usleep(2000);
    }
    ASSERT_EQ(::kill(child, SIGTERM), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(copperLarkReadFile(settingsPath) == stored) << "the stored record was replaced";
    std::remove(outPath.c_str());
}

// Damaged input never stops the game: a damaged settings store is kept aside and the record
// starts again from its defaults; a damaged layout, strings file or configuration is named in
// the log and the frames still run. A menu that cannot be built is a failure of the run (status 1).
TEST(CopperLarkRun, damaged_files_are_named_and_the_game_still_starts)
{
    const std::string dataHome = copperLarkTempPath("bad-data");
    const std::string resources = copperLarkTempPath("bad-resources");
    for (const std::string& dir : {dataHome, dataHome + "/copper-lark", resources, resources + "/studio",
                                   resources + "/language", resources + "/language/en", resources + "/resources-crystal"}) {
        ::mkdir(dir.c_str(), 0700);
    }
    // The new player's starting record is there (without it nothing would be saved).
    std::ofstream(resources + "/resources-crystal/default.json")
        << copperLarkReadFile(copperLarkBuiltResources() + "/resources-crystal/default.json");
    std::ofstream(dataHome + "/copper-lark/UserDefault.settings") << "\x01\x02 not a settings file";
    std::ofstream(resources + "/studio/MenuLayer.csb") << "not a layout";
    std::ofstream(resources + "/constantdata.json") << "not enciphered";
    std::ofstream(resources + "/language/en/LocalizedString.xml") << "<unclosed";
    std::vector<std::string> variables = copperLarkEnvironmentWithData(dataHome);
    std::vector<char*> environment = copperLarkPointers(variables);
    const CopperLarkOutcome outcome = copperLarkRunCapturing(
        {"--headless", "--frames", "5", "--size", "90x160", "--resources", resources}, environment.data());
    EXPECT_EQ(outcome.status, 1) << outcome.err;
    const std::string log = outcome.out + outcome.err;
    for (const char* name : {"MenuLayer.csb", "constantdata.json", "LocalizedString.xml"}) {
        EXPECT_NE(log.find(name), std::string::npos) << name << " is not named:\n" << log;
    }
    EXPECT_EQ(::access((dataHome + "/copper-lark/UserDefault.settings.unreadable").c_str(), F_OK), 0)
        << "the damaged settings are kept aside";
    const std::string settings = copperLarkReadFile(dataHome + "/copper-lark/UserDefault.settings");
    EXPECT_NE(settings.find("_user"), std::string::npos) << "a new record is saved";
}

// How often `part` occurs in `text`.
std::size_t copperLarkCount(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// A resource folder of links to the built set, with `replaced` (a path inside it) written with
// `bytes` instead, or left out when `bytes` is null.
void copperLarkResourcesWith(const std::string& folder, const std::string& replaced, const char* bytes)
{
    namespace fs = std::filesystem;
    const fs::path built = copperLarkBuiltResources();
    fs::create_directories(folder);
    // Links for every entry, folders on the way to `replaced` made real so one file can differ.
    std::function<void(const fs::path&, const fs::path&)> mirror = [&](const fs::path& from, const fs::path& to) {
        for (const fs::directory_entry& entry : fs::directory_iterator(from)) {
            const fs::path relative = fs::relative(entry.path(), built);
            const fs::path target = to / entry.path().filename();
            const std::string wanted = replaced + "/";
            if (relative.string() == replaced) {
                if (bytes != nullptr) std::ofstream(target, std::ios::binary) << bytes;
            } else if (wanted.rfind(relative.string() + "/", 0) == 0) {
                fs::create_directory(target);
                mirror(entry.path(), target);
            } else {
                fs::create_symlink(entry.path(), target);
            }
        }
    };
    mirror(built, folder);
}

// What the run could not do is said on stderr, and the run ends with status 1: a picture or the
// frame times that cannot be written, a player record that cannot be saved (a data folder under
// a plain file), a menu whose layout is damaged or missing, a new player without the starting
// record. A screen that cannot be built is named once.
TEST(CopperLarkRun, failures_of_a_run_are_said_on_stderr_and_end_with_status_1)
{
    const std::string folder = copperLarkTempPath("failures");
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder + "/data");
    const std::string plain = folder + "/plain";
    std::ofstream(plain) << "a file, not a folder";
    copperLarkResourcesWith(folder + "/bad-menu", "studio/MenuLayer.csb", "not a layout");
    copperLarkResourcesWith(folder + "/no-menu", "studio/MenuLayer.csb", nullptr);
    copperLarkResourcesWith(folder + "/no-defaults", "resources-crystal/default.json", nullptr);
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        std::string dataHome;
        std::string message;  // after "copper-lark: "
    } cases[] = {
        {"a picture", {"--shot", "2:" + plain + "/shot.png"}, folder + "/data",
         "no screenshot was written to " + plain + "/shot.png"},
        {"a picture never reached", {"--shot", "900:" + folder + "/late.png"}, folder + "/data",
         "no screenshot was written to " + folder + "/late.png"},
        {"the frame times", {"--frame-times", plain + "/times.txt"}, folder + "/data",
         "the frame times could not be written to " + plain + "/times.txt"},
        {"the player record", {}, plain + "/data", "the player record could not be saved"},
        {"a damaged menu", {"--resources", folder + "/bad-menu"}, folder + "/data",
         "the screen of MenuLayer.csb cannot be built"},
        {"a missing menu", {"--resources", folder + "/no-menu"}, folder + "/data",
         "the screen of MenuLayer.csb cannot be built"},
        {"no starting record", {"--resources", folder + "/no-defaults"}, folder + "/new-player",
         "the new player's record cannot start: default.json is missing or damaged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> arguments = {"--headless", "--frames", "90", "--size", "90x160"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        std::vector<std::string> variables = copperLarkEnvironmentWithData(c.dataHome);
        std::vector<char*> environment = copperLarkPointers(variables);
        const CopperLarkOutcome outcome = copperLarkRunCapturing(arguments, environment.data());
        EXPECT_EQ(outcome.status, 1) << outcome.err;
        EXPECT_NE(outcome.err.find("copper-lark: " + c.message), std::string::npos) << outcome.err;
        EXPECT_EQ(copperLarkCount(outcome.err, c.message), 1u) << "said once:\n" << outcome.err;
    }
    std::filesystem::remove_all(folder);
}

// A picture or the frame times appear under their names only when whole: a full disk keeps the
// previous files as they were and leaves no temporary file, and a link at the name is replaced,
// never written through. The full disk is a small memory file system of its own.
TEST(CopperLarkRun, pictures_and_frame_times_replace_their_files_only_when_whole)
{
    namespace fs = std::filesystem;
    const std::string folder = copperLarkTempPath("whole");
    fs::remove_all(folder);
    fs::create_directories(folder + "/disk");
    fs::create_directories(folder + "/data");
    const std::string outside = folder + "/outside.png";
    std::ofstream(outside) << "not to be written through";
    fs::create_symlink(outside, folder + "/linked.png");
    std::vector<std::string> variables = copperLarkEnvironmentWithData(folder + "/data");
    std::vector<char*> environment = copperLarkPointers(variables);
    CopperLarkOutcome outcome = copperLarkRunCapturing(
        {"--headless", "--frames", "10", "--size", "90x160", "--shot", "3:" + folder + "/linked.png"},
        environment.data());
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_TRUE(copperLarkReadFile(outside) == "not to be written through") << "the picture went through the link";
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder + "/linked.png")));
    engine::test::PngPixels png;
    EXPECT_TRUE(engine::test::readPngFile(folder + "/linked.png", png));

    const std::string disk = folder + "/disk";
    if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=256k") != 0) {
        fs::remove_all(folder);
        GTEST_SKIP() << "no memory file system can be mounted here: " << std::strerror(errno);
    }
    std::ofstream(disk + "/shot.png") << "the previous picture";
    std::ofstream(disk + "/times.txt") << "1 2\n";
    {
        std::ofstream filler(disk + "/filler", std::ios::binary);
        const std::string block(4096, 'x');
        while (filler.write(block.data(), block.size()) && filler.flush()) {
        }
    }
    outcome = copperLarkRunCapturing({"--headless", "--frames", "90", "--size", "90x160", "--shot",
                                      "60:" + disk + "/shot.png", "--frame-times", disk + "/times.txt"},
                                     environment.data());
    EXPECT_EQ(outcome.status, 1) << outcome.err;
    EXPECT_NE(outcome.err.find("no screenshot was written to " + disk + "/shot.png"), std::string::npos) << outcome.err;
    EXPECT_NE(outcome.err.find("the frame times could not be written to " + disk + "/times.txt"), std::string::npos)
        << outcome.err;
    EXPECT_TRUE(copperLarkReadFile(disk + "/shot.png") == "the previous picture") << "the previous picture is lost";
    EXPECT_EQ(copperLarkReadFile(disk + "/times.txt"), "1 2\n");
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(disk)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"filler", "shot.png", "times.txt"})) << "no temporary file is left";
    ::umount(disk.c_str());
    fs::remove_all(folder);
}

// The texture report appears under its name only when whole: a write that fails part way (the
// file size limit, taken on by the program at its start, stands in for a full disk) keeps the
// previous report as it was and leaves no temporary file.
TEST(CopperLarkRun, a_texture_report_that_cannot_be_written_whole_keeps_the_previous_one)
{
    namespace fs = std::filesystem;
    const std::string folder = copperLarkTempPath("report");
    fs::remove_all(folder);
    fs::create_directories(folder + "/data");
    const std::string report = folder + "/textures.txt";
    std::ofstream(report) << "the previous report\n";
    std::vector<std::string> variables = copperLarkEnvironmentWithData(folder + "/data");
    std::vector<char*> environment = copperLarkPointers(variables);
    // A write past the limit fails with an error instead of a signal; the report of 90 frames'
    // textures is larger than the limit.
    struct rlimit unlimited {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &unlimited), 0);
    struct rlimit limited = unlimited;
    limited.rlim_cur = 1024;
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    const CopperLarkOutcome outcome = copperLarkRunCapturing(
        {"--headless", "--frames", "90", "--size", "90x160", "--texture-report", report}, environment.data());
    ::setrlimit(RLIMIT_FSIZE, &unlimited);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_EQ(outcome.status, 1) << outcome.err;
    EXPECT_NE(outcome.err.find("copper-lark: no texture report was written to " + report), std::string::npos)
        << outcome.err;
    EXPECT_EQ(copperLarkReadFile(report), "the previous report\n");
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"data", "textures.txt"})) << "no temporary file is left";
    fs::remove_all(folder);
}

TEST(CopperLarkRun, exit_status_and_stderr_tell_usage_errors_from_run_time_failures)
{
    const std::string badScript = copperLarkTempPath("bad.txt");
    std::ofstream(badScript) << "1 pressed 3 4\n";
    const std::string plainFile = copperLarkTempPath("plain.txt");
    std::ofstream(plainFile) << "not a directory\n";
    const struct {
        std::vector<std::string> arguments;
        int status;
        const char* stderrPart;  // after "copper-lark: "
    } cases[] = {
        {{"--help"}, 0, nullptr},
        {{"--frames", "none"}, 2, "--frames"},
        {{"--no-such-option"}, 2, "unknown option"},
        {{"--resources", "/nonexistent-copper-lark-dir"}, 2, "--resources"},
        {{"--resources", plainFile}, 2, "is not an existing directory"},
        {{"--headless", "--touches", ::testing::TempDir()}, 2, "is a directory"},
        {{"--headless", "--random-touches", "seven"}, 2, "--random-touches"},
        {{"--headless", "--seed", "7x"}, 2, "--seed"},
        {{"--headless", "--seed", "-1"}, 2, "--seed"},
        {{"--headless", "--seed", "4294967296"}, 2, "--seed"},
        {{"--headless", "--seed="}, 2, "--seed"},
        {{"--headless", "--frame-times", ::testing::TempDir()}, 2, "is a directory"},
        {{"--headless", "--texture-report", ::testing::TempDir()}, 2, "is a directory"},
        {{"--headless", "--frames", "1", "--texture-report", "/nonexistent-dir/textures.txt"}, 1, "no texture report"},
        {{"--headless", "--frames", "1", "--touches", badScript}, 2, "line 1: unknown phase"},
        {{"--headless", "--frames", "1", "--screenshot", "/nonexistent-dir/shot.png"}, 1, "no screenshot was written"},
    };
    for (const auto& c : cases) {
        const CopperLarkOutcome outcome = copperLarkRunCapturing(c.arguments);
        EXPECT_EQ(outcome.status, c.status) << c.arguments[0];
        if (!c.stderrPart) continue;
        EXPECT_NE(outcome.err.find(std::string("copper-lark: ")), std::string::npos) << c.arguments[0];
        EXPECT_NE(outcome.err.find(c.stderrPart), std::string::npos) << c.arguments[0] << ": " << outcome.err;
        EXPECT_EQ(outcome.out.find(c.stderrPart), std::string::npos) << "not on stdout: " << c.arguments[0];
    }
    std::remove(badScript.c_str());
    std::remove(plainFile.c_str());
}

// What a soak run asks of the game: random touches from a seed, and the times of every frame.
TEST(CopperLarkRun, a_run_with_random_touches_writes_the_cpu_and_wall_time_of_every_frame)
{
    const std::string times = copperLarkTempPath("frame-times.txt");
    const CopperLarkOutcome outcome = copperLarkRunCapturing(
        {"--headless", "--frames", "90", "--size", "90x160", "--random-touches", "11", "--frame-times", times});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    std::ifstream in(times);
    int frames = 0;
    for (long cpu = 0, wall = 0; in >> cpu >> wall; ++frames) {
        EXPECT_GE(cpu, 0);
        EXPECT_GT(wall, 0);
    }
    EXPECT_EQ(frames, 90);
    std::remove(times.c_str());
}

// The textures a level holds: the photographs at 16 bits a pixel, the map's pictures given back
// (their objects stay, with no GL texture), and no full-screen picture that the level never shows.
TEST(CopperLarkRun, a_level_holds_its_photographs_at_sixteen_bits_and_not_the_maps_pictures)
{
    const std::string dataHome = copperLarkTempPath("level-data");
    const std::string touches = copperLarkTempPath("level-touches.txt");
    const std::string report = copperLarkTempPath("textures.txt");
    // Play, level 1's button on the map, Play on its start dialog.
    std::ofstream(touches) << "60 began 405 336\n61 ended 405 336\n90 began 405 912\n91 ended 405 912\n"
                              "130 began 329 352\n131 ended 329 352\n";
    std::vector<std::string> variables = copperLarkEnvironmentWithData(dataHome);
    std::vector<char*> environment = copperLarkPointers(variables);
    const CopperLarkOutcome outcome = copperLarkRunCapturing(
        {"--headless", "--frames", "140", "--size", "90x160", "--touches", touches, "--texture-report", report},
        environment.data());
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const std::string text = copperLarkReadFile(report);
    const auto line = [&text](const std::string& name) {
        const std::size_t at = text.find("/" + name + "\"");
        return at == std::string::npos ? std::string() : text.substr(at, text.find('\n', at) - at);
    };
    ASSERT_NE(line("beijin1.jpg"), "") << "the level's background\n" << text;
    EXPECT_NE(line("beijin1.jpg").find("@ 16 bpp"), std::string::npos) << line("beijin1.jpg");
    for (const char* map : {"Mappic1.jpg", "Mappic2.jpg", "Mappic3.jpg"}) {
        EXPECT_NE(line(map).find(" id=0 "), std::string::npos) << map << ": " << line(map);
    }
    EXPECT_EQ(line("tu.jpg"), "");
    EXPECT_EQ(line("mainlayer.jpg"), "");
    EXPECT_NE(line("CandyBall.pvr.ccz").find("@ 32 bpp"), std::string::npos) << "pictures with alpha stay at 32 bits";
    std::remove(touches.c_str());
    std::remove(report.c_str());
}

TEST(CopperLarkRun, a_window_without_a_display_reports_only_the_real_cause)
{
    std::vector<std::string> kept;
    for (char** variable = environ; *variable; ++variable) {
        const std::string entry = *variable;
        if (entry.rfind("DISPLAY=", 0) != 0 && entry.rfind("WAYLAND_DISPLAY=", 0) != 0) kept.push_back(entry);
    }
    std::vector<char*> environment;
    for (std::string& entry : kept) environment.push_back(entry.data());
    environment.push_back(nullptr);
    const CopperLarkOutcome outcome = copperLarkRunCapturing({"--windowed", "--frames", "1"}, environment.data());
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.err.find("copper-lark: no display available"), std::string::npos) << outcome.err;
    EXPECT_EQ((outcome.out + outcome.err).find("is required"), std::string::npos) << outcome.out << outcome.err;
}

// The video and web engines pull in some two hundred libraries; loading and relocating them
// before main() would more than double the time to the first frame, so they are opened on
// first use. The dynamic loader's listing (what it would load at start) must not name them.
TEST(CopperLarkRun, starts_without_loading_the_video_or_web_engine_libraries)
{
    std::vector<std::string> variables{"LD_TRACE_LOADED_OBJECTS=1"};
    for (char** variable = environ; *variable; ++variable) variables.emplace_back(*variable);
    std::vector<char*> environment = copperLarkPointers(variables);
    const CopperLarkOutcome outcome = copperLarkRunCapturing({}, environment.data());
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    ASSERT_NE(outcome.out.find("libEGL"), std::string::npos) << outcome.out;  // it is the listing
    for (const char* library : {"libavformat", "libavcodec", "libswscale", "libWPEWebKit", "libWPEBackend"}) {
        EXPECT_EQ(outcome.out.find(library), std::string::npos) << library << " is loaded at start";
    }
}

// Nothing presents an offscreen frame: unless each frame waits for the GL, the driver keeps
// every frame's buffers queued and a long headless run grows without limit.
TEST(CopperLarkRun, a_long_headless_run_keeps_its_memory_flat)
{
    // An empty resource folder: the frame loop alone, without the game's loading.
    const std::string empty = copperLarkTempPath("no-resources");
    ::mkdir(empty.c_str(), 0700);
    const long shortRun = copperLarkPeakKilobytes({"--headless", "--frames", "100", "--resources", empty});
    const long longRun = copperLarkPeakKilobytes({"--headless", "--frames", "1100", "--resources", empty});
    ::rmdir(empty.c_str());
    ASSERT_GT(shortRun, 0);
    ASSERT_GT(longRun, 0);
    EXPECT_LT(longRun - shortRun, 16 * 1024)
        << "1000 more frames took " << (longRun - shortRun) << " KB more";
}

// The environment of this process with the settings store in `dataHome` and OpenAL Soft set
// up by `audio` ("NAME=value" entries that replace the process's own).
std::vector<std::string> copperLarkEnvironmentWithAudio(const std::string& dataHome, const std::vector<std::string>& audio)
{
    std::vector<std::string> variables = audio;
    variables.push_back("XDG_DATA_HOME=" + dataHome);
    for (char** variable = environ; *variable; ++variable) {
        const std::string entry = *variable;
        if (entry.rfind("XDG_DATA_HOME=", 0) != 0 && entry.rfind("ALSOFT_", 0) != 0) variables.push_back(entry);
    }
    return variables;
}


// Without a sound device the game plays on silent: the menu comes up and the run ends as usual,
// the missing device is said once (not at every sound), and the page of back-end errors that
// OpenAL Soft and the ALSA library would print stays quiet. No back end at all, and an ALSA
// device that does not exist (as on a machine without a sound card).
TEST(CopperLarkRun, without_an_audio_device_the_game_runs_silent_and_says_so_once)
{
    const std::string dataHome = copperLarkTempPath("silent-data");
    const std::string shot = copperLarkTempPath("silent.png");
    const std::string config = copperLarkTempPath("alsoft-alsa.conf");
    std::ofstream(config) << "[general]\ndrivers = alsa\n[alsa]\ndevice = copper-lark-no-such-device\n";
    const std::vector<std::string> setups[] = {{"ALSOFT_DRIVERS=no-such-audio-driver"},
                                               {"ALSOFT_CONF=" + config, "ALSOFT_DRIVERS=alsa"}};
    for (const std::vector<std::string>& audio : setups) {
        std::vector<std::string> variables = copperLarkEnvironmentWithAudio(dataHome, audio);
        std::vector<char*> environment = copperLarkPointers(variables);
        const CopperLarkOutcome outcome = copperLarkRunCapturing(
            {"--headless", "--frames", "90", "--size", "90x160", "--screenshot", shot}, environment.data());
        ASSERT_EQ(outcome.status, 0) << audio.back() << ": " << outcome.err;
        const std::string log = outcome.out + outcome.err;
        EXPECT_EQ(copperLarkCount(log, "runs silent"), 1u) << audio.back() << ": " << log;
        EXPECT_EQ(copperLarkCount(log, "AL lib"), 0u) << audio.back() << ": " << log;
        EXPECT_EQ(copperLarkCount(log, "ALSA lib"), 0u) << audio.back() << ": " << log;
        copperLarkCheckPixels(shot, {{"menu sky", 20, 80, 255, 212, 196, true}});
    }
    std::remove(shot.c_str());
    std::remove(config.c_str());
}

// The samples OpenAL Soft's wave back end wrote to `path` (16-bit), and whether the file was
// finished (its data size written, which happens when the device is closed).
struct CopperLarkDeviceOutput {
    std::vector<std::int16_t> samples;
    bool finished = false;
};

CopperLarkDeviceOutput copperLarkReadDeviceOutput(const std::string& path)
{
    const std::string bytes = copperLarkReadFile(path);
    CopperLarkDeviceOutput output;
    const auto word = [&bytes](std::size_t at) {
        std::uint32_t value = 0;
        for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
        return value;
    };
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::uint32_t size = word(at + 4);
        if (bytes.compare(at, 4, "data") == 0) {
            const std::size_t available = bytes.size() - (at + 8);
            output.finished = size == available;
            output.samples.resize(std::min<std::size_t>(size, available) / 2);
            std::memcpy(output.samples.data(), bytes.data() + at + 8, output.samples.size() * 2);
            break;
        }
        at += 8 + size;
    }
    return output;
}

// On a machine with sound, the menu's music reaches the default device (here OpenAL Soft's
// wave-file back end stands in for it), and the device is closed when the run ends.
TEST(CopperLarkRun, the_menu_music_plays_through_the_default_audio_device)
{
    const std::string dataHome = copperLarkTempPath("sound-data");
    const std::string config = copperLarkTempPath("alsoft.conf");
    const std::string wave = copperLarkTempPath("device-output.wav");
    std::ofstream(config) << "[general]\ndrivers = wave\nchannels = stereo\nsample-type = int16\n"
                             "[wave]\nfile = " << wave << "\n";
    std::vector<std::string> variables =
        copperLarkEnvironmentWithAudio(dataHome, {"ALSOFT_CONF=" + config, "ALSOFT_DRIVERS=wave"});
    std::vector<char*> environment = copperLarkPointers(variables);
    const CopperLarkOutcome outcome =
        copperLarkRunCapturing({"--headless", "--frames", "240", "--size", "90x160"}, environment.data());
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(copperLarkCount(outcome.out + outcome.err, "runs silent"), 0u);
    const CopperLarkDeviceOutput output = copperLarkReadDeviceOutput(wave);
    EXPECT_TRUE(output.finished) << "the audio device was left open";
    int peak = 0;
    for (std::int16_t sample : output.samples) peak = std::max(peak, std::abs(int(sample)));
    EXPECT_GT(peak, 1000) << "nothing audible in " << output.samples.size() << " samples";
    std::remove(config.c_str());
    std::remove(wave.c_str());
}

}  // namespace
