/*
 * Runs the console's commands against a director and compares the bytes they send back. Most tests
 * look a command up in the console's table and call it with one end of a socket pair, then read
 * the other end without blocking. Some commands answer or act at once, while others queue their
 * work on the scheduler, so those tests check that nothing has changed, draw a frame and check
 * again. The touch fixture adds a listener that records the simulated touches, and the upload
 * fixture adds a temporary writable directory. The director is destroyed after each test, so a
 * test starts with a console of its own.
 */
#include "scene/Console.h"

#include "base/Log.h"
#include "base/Utils.h"
#include "event/EventDispatcher.h"
#include "event/EventListenerTouchAllAtOnce.h"
#include "event/Touch.h"
#include "platform/GLView.h"
#include "platform/ResolutionPolicy.h"
#include "renderer/Configuration.h"
#include "renderer/TextureCache.h"
#include "scene/Director.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "storage/FileUtils.h"
#include "support/TestGLView.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace engine {
namespace {

// Each test talks to the director's console over its own socket pair: handlers answer on
// `consoleEnd`, the test reads the exact bytes from `peerEnd`.
class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        int fds[2];
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
        consoleEnd = fds[0];
        // The peer end is made non-blocking so that answered() can read until nothing is left and
        // return. The console end stays blocking.
        peerEnd = fds[1];
        ::fcntl(peerEnd, F_SETFL, ::fcntl(peerEnd, F_GETFL) | O_NONBLOCK);
        console = Director::getInstance()->getConsole();
        ASSERT_NE(console, nullptr);
    }

    void TearDown() override
    {
        // The descriptor is -1 when SetUp failed or when the exit command has already closed it;
        // closing it a second time could hit a descriptor opened since.
        if (consoleEnd >= 0) ::close(consoleEnd);
        ::close(peerEnd);
        Director::destroyInstance();
    }

    // Calls the command through the table and returns what it answered at once.
    std::string call(const std::string& name, const std::string& args = "")
    {
        // An unknown name fails the test but is not called through, so the remaining checks still
        // run. For a command that queues its work this returns an empty string, and the answer is
        // read with answered() after a frame.
        const Console::Command* command = console->getCommand(name);
        EXPECT_NE(command, nullptr) << name;
        if (command) command->callback(consoleEnd, args);
        return answered();
    }

    // Everything the console has sent so far.
    std::string answered()
    {
        std::string bytes;
        char buffer[4096];
        // The loop ends on -1 when the socket is empty and on 0 when the other end is closed, so a
        // return of "" does not tell the two apart.
        ssize_t got;
        while ((got = ::recv(peerEnd, buffer, sizeof buffer, 0)) > 0) bytes.append(buffer, got);
        return bytes;
    }

    // Gives the director a headless view of 320 × 480 (design size the same).
    Director* directorWithView()
    {
        Director* director = test::ensureDirectorWithView(320, 480, 320, 480,
                                                          ResolutionPolicy::EXACT_FIT);
        EXPECT_NE(director, nullptr);
        return director;
    }

    // Draws one frame: the scheduler runs what the handlers queued.
    void runFrame() { Director::getInstance()->mainLoop(); }

    // Owned by the director, so it is not released here and dangles once destroyInstance has run.
    Console* console = nullptr;
    int consoleEnd = -1;
    int peerEnd = -1;
};

TEST_F(ConsoleTest, director_creates_the_console_once_and_keeps_it)
{
    Director* director = Director::getInstance();
    EXPECT_EQ(director->getConsole(), console);
    // The single reference is the director's own; getConsole() adds none for the caller.
    EXPECT_EQ(console->getReferenceCount(), 1u);
    EXPECT_EQ(console->getCommands().size(), 15u);
}

