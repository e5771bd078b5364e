// Runs the built copper-lark program headless, as a player or a script would.
#include "support/PngFileReader.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fstream>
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

int copperLarkRun(const std::vector<std::string>& arguments) { return copperLarkRunCapturing(arguments).status; }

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
    std::ofstream(touches) << "60 began 405 336\n61 ended 405 336\n110 began 406 914\n111 ended 406 914\n"
                              "150 began 328 354\n151 ended 328 354\n";
    std::string shots[2];
    for (int run = 0; run < 2; ++run) {
        const std::string dataHome = copperLarkTempPath(("seeded-data-" + std::to_string(run)).c_str());
        std::vector<std::string> variables = copperLarkEnvironmentWithData(dataHome);
        std::vector<char*> environment = copperLarkPointers(variables);
        const std::string shot = copperLarkTempPath(("seeded-" + std::to_string(run) + ".png").c_str());
        const CopperLarkOutcome outcome = copperLarkRunCapturing(
            {"--headless", "--seed", "5", "--frames", "240", "--size", "90x160", "--touches", touches, "--screenshot", shot},
            environment.data());
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        shots[run] = copperLarkReadFile(shot);
        std::remove(shot.c_str());
    }
    ASSERT_FALSE(shots[0].empty());
    EXPECT_TRUE(shots[0] == shots[1]) << "two runs with one seed drew different last frames";
    std::remove(touches.c_str());
}

// SIGTERM (a session ending, a service manager) ends the run at the next frame; the player
// record is saved on the way out and the exit is clean.
TEST(CopperLarkRun, a_terminated_run_saves_the_player_record_and_exits_cleanly)
{
    const std::string dataHome = copperLarkTempPath("term-data");
    const std::string outPath = copperLarkTempPath("term-stdout.txt");
    std::vector<std::string> variables = copperLarkEnvironmentWithData(dataHome);
    std::vector<char*> environment = copperLarkPointers(variables);
    std::vector<std::string> words{copperLarkProgramPath(), "--headless", "--size", "90x160"};
    std::vector<char*> argv = copperLarkPointers(words);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environment.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    // The game has launched once its ad glue has spoken (it logs while the menu is built).
    for (int waited = 0; waited < 3000 && copperLarkReadFile(outPath).find("addBannerAd") == std::string::npos; ++waited) {
        ::usleep(10000);
    }
    ASSERT_EQ(::kill(child, SIGTERM), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status)) << "ended by a signal instead of leaving the frame loop";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::string settings = copperLarkReadFile(dataHome + "/copper-lark/UserDefault.settings");
    EXPECT_NE(settings.find("_user"), std::string::npos);
    std::remove(outPath.c_str());
}

// Damaged input never stops the game: a damaged settings store is kept aside and the record
// starts again from its defaults; a damaged layout, strings file or configuration is named in
// the log and the screen still comes up.
TEST(CopperLarkRun, damaged_files_are_named_and_the_game_still_starts)
{
    const std::string dataHome = copperLarkTempPath("bad-data");
    const std::string resources = copperLarkTempPath("bad-resources");
    for (const std::string& dir : {dataHome, dataHome + "/copper-lark", resources, resources + "/studio",
                                   resources + "/language", resources + "/language/en"}) {
        ::mkdir(dir.c_str(), 0700);
    }
    std::ofstream(dataHome + "/copper-lark/UserDefault.settings") << "\x01\x02 not a settings file";
    std::ofstream(resources + "/studio/MenuLayer.csb") << "not a layout";
    std::ofstream(resources + "/constantdata.json") << "not enciphered";
    std::ofstream(resources + "/language/en/LocalizedString.xml") << "<unclosed";
    std::vector<std::string> variables = copperLarkEnvironmentWithData(dataHome);
    std::vector<char*> environment = copperLarkPointers(variables);
    const CopperLarkOutcome outcome = copperLarkRunCapturing(
        {"--headless", "--frames", "5", "--size", "90x160", "--resources", resources}, environment.data());
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    const std::string log = outcome.out + outcome.err;
    for (const char* name : {"MenuLayer.csb", "constantdata.json", "LocalizedString.xml"}) {
        EXPECT_NE(log.find(name), std::string::npos) << name << " is not named:\n" << log;
    }
    EXPECT_EQ(::access((dataHome + "/copper-lark/UserDefault.settings.unreadable").c_str(), F_OK), 0)
        << "the damaged settings are kept aside";
    const std::string settings = copperLarkReadFile(dataHome + "/copper-lark/UserDefault.settings");
    EXPECT_NE(settings.find("_user"), std::string::npos) << "a new record is saved";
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

// How often `part` occurs in `text`.
std::size_t copperLarkCount(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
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