TEST_F(ConsoleTest, help_lists_every_command_in_name_order_with_its_tab_rule)
{
    // The tabs depend on the length of the name: names under eight letters take three, longer ones
    // two. "texture" has 7 letters and gets three, "director" has 8 and gets two. The rows stand
    // in name order, as the console has to send them.
    const struct {
        const char* name;
        const char* tabs;
        const char* help;
    } kTable[] = {
        {"allocator", "\t\t", "Display allocator diagnostics for all allocators"},
        {"config", "\t\t\t", "Print the Configuration object"},
        {"debugmsg", "\t\t",
         "Whether or not to forward the debug messages on the console. Args: [on | off]"},
        {"director", "\t\t",
         "director commands, type -h or [director help] to list supported directives"},
        {"exit", "\t\t\t", "Close connection to the console"},
        {"fileutils", "\t\t", "Flush or print the FileUtils info. Args: [flush | ] "},
        {"fps", "\t\t\t", "Turn on / off the FPS. Args: [on | off] "},
        {"help", "\t\t\t", "Print this message"},
        {"projection", "\t\t", "Change or print the current projection. Args: [2d | 3d]"},
        {"resolution", "\t\t",
         "Change or print the window resolution. Args: [width height resolution_policy | ]"},
        {"scenegraph", "\t\t", "Print the scene graph"},
        {"texture", "\t\t\t", "Flush or print the TextureCache info. Args: [flush | ] "},
        {"touch", "\t\t\t",
         "simulate touch event via console, type -h or [touch help] to list supported "
         "directives"},
        {"upload", "\t\t\t", "upload file. Args: [filename base64_encoded_data]"},
        {"version", "\t\t\t", "print version string "},
    };
    // The text is 21 characters long; the explicit length of 22 also takes in the literal's
    // terminating zero, which a plain string conversion would cut off.
    std::string expected("\nAvailable commands:\n", 22);  // the header's zero byte is sent
    for (const auto& row : kTable) {
        expected += std::string("\t") + row.name + row.tabs + row.help + "\n";
    }
    EXPECT_EQ(call("help"), expected);
}

TEST_F(ConsoleTest, commands_that_act_at_once_answer_exactly)
{
    const std::string version = std::string(engineVersion) + "\n";
    const struct {
        const char* name;
        const char* args;
        std::string answer;
    } kCases[] = {
        {"allocator", "",
         "allocator diagnostics not available. CC_ENABLE_ALLOCATOR_DIAGNOSTICS must be set to 1 "
         "in ccConfig"},
        {"debugmsg", "", "Debug message is: off\n"},
        {"debugmsg", "maybe", "Debug message is: off\n"},
        {"fileutils", "bogus",
         "Unsupported argument: 'bogus'. Supported arguments: 'flush' or nothing"},
        {"fileutils", "flush", ""},
        {"fps", "", "FPS is: off\n"},
        {"projection", "", "Current projection: 3d\n"},
        {"projection", "4d", "Unsupported argument: '4d'. Supported arguments: '2d' or '3d'\n"},
        {"texture", "bogus",
         "Unsupported argument: 'bogus'. Supported arguments: 'flush' or nothing"},
        {"director", "bogus", ""},
        {"touch", "tap 5", "touch: invalid arguments.\n"},
        {"touch", "tap 1 x", "touch: invalid arguments.\n"},
        {"touch", "tap  1 2", "touch: invalid arguments.\n"},  // the double space is a word
        {"touch", "tap 1 2 ", "touch: invalid arguments.\n"},
        {"touch", "tap 1  2", "touch: invalid arguments.\n"},
        {"touch", "tap 1 +2", ""},
        {"touch", "swipe 1 2 3", "touch: invalid arguments.\n"},
        {"touch", "pinch 1 2", ""},
        {"touch", "", ""},
        {"version", "", version},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(call(c.name, c.args), c.answer) << c.name << " '" << c.args << "'";
    }
}

TEST_F(ConsoleTest, director_and_touch_help_texts_have_their_exact_lengths)
{
    const std::string director = call("director", "help");
    EXPECT_EQ(director.size(), 329u);
    // With a start position of 0, rfind can match only at the beginning, so this is a prefix
    // check; the rest of the text is held by its length alone.
    EXPECT_EQ(director.rfind("available director directives:\n\tpause, ", 0), 0u);
    EXPECT_EQ(call("director", "-h"), director);

    const std::string touch = call("touch", "-h");
    EXPECT_EQ(touch,
              "available touch directives:\n\ttap x y: simulate touch tap at (x,y)\n\tswipe x1 y1 "
              "x2 y2: simulate touch swipe from (x1,y1) to (x2,y2).\n");
    EXPECT_EQ(touch.size(), 132u);
    EXPECT_EQ(call("touch", "help"), touch);
}

TEST_F(ConsoleTest, debugmsg_switches_the_forwarding_of_log_lines)
{
    // Forwarding is off in a fresh console, so of the three logged lines only the middle one is
    // kept, with a line feed added.
    log("before");
    EXPECT_EQ(call("debugmsg", "on"), "");
    EXPECT_EQ(call("debugmsg", ""), "Debug message is: on\n");
    log("forwarded %d", 1);
    EXPECT_EQ(call("debugmsg", "off"), "");
    log("after");
    EXPECT_EQ(console->takeDebugStrings(), std::vector<std::string>{"forwarded 1\n"});
    // Taking the strings also empties the store, so a second call finds nothing.
    EXPECT_TRUE(console->takeDebugStrings().empty());
}

TEST_F(ConsoleTest, queued_commands_change_nothing_before_the_next_frame)
{
    Director* director = directorWithView();
    ASSERT_NE(director, nullptr);
    director->runWithScene(Scene::create());
    // The first frame gets the scene running, so that the next one has only the queued commands to
    // show.
    runFrame();

    EXPECT_EQ(call("projection", "2d"), "");
    EXPECT_EQ(call("fps", "on"), "");
    EXPECT_EQ(call("resolution", "640 1140 4"), "");
    EXPECT_EQ(call("director", "pause"), "");
    // Four commands have been accepted by now, and the old values must still hold, since a handler
    // only queues the change.
    EXPECT_EQ(director->getProjection(), Director::Projection::THREE_D);
    EXPECT_FALSE(director->isDisplayStats());
    EXPECT_EQ(director->getOpenGLView()->getDesignResolutionSize(), Size(320, 480));
    EXPECT_FALSE(director->isPaused());

    runFrame();
    EXPECT_EQ(director->getProjection(), Director::Projection::TWO_D);
    EXPECT_EQ(call("projection", ""), "Current projection: 2d\n");
    EXPECT_TRUE(director->isDisplayStats());
    // An argument that is neither on nor off changes nothing and reports the state, which confirms
    // the queued switch through the console too.
    EXPECT_EQ(call("fps", "x"), "FPS is: on\n");
    // Policy number 4 reads back as FIXED_WIDTH. Only the width of 640 is compared; the height
    // that comes out under this policy is left open.
    EXPECT_EQ(director->getOpenGLView()->getResolutionPolicy(), ResolutionPolicy::FIXED_WIDTH);
    EXPECT_EQ(director->getOpenGLView()->getDesignResolutionSize().width, 640.0f);
    EXPECT_TRUE(director->isPaused());

    EXPECT_EQ(call("director", "resume"), "");  // at once
    EXPECT_FALSE(director->isPaused());
}

TEST_F(ConsoleTest, director_stop_is_queued_and_start_acts_at_once)
{
    Director* director = directorWithView();
    ASSERT_NE(director, nullptr);
    director->runWithScene(Scene::create());
    // An unchecked cast, which holds only as long as the instance is a DisplayLinkDirector;
    // isInvalid() is reached through that type.
    auto* displayLink = static_cast<DisplayLinkDirector*>(director);

    call("director", "stop");
    // Still valid right after the call, because the stop waits for the frame.
    EXPECT_FALSE(displayLink->isInvalid());
    runFrame();
    EXPECT_TRUE(displayLink->isInvalid());
    call("director", "start");
    EXPECT_FALSE(displayLink->isInvalid());
}

TEST_F(ConsoleTest, resolution_without_arguments_describes_the_window)
{
    ASSERT_NE(directorWithView(), nullptr);
    // Window, frame buffer and design size are the same in this view, hence three equal lines.
    // Policy 0 is the EXACT_FIT passed in directorWithView().
    EXPECT_EQ(call("resolution"),
              "Window Size:\n\t320 x 480 (points)\n\t320 x 480 (pixels)\n\t320 x 480 (design "
              "resolution)\nResolution Policy: 0\nVisible Rect:\n\torigin: 0 x 0\n\tsize: 320 x "
              "480\n");
}

TEST_F(ConsoleTest, resolution_refuses_sizes_and_policies_it_cannot_read_and_changes_nothing)
{
    Director* director = directorWithView();
    ASSERT_NE(director, nullptr);
    director->runWithScene(Scene::create());
    runFrame();
    GLView* view = director->getOpenGLView();
    // The "%s" is replaced by hand with the whole argument text, since the console quotes the
    // arguments as typed and not just the word it could not read.
    const std::string refusal =
        "Unsupported argument: '%s'. Supported arguments: 'width height resolution_policy' or "
        "nothing\n";
    // The list covers text, a sign, zero, policies outside 0 to 5, a fraction, a fourth number, a
    // width too large for a 32-bit int and a number with a letter behind it. Good numbers next to
    // a bad one must not be applied in part.
    for (const char* args : {"abc", "-640 480 2", "640 -480", "0 480 2", "640 480 9",
                             "640 480 -1", "640.5 480 2", "640 480 2 7", "99999999999 480 2",
                             "640x 480"}) {
        std::string expected = refusal;
        expected.replace(expected.find("%s"), 2, args);
        EXPECT_EQ(call("resolution", args), expected) << args;
        // A frame is drawn after each refusal, because a change queued by mistake would show only
        // then.
        runFrame();
        EXPECT_EQ(view->getDesignResolutionSize(), Size(320, 480)) << args;
        EXPECT_EQ(view->getResolutionPolicy(), ResolutionPolicy::EXACT_FIT) << args;
        EXPECT_EQ(director->getWinSize(), Size(320, 480)) << args;
    }

    // Numbers left out keep the view's values; the last policy (5) is still one.
    EXPECT_EQ(call("resolution", "160"), "");
    runFrame();
    EXPECT_EQ(view->getDesignResolutionSize(), Size(160, 480));
    EXPECT_EQ(call("resolution", "160 240 5"), "");
    runFrame();
    EXPECT_EQ(view->getDesignResolutionSize(), Size(160, 240));
    EXPECT_EQ(view->getResolutionPolicy(), ResolutionPolicy::UNKNOWN);
}

TEST_F(ConsoleTest, answers_of_queued_listings_arrive_after_the_frame_with_a_prompt)
{
    Director* director = directorWithView();
    ASSERT_NE(director, nullptr);
    Scene* scene = Scene::create();
    Node* child = Node::create();
    Node* grandchild = Node::create();
    Node* second = Node::create();
    child->setTag(7);
    child->addChild(grandchild);
    scene->addChild(child);
    scene->addChild(second);
    director->runWithScene(scene);
    runFrame();

    // Three listings are queued before one frame, so the answers must come out in the order of the
    // calls, each closed by its own prompt.
    EXPECT_EQ(call("scenegraph"), "");
    EXPECT_EQ(call("config"), "");
    EXPECT_EQ(call("texture"), "");
    runFrame();

    Node* camera = scene->getChildren().at(0);  // every scene has its default camera
    // One dash is added per level: none for the scene, "-" for its children and "--" for the
    // grandchild. The total of 5 counts the scene, its camera, the child, the grandchild and the
    // second child.
    const std::string expectedGraph = "\n " + scene->getDescription() + "\n- " +
                                      camera->getDescription() + "\n- " +
                                      child->getDescription() + "\n-- " +
                                      grandchild->getDescription() + "\n- " +
                                      second->getDescription() + "\nTotal Nodes: 5\n> ";
    const std::string expectedConfig = Configuration::getInstance()->getInfo() + "> ";
    const std::string expectedTextures =
        director->getTextureCache()->getCachedTextureInfo() + "> ";
    EXPECT_EQ(answered(), expectedGraph + expectedConfig + expectedTextures);
}

TEST_F(ConsoleTest, scenegraph_without_a_running_scene_counts_no_nodes)
{
    call("scenegraph");
    // There is no view in this test, so the scheduler is stepped directly instead of drawing a
    // frame; a step of zero seconds is enough to run what was queued.
    Director::getInstance()->getScheduler()->update(0.0f);
    EXPECT_EQ(answered(), "\nTotal Nodes: 0\n> ");
}

TEST_F(ConsoleTest, fileutils_lists_paths_and_cache_after_the_frame)
{
    ASSERT_NE(directorWithView(), nullptr);
    FileUtils* files = FileUtils::getInstance();
    files->setSearchPaths({"/nowhere/a/", "/nowhere/b/"});
    files->setWritablePath("/tmp/console-writable/");
    call("fileutils");
    EXPECT_EQ(answered(), "");
    runFrame();

    // Built after the frame by walking the same containers the console listed, so the order of the
    // cache entries agrees without the test having to know it.
    std::string expected = "\nSearch Paths:\n";
    for (const auto& path : files->getSearchPaths()) expected += path + "\n";
    expected += "\nResolution Order:\n";
    for (const auto& order : files->getSearchResolutionsOrder()) expected += order + "\n";
    expected += "\nWritable Path:\n/tmp/console-writable/\n\nFull Path Cache:\n";
    for (const auto& entry : files->getFullPathCache()) {
        expected += entry.first + " -> " + entry.second + "\n";
    }
    EXPECT_EQ(answered(), expected + "> ");
    files->setWritablePath("");
}

TEST_F(ConsoleTest, exit_closes_the_descriptor_and_forgets_the_client)
{
    // Registered by hand, since the socket pair does not come in through a connection the console
    // accepted itself.
    console->addClient(consoleEnd);
    call("exit");
    EXPECT_TRUE(console->getClients().empty());
    char byte;
    // A result of 0 means end of stream. On this non-blocking socket an open but silent connection
    // would give -1 instead.
    EXPECT_EQ(::recv(peerEnd, &byte, 1, 0), 0);  // the peer sees the connection closed
    // The command has closed this descriptor, so TearDown must not close it again.
    consoleEnd = -1;
}

TEST_F(ConsoleTest, split_arguments_keeps_empty_words_and_is_float_reads_whole_words)
{
    EXPECT_EQ(Console::splitArguments(""), std::vector<std::string>{});
    EXPECT_EQ(Console::splitArguments("tap 1 2"), (std::vector<std::string>{"tap", "1", "2"}));
    // A double space gives an empty word between its neighbours and a trailing space gives one at
    // the end, so "a  b " has four words. An empty text has no words at all, not one empty word.
    EXPECT_EQ(Console::splitArguments("a  b "), (std::vector<std::string>{"a", "", "b", ""}));
    for (const char* number : {"1", "-2.5", "1e3", "+.5"}) EXPECT_TRUE(Console::isFloat(number));
    // Blanks on either side are refused, as are the words for infinity and not-a-number. "1e39" is
    // well formed but lies beyond the largest float, about 3.4e38.
    for (const char* word : {"", " 1", "1x", "x", "1 ", "inf", "-infinity", "nan", "1e39"}) {
        EXPECT_FALSE(Console::isFloat(word)) << word;
    }
}

TEST_F(ConsoleTest, send_formatted_cuts_long_output_to_the_buffer)
{
    const std::string longText(20000, 'x');
    // The sending runs on its own thread, because the console end blocks when the socket buffer is
    // full and the bytes are read only by the loop below.
    std::thread sender([&] { Console::sendFormatted(consoleEnd, "%s", longText.c_str()); });
    std::string bytes;
    // Waits for the full cut length of 16385; if fewer bytes came, this loop would not end.
    while (bytes.size() < 16385) {
        bytes += answered();
        std::this_thread::yield();
    }
    sender.join();
    // One more read after the sender is done, so that bytes beyond the cut would be picked up and
    // break the comparison.
    bytes += answered();
    EXPECT_EQ(bytes, std::string(16385, 'x'));
}

// ---- Simulated touches ------------------------------------------------------------------------

struct RecordedTouch {
    char phase;
    float x;
    float y;
    int id;
};

class ConsoleTouchTest : public ConsoleTest {
protected:
    void SetUp() override
    {
        ConsoleTest::SetUp();
        Director* director = directorWithView();
        ASSERT_NE(director, nullptr);
        director->runWithScene(Scene::create());
        auto* listener = EventListenerTouchAllAtOnce::create();
        // Builds the three handlers from one body; they differ only in the phase letter stored
        // with the point. They keep a pointer to the fixture, which outlives the director that
        // calls them.
        auto record = [this](char phase) {
            return [this, phase](const std::vector<Touch*>& touches, Event*) {
                for (Touch* touch : touches) {
                    const Vec2 point = touch->getLocationInView();
                    touches_.push_back({phase, point.x, point.y, touch->getID()});
                }
            };
        };
        listener->onTouchesBegan = record('b');
        listener->onTouchesMoved = record('m');
        listener->onTouchesEnded = record('e');
        director->getEventDispatcher()->addEventListenerWithFixedPriority(listener, -1);
        // A frame is drawn before the test body starts, so the scene is running when the first
        // touch is queued.
        runFrame();
    }

    // Joins the phase letters in the order received: a swipe with two moves reads "bmme".
    std::string phases() const
    {
        std::string text;
        for (const auto& touch : touches_) text += touch.phase;
        return text;
    }

    std::vector<RecordedTouch> touches_;
};

TEST_F(ConsoleTouchTest, tap_queues_a_began_and_an_ended_touch_at_the_point)
{
    EXPECT_EQ(call("touch", "tap 12.5 40"), "");
    EXPECT_TRUE(touches_.empty());
    runFrame();
    // Asserted rather than expected, because the loop below reads touches_[0]. The ended touch
    // must carry the id of the began one, or a listener could not pair them.
    ASSERT_EQ(phases(), "be");
    for (const auto& touch : touches_) {
        EXPECT_FLOAT_EQ(touch.x, 12.5f);
        EXPECT_FLOAT_EQ(touch.y, 40.0f);
        EXPECT_EQ(touch.id, touches_[0].id);
    }
}

TEST_F(ConsoleTouchTest, swipes_walk_one_point_at_a_time_along_the_longer_axis)
{
    // A swipe of n whole points has n - 1 moves, since the last point belongs to the ended touch:
    // 10 gives nine moves and 3 gives two. For "4 4 0 2" the expected y falls by 2/4, 2/3 and 2/2,
    // the whole height over the x steps still left. That gives 3.5, 2.8333 and 1.8333, so the
    // moves do not lie on a straight line, and the ended touch goes to the exact end point. Half a
    // point leaves no room for a move.
    const struct {
        const char* args;
        std::vector<Vec2> moves;
        Vec2 end;
    } kCases[] = {
        {"swipe 0 0 10 0",
         {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 0}},
         {10, 0}},
        {"swipe 5 10 5 7", {{5, 9}, {5, 8}}, {5, 7}},
        {"swipe 4 4 0 2", {{3, 3.5f}, {2, 2.8333333f}, {1, 1.8333333f}}, {0, 2}},
        {"swipe 3 3 3.5 3", {}, {3.5f, 3}},
    };
    for (const auto& c : kCases) {
        touches_.clear();
        call("touch", c.args);
        runFrame();
        ASSERT_EQ(phases(), "b" + std::string(c.moves.size(), 'm') + "e") << c.args;
        for (std::size_t i = 0; i < c.moves.size(); ++i) {
            // Index 0 is the began touch, so move i is found at i + 1.
            EXPECT_NEAR(touches_[i + 1].x, c.moves[i].x, 1e-4) << c.args << " move " << i;
            EXPECT_NEAR(touches_[i + 1].y, c.moves[i].y, 1e-4) << c.args << " move " << i;
        }
        EXPECT_FLOAT_EQ(touches_.back().x, c.end.x) << c.args;
        EXPECT_FLOAT_EQ(touches_.back().y, c.end.y) << c.args;
    }
}

TEST_F(ConsoleTouchTest, points_a_touch_cannot_reach_are_refused_and_nothing_is_queued)
{
    // Not finite, beyond a float (read as infinite), or a swipe longer than a float counts
    // in steps of one point: the walk of such a swipe would never end.
    for (const char* args : {"tap inf 5", "tap 5 nan", "tap 1e39 0", "swipe 0 0 inf 0",
                             "swipe 0 nan 0 5", "swipe 0 0 0 -1e39", "swipe 0 0 16777216 0",
                             "swipe 0 -3e38 0 3e38"}) {
        EXPECT_EQ(call("touch", args), "touch: invalid arguments.\n") << args;
    }
    // The frame shows that a refused directive left nothing behind, not even a began touch.
    runFrame();
    EXPECT_EQ(phases(), "");
}

// ---- Upload -----------------------------------------------------------------------------------

class ConsoleUploadTest : public ConsoleTest {
protected:
    void SetUp() override
    {
        ConsoleTest::SetUp();
        // A writable array, because mkdtemp replaces the X characters in place with the name it
        // has made.
        char pattern[] = "/tmp/console-upload-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        // The closing slash is needed: file names are appended to this string directly.
        directory = std::string(pattern) + "/";
        FileUtils::getInstance()->setWritablePath(directory);
    }

    void TearDown() override
    {
        FileUtils::getInstance()->setWritablePath("");
        std::system(("rm -rf '" + directory + "'").c_str());
        ConsoleTest::TearDown();
    }

    // Sends `input` as the peer, ends the peer's writing, and runs `upload`.
    std::string upload(const std::string& input)
    {
        // Everything is sent before the command runs on the same thread, so an input has to fit
        // into the socket buffer. Ending the writing is what tells the reading side that no more
        // data comes.
        EXPECT_EQ(::send(peerEnd, input.data(), input.size(), 0), ssize_t(input.size()));
        ::shutdown(peerEnd, SHUT_WR);
        console->commandUpload(consoleEnd);
        return answered();
    }

    std::string fileContents(const std::string& name) const
    {
        std::ifstream in(directory + name, std::ios::binary);
        // A file that does not exist is told apart from an empty one, which returns "".
        if (!in) return "<missing>";
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }

    std::vector<std::string> directoryEntries() const
    {
        std::vector<std::string> names;
        // The -A option also lists names starting with a dot, so a leftover hidden file would be
        // noticed too.
        FILE* pipe = ::popen(("ls -A '" + directory + "'").c_str(), "r");
        char line[512];
        while (pipe && std::fgets(line, sizeof line, pipe)) {
            std::string name(line);
            if (!name.empty() && name.back() == '\n') name.pop_back();
            names.push_back(name);
        }
        if (pipe) ::pclose(pipe);
        return names;
    }

    std::string directory;
};

TEST_F(ConsoleUploadTest, writes_the_decoded_groups_into_the_writable_directory)
{
    const struct {
        const char* input;
        const char* contents;
    } kCases[] = {
        {"abc QUJD", "ABC"},
        {"two QUJDRA==", "ABCD"},
        {"cut QUJDRA", "ABC"},               // a short last group is dropped
        {"line QUJD\nRA==", "ABC"},          // a line feed ends the data
        {"empty", ""},
    };
    for (const auto& c : kCases) {
        // Each case needs a new socket pair, as the last one has been shut for writing, and a new
        // directory, so that the listing shows this case's file alone. The test framework's own
        // SetUp and TearDown calls still pair up around the loop.
        TearDown();
        SetUp();
        EXPECT_EQ(upload(c.input), "") << c.input;
        // For "empty" there is no space, find returns npos, and substr then yields the whole input
        // as the name.
        const std::string name = std::string(c.input).substr(0, std::string(c.input).find(' '));
        EXPECT_EQ(fileContents(name), c.contents) << c.input;
        EXPECT_EQ(directoryEntries(), std::vector<std::string>{name}) << c.input;
    }
}

TEST_F(ConsoleUploadTest, refuses_names_that_leave_the_writable_directory)
{
    // The length is one more than the 27 visible characters and the line feed make up, so the
    // terminating zero is expected in the answer.
    const std::string refused("upload: invalid file name!\n", 28);
    // Besides separators and the two dot names, this covers an empty name, where the input starts
    // with a space, and the characters '\', ':', '*' and tab.
    for (const char* input : {"a/b QUJD", "../up QUJD", ".. QUJD", ". QUJD", " QUJD", "a\\b QUJD",
                              "c:x QUJD", "/etc/passwd QUJD", "a*b QUJD", "tab\tname QUJD"}) {
        TearDown();
        SetUp();
        EXPECT_EQ(upload(input), refused) << input;
        EXPECT_TRUE(directoryEntries().empty()) << input;
    }
}

TEST_F(ConsoleUploadTest, refuses_data_that_is_not_base64_and_keeps_the_old_file)
{
    {
        // The inner block closes the stream, so the old contents are on disk before the upload
        // starts.
        std::ofstream old(directory + "keep", std::ios::binary);
        old << "old contents";
    }
    // The first group is good and the fault lies in the second, so the data must be checked as a
    // whole before the existing file is touched.
    EXPECT_EQ(upload("keep QUJDQ*JD"), std::string("upload: invalid base64 data!\n", 30));
    EXPECT_EQ(fileContents("keep"), "old contents");
    EXPECT_EQ(directoryEntries(), std::vector<std::string>{"keep"});
}

TEST_F(ConsoleUploadTest, answers_when_the_file_cannot_be_created)
{
    // The subdirectory was never made, so opening a file in it fails although the name and the
    // data are fine.
    FileUtils::getInstance()->setWritablePath(directory + "missing/");
    // The console reads the writable path on its first upload; a fresh director has not yet.
    EXPECT_EQ(upload("abc QUJD"), std::string("can't create file!\n", 20));
}

}  // namespace
}  // namespace engine
