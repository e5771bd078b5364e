/*
 * Answers text commands that arrive on client descriptors. A table maps each command word to a
 * handler, which writes its reply straight to the descriptor or queues a lambda for the engine
 * thread; a queued listing sends its own prompt once its output is out. Log lines travel
 * separately: a listener appends them to a buffer shared under a mutex, and takeDebugStrings
 * empties it. Touch commands turn into a series of queued touch events, while upload reads its
 * name and base64 data from the descriptor itself and puts the file in place by a final rename.
 */
#include "scene/Console.h"

#include "base/Log.h"
#include "base/Utils.h"
#include "base/base64.h"
#include "platform/GLView.h"
#include "platform/ResolutionPolicy.h"
#include "renderer/Configuration.h"
#include "renderer/TextureCache.h"
#include "scene/Director.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "scene/Scheduler.h"
#include "storage/FileUtils.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>

namespace engine {

namespace {
namespace console_io {

// Formatted replies are built in a stack buffer of this size, so one call sends at most 16385
// characters; longer text is cut.
constexpr std::size_t kFormatBufferSize = 16386;

// Sends every byte of `data` on `fd`: a socket without raising SIGPIPE when the peer is gone,
// any other descriptor with write().
void sendAll(int fd, const char* data, std::size_t length)
{
    // The descriptor is taken for a socket until send reports ENOTSOCK; from then on write is used
    // for the rest of the data.
    bool socket = true;
    while (length > 0) {
        ssize_t sent = socket ? ::send(fd, data, length, MSG_NOSIGNAL) : ::write(fd, data, length);
        if (sent < 0 && socket && errno == ENOTSOCK) {
            socket = false;
            continue;
        }
        if (sent < 0 && errno == EINTR) continue;
        // Any other error, or no progress, drops the remaining bytes without telling the caller.
        if (sent <= 0) return;
        // The kernel may take only part of the data: if 4 of 10 bytes go out, the next round
        // starts at the fifth with 6 left.
        data += sent;
        length -= static_cast<std::size_t>(sent);
    }
}

void sendText(int fd, const char* text) { sendAll(fd, text, std::strlen(text)); }

// End of stream and a failed read share one value, since callers stop reading in both cases.
enum class ReadResult { BYTE, CLOSED };

// Reads one byte; interrupted reads are retried. CLOSED for an orderly close or an error.
ReadResult readByte(int fd, char& byte)
{
    // Works as in sendAll: recv is tried first, and ENOTSOCK switches this call over to read
    // without losing a byte.
    bool socket = true;
    for (;;) {
        ssize_t got = socket ? ::recv(fd, &byte, 1, 0) : ::read(fd, &byte, 1);
        if (got == 1) return ReadResult::BYTE;
        if (got < 0 && socket && errno == ENOTSOCK) {
            socket = false;
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        // Reached with 0, the peer's orderly close, or with an error that a retry is not expected
        // to cure.
        return ReadResult::CLOSED;
    }
}

}  // namespace console_io

namespace console_texts {

const char* const kDirectorHelp =
    "available director directives:\n"
    "\tpause, pause all scheduled timers, the draw rate will be 4 FPS to reduce CPU consumption\n"
    "\tend, exit this app.\n"
    "\tresume, resume all scheduled timers\n"
    "\tstop, Stops the animation. Nothing will be drawn.\n"
    "\tstart, Restart the animation again, Call this function only if [director stop] was "
    "called earlier\n";

const char* const kTouchHelp =
    "available touch directives:\n"
    "\ttap x y: simulate touch tap at (x,y)\n"
    "\tswipe x1 y1 x2 y2: simulate touch swipe from (x1,y1) to (x2,y2).\n";

const char* const kAllocatorAnswer =
    "allocator diagnostics not available. CC_ENABLE_ALLOCATOR_DIAGNOSTICS must be set to 1 in "
    "ccConfig";

const char* onOff(bool on) { return on ? "on" : "off"; }

// The value is compared as a number, so one outside the three known projections still yields a
// printable word.
const char* projectionName(Director::Projection projection)
{
    switch (static_cast<int>(projection)) {
    case 0: return "2d";
    case 1: return "3d";
    case 2: return "custom";
    default: return "unknown";
    }
}

}  // namespace console_texts

namespace console_resolution {

// Reads up to three whole numbers (width, height, policy) over the given values. False for a
// word that is not a whole number, a fourth word, a size that is not positive or a policy the
// view does not have: the view would store a negative size without scaling to it, so every
// touch would land mirrored.
bool readResolution(const std::string& text, int& width, int& height, int& policy)
{
    // The order of the targets is the order of the words. Each number is stored as soon as it is
    // parsed, so after a false result some targets may already be changed and the caller must
    // discard them all.
    int* const targets[] = {&width, &height, &policy};
    const char* cursor = text.c_str();
    for (int* target : targets) {
        while (std::isspace(static_cast<unsigned char>(*cursor))) ++cursor;
        // Text that ends early leaves the remaining targets as they were: "960 640" sets width and
        // height and keeps the policy passed in.
        if (*cursor == '\0') break;
        char* end = nullptr;
        // strtol sets errno on overflow but does not clear it on success, so a stale ERANGE would
        // reject a good number.
        errno = 0;
        const long value = std::strtol(cursor, &end, 10);
        // An unmoved end pointer means no digits were found. The int limits matter where long is
        // wider than int, because the cast below would otherwise change the value.
        if (end == cursor || errno == ERANGE || value < INT_MIN || value > INT_MAX) return false;
        // A number must end at white space or at the end of the text: "960x640" stops at the "x"
        // and is refused.
        if (*end != '\0' && !std::isspace(static_cast<unsigned char>(*end))) return false;
        *target = static_cast<int>(value);
        cursor = end;
    }
    while (std::isspace(static_cast<unsigned char>(*cursor))) ++cursor;
    // After three words the cursor has to be at the end; a fourth word leaves it on a character
    // and fails. The ranges are checked even for values the text did not set.
    return *cursor == '\0' && width > 0 && height > 0 &&
           policy >= static_cast<int>(ResolutionPolicy::EXACT_FIT) &&
           policy <= static_cast<int>(ResolutionPolicy::UNKNOWN);
}

}  // namespace console_resolution

namespace console_upload {

constexpr int kMaxNameAttempts = 511;
// Both slashes are listed, so a name cannot lead into another directory. The space is missing
// because it ends the name instead of spoiling it.
constexpr char kReservedNameCharacters[] = ":/\\?%*<>\"|\r\n\t";

// The answers carry their terminating zero byte, as peers of the console expect.
void refuse(int fd, const char* text) { console_io::sendAll(fd, text, std::strlen(text) + 1); }

enum class NameResult { OK, INVALID };

// Step 1: the file name, up to a space, a closed connection or 511 bytes.
NameResult readName(int fd, std::string& name)
{
    for (int attempt = 0; attempt < kMaxNameAttempts; ++attempt) {
        char byte = 0;
        // A connection that closes here just ends the name; whatever was read so far is still
        // judged by the checks below.
        if (console_io::readByte(fd, byte) == console_io::ReadResult::CLOSED) break;
        // strchr also matches the terminating zero of the list, so a zero byte is let through here
        // explicitly; it joins the name and is refused by the final check.
        if (std::strchr(kReservedNameCharacters, byte) && byte != '\0') return NameResult::INVALID;
        if (byte == ' ') break;
        name += byte;
    }
    // The file must stay inside the writable directory.
    if (name.empty() || name == "." || name == ".." || name.find('\0') != std::string::npos) {
        return NameResult::INVALID;
    }
    return NameResult::OK;
}

// The padding sign "=" is left out on purpose of the check: isValidGroup decides in which
// positions it may stand.
bool isBase64Digit(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           c == '+' || c == '/';
}

// A group of four: two digits, then digits or padding ("xx==" or "xxx=").
bool isValidGroup(const char group[4])
{
    // The first two places must be digits because a single one carries 6 bits, less than a byte.
    // "QQ==" and "QUI=" pass, while "Q===" and "QQ=Q" fail.
    if (!isBase64Digit(group[0]) || !isBase64Digit(group[1])) return false;
    if (group[2] == '=') return group[3] == '=';
    return isBase64Digit(group[2]) && (isBase64Digit(group[3]) || group[3] == '=');
}

// Reads up to four bytes into `group` (pre-filled with "="); true only when all four arrived
// without a line feed or the end of the connection.
bool readGroup(int fd, char group[4])
{
    std::memset(group, '=', 4);
    for (int i = 0; i < 4; ++i) {
        if (console_io::readByte(fd, group[i]) == console_io::ReadResult::CLOSED) return false;
        // The line feed is consumed and ends the upload, so it does not stay behind to be read as
        // part of the next command.
        if (group[i] == '\n') return false;
    }
    return true;
}

// Kept apart so that commandUpload can tell bad input from a disk problem in its answer.
enum class DataResult { OK, INVALID, WRITE_FAILED };

// Step 3: decodes complete groups into `file` until a short group ends the data.
DataResult copyDecodedData(int fd, std::FILE* file)
{
    char group[4];
    // Padding does not end the loop: after "QQ==" another group is awaited, until a line feed or a
    // closed connection. An upload with no data at all gives an empty file and OK.
    while (readGroup(fd, group)) {
        if (!isValidGroup(group)) return DataResult::INVALID;
        // Four digits of 6 bits make 24 bits, so three bytes are enough for any group; padding
        // makes the decoded length smaller.
        unsigned char decoded[3];
        unsigned int length = 0;
        if (base64Decode(reinterpret_cast<const unsigned char*>(group), 4, decoded, &length) != 0) {
            return DataResult::INVALID;
        }
        // A short count means the stream failed. Data still buffered can fail later, which is why
        // the caller also checks fclose.
        if (std::fwrite(decoded, 1, length, file) != length) return DataResult::WRITE_FAILED;
    }
    return DataResult::OK;
}

// A fresh temporary file next to `path`; null when it cannot be made.
std::FILE* openTemporary(const std::string& path, std::string& temporaryPath)
{
    // mkstemp needs the six X at the very end and overwrites them in place, hence a writable
    // string. Staying in the directory of the target keeps the later rename within one file
    // system.
    std::string pattern = path + ".upload-XXXXXX";
    int fd = ::mkstemp(&pattern[0]);
    if (fd < 0) return nullptr;
    // On success the stream owns the descriptor and fclose closes it. On failure it is still ours,
    // so both it and the file already created have to be cleaned up here.
    std::FILE* file = ::fdopen(fd, "wb");
    if (!file) {
        ::close(fd);
        std::remove(pattern.c_str());
        return nullptr;
    }
    // Filled in only on success, so the caller has a file to rename or remove exactly when it got
    // a stream.
    temporaryPath = pattern;
    return file;
}

}  // namespace console_upload

namespace console_touch {

// Gives the step the sign of the direction from one coordinate to the other; equal coordinates
// give zero, so that axis stands still.
float stepToward(float from, float to, float step)
{
    if (from < to) return step;
    if (from > to) return -step;
    return 0.0f;
}

}  // namespace console_touch
}  // namespace

const char* const Console::PROMPT = "> ";

// =============================================================================================
// Creation

Console::Console() : _debugStrings(std::make_shared<DebugStrings>())
{
    // The set has to be cleared before FD_SET or FD_CLR may work on it.
    FD_ZERO(&_readSet);
    createCommandTable();
    // The listener holds its own share of the buffer instead of the console's address, so a log
    // call still running in another thread while the console is destroyed has a live mutex and
    // list.
    std::shared_ptr<DebugStrings> strings = _debugStrings;
    setLogListener([strings](const std::string& line) {
        std::lock_guard<std::mutex> lock(strings->mutex);
        // Lines logged while forwarding is off are dropped, not kept for later; otherwise the list
        // would grow with nobody taking from it.
        if (strings->send) strings->lines.push_back(line);
    });
}

// Takes the listener out of the log; the shared buffer goes once the last holder lets go of it.
Console::~Console() { setLogListener(nullptr); }

void Console::addCommand(const char* name, const char* help, Callback callback)
{
    // Adding a name that is already in the table replaces its help and callback.
    _commands[name] = Command{name, help, std::move(callback)};
}

void Console::createCommandTable()
{
    using namespace std::placeholders;
    // Handlers in this table share one signature, so a new command needs just a row here and a
    // member function that takes the descriptor and the argument text.
    const struct {
        const char* name;
        const char* help;
        void (Console::*handler)(int, const std::string&);
    } kCommands[] = {
        {"allocator", "Display allocator diagnostics for all allocators",
         &Console::commandAllocator},
        {"config", "Print the Configuration object", &Console::commandConfig},
        {"debugmsg",
         "Whether or not to forward the debug messages on the console. Args: [on | off]",
         &Console::commandDebugMsg},
        {"director",
         "director commands, type -h or [director help] to list supported directives",
         &Console::commandDirector},
        {"exit", "Close connection to the console", &Console::commandExit},
        {"fileutils", "Flush or print the FileUtils info. Args: [flush | ] ",
         &Console::commandFileUtils},
        {"fps", "Turn on / off the FPS. Args: [on | off] ", &Console::commandFps},
        {"help", "Print this message", &Console::commandHelp},
        {"projection", "Change or print the current projection. Args: [2d | 3d]",
         &Console::commandProjection},
        {"resolution",
         "Change or print the window resolution. Args: [width height resolution_policy | ]",
         &Console::commandResolution},
        {"scenegraph", "Print the scene graph", &Console::commandSceneGraph},
        {"texture", "Flush or print the TextureCache info. Args: [flush | ] ",
         &Console::commandTextures},
        {"touch",
         "simulate touch event via console, type -h or [touch help] to list supported "
         "directives",
         &Console::commandTouch},
        {"version", "print version string ", &Console::commandVersion},
    };
    for (const auto& command : kCommands) {
        // The callbacks are bound to the address of this console, so they must not be called after
        // it is gone.
        addCommand(command.name, command.help, std::bind(command.handler, this, _1, _2));
    }
    // Added apart from the table because its handler takes no argument text: it reads the file
    // name and the data from the descriptor, byte by byte.
    addCommand("upload", "upload file. Args: [filename base64_encoded_data]",
               [this](int fd, const std::string&) { commandUpload(fd); });
}

const Console::Command* Console::getCommand(const std::string& name) const
{
    // find, unlike the index operator, does not insert an entry for an unknown word. The pointer
    // returned refers into the table and is not owned by the caller.
    auto found = _commands.find(name);
    return found == _commands.end() ? nullptr : &found->second;
}

void Console::addClient(int fd)
{
    _clients.push_back(fd);
    // An fd_set has room for descriptors 0 to FD_SETSIZE - 1, and setting one outside would write
    // past it. Such a client is still listed in _clients.
    if (fd >= 0 && fd < FD_SETSIZE) FD_SET(fd, &_readSet);
}

// =============================================================================================
// Log forwarding

void Console::log(const std::string& text)
{
    std::lock_guard<std::mutex> lock(_debugStrings->mutex);
    if (_debugStrings->send) _debugStrings->lines.push_back(text);
}

bool Console::isSendingDebugStrings() const
{
    // The flag is changed by commandDebugMsg while other threads log, so even reading it takes the
    // lock.
    std::lock_guard<std::mutex> lock(_debugStrings->mutex);
    return _debugStrings->send;
}

std::vector<std::string> Console::takeDebugStrings()
{
    std::lock_guard<std::mutex> lock(_debugStrings->mutex);
    std::vector<std::string> lines;
    // Swapping empties the shared list in one short step: each line is handed out once, in the
    // order logged, and the caller can send them with the lock released.
    lines.swap(_debugStrings->lines);
    return lines;
}

// =============================================================================================
// Sending

void Console::sendFormatted(int fd, const char* format, ...)
{
    char buffer[console_io::kFormatBufferSize];
    va_list args;
    va_start(args, format);
    // The return value is the length the full text would have had, which can exceed the buffer;
    // negative means a formatting error, and then nothing is sent.
    int formatted = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (formatted < 0) return;
    // The last byte of the buffer holds the terminating zero and is not sent: a text of 20000
    // characters goes out as its first 16385.
    std::size_t length = std::min(static_cast<std::size_t>(formatted), sizeof buffer - 1);
    console_io::sendAll(fd, buffer, length);
}

void Console::sendPrompt(int fd) { console_io::sendText(fd, PROMPT); }

// Prints the node before its children, one dash per level, and returns the number of nodes
// printed. A root with two childless children gives one line without a dash, two lines with one
// dash, and the result 3.
int Console::printSceneGraph(int fd, Node* node, int depth)
{
    if (!node) return 0;
    std::string dashes(static_cast<std::size_t>(depth), '-');
    console_io::sendText(fd, dashes.c_str());
    sendFormatted(fd, " %s\n", node->getDescription().c_str());
    int total = 1;
    for (Node* child : node->getChildren()) total += printSceneGraph(fd, child, depth + 1);
    return total;
}

void Console::queue(std::function<void()> work)
{
    // The work runs later in the engine thread, when the caller's locals are gone. Lambdas
    // therefore capture values, and ask the Director for views, scenes and caches only when they
    // run.
    Director::getInstance()->getScheduler()->performFunctionInEngineThread(std::move(work));
}

// =============================================================================================
// Handlers

void Console::commandAllocator(int fd, const std::string&)
{
    console_io::sendText(fd, console_texts::kAllocatorAnswer);
}

void Console::commandConfig(int fd, const std::string&)
{
    // The prompt is sent inside the lambda so that it follows the text; sent by the handler, it
    // could arrive before it.
    queue([fd] {
        sendFormatted(fd, "%s", Configuration::getInstance()->getInfo().c_str());
        sendPrompt(fd);
    });
}

void Console::commandDebugMsg(int fd, const std::string& args)
{
    if (args == "on" || args == "off") {
        // The lock covers this branch alone. The other one calls isSendingDebugStrings, which
        // takes the same mutex, and a std::mutex must not be locked twice by one thread.
        std::lock_guard<std::mutex> lock(_debugStrings->mutex);
        _debugStrings->send = args == "on";
    } else {
        // Sent outside the lock: a slow peer must not hold up threads that log.
        sendFormatted(fd, "Debug message is: %s\n", console_texts::onOff(isSendingDebugStrings()));
    }
}

// pause and stop are queued, whereas resume, start and end are called right in the calling thread.
// A directive that matches none of them gets no answer.
void Console::commandDirector(int fd, const std::string& args)
{
    Director* director = Director::getInstance();
    if (args == "help" || args == "-h") {
        console_io::sendText(fd, console_texts::kDirectorHelp);
    } else if (args == "pause") {
        queue([] { Director::getInstance()->pause(); });
    } else if (args == "resume") {
        director->resume();
    } else if (args == "stop") {
        queue([] { Director::getInstance()->stopAnimation(); });
    } else if (args == "start") {
        director->startAnimation();
    } else if (args == "end") {
        director->end();
    }
}

void Console::commandExit(int fd, const std::string&)
{
    // The client leaves the set and the list before the descriptor is closed, because the system
    // may give the same number to a new connection right after. The range check mirrors the one in
    // addClient.
    if (fd >= 0 && fd < FD_SETSIZE) FD_CLR(fd, &_readSet);
    _clients.erase(std::remove(_clients.begin(), _clients.end(), fd), _clients.end());
    ::close(fd);
}

void Console::commandFileUtils(int fd, const std::string& args)
{
    if (args == "flush") {
        FileUtils::getInstance()->purgeCachedEntries();
    } else if (args.empty()) {
        // The whole listing is one piece of queued work, so the paths and the cache are read in
        // the engine thread and the prompt comes last.
        queue([fd] {
            FileUtils* files = FileUtils::getInstance();
            sendFormatted(fd, "\nSearch Paths:\n");
            for (const auto& path : files->getSearchPaths()) sendFormatted(fd, "%s\n", path.c_str());
            sendFormatted(fd, "\nResolution Order:\n");
            for (const auto& order : files->getSearchResolutionsOrder()) {
                sendFormatted(fd, "%s\n", order.c_str());
            }
            sendFormatted(fd, "\nWritable Path:\n");
            sendFormatted(fd, "%s\n", files->getWritablePath().c_str());
            sendFormatted(fd, "\nFull Path Cache:\n");
            for (const auto& entry : files->getFullPathCache()) {
                sendFormatted(fd, "%s -> %s\n", entry.first.c_str(), entry.second.c_str());
            }
            sendPrompt(fd);
        });
    } else {
        // The argument is passed as data for %s, never as the format itself, so percent signs
        // typed by the peer are printed as they are.
        sendFormatted(fd, "Unsupported argument: '%s'. Supported arguments: 'flush' or nothing",
                      args.c_str());
    }
}

void Console::commandFps(int fd, const std::string& args)
{
    if (args == "on" || args == "off") {
        // The comparison is made now and captured as a bool, so the lambda does not depend on the
        // argument string, which may be gone when it runs.
        const bool on = args == "on";
        queue([on] { Director::getInstance()->setDisplayStats(on); });
    } else {
        sendFormatted(fd, "FPS is: %s\n",
                      console_texts::onOff(Director::getInstance()->isDisplayStats()));
    }
}

void Console::commandHelp(int fd, const std::string&)
{
    static const char kHeader[] = "\nAvailable commands:\n";
    console_io::sendAll(fd, kHeader, sizeof kHeader);  // with its zero byte
    for (const auto& entry : _commands) {
        const Command& command = entry.second;
        sendFormatted(fd, "\t%s", command.name.c_str());
        // Lines up the help texts for tab stops of eight. After the leading tab, "fps" ends in
        // column 11 and gets 3 tabs, "scenegraph" ends in column 18 and gets 2; both helps start
        // in column 32. The cast keeps the subtraction signed, so a name of 32 characters gives -1
        // and no tabs instead of a huge count.
        const int tabs = 3 - static_cast<int>(command.name.size() / 8);
        for (int i = 0; i < tabs; ++i) sendFormatted(fd, "\t");
        sendFormatted(fd, "%s\n", command.help.c_str());
    }
}

void Console::commandProjection(int fd, const std::string& args)
{
    if (args.empty()) {
        sendFormatted(fd, "Current projection: %s\n",
                      console_texts::projectionName(Director::getInstance()->getProjection()));
    } else if (args == "2d" || args == "3d") {
        // Turned into the enum value here, so the lambda carries a plain value and other words
        // never reach the engine thread.
        const auto projection =
            args == "2d" ? Director::Projection::TWO_D : Director::Projection::THREE_D;
        queue([projection] { Director::getInstance()->setProjection(projection); });
    } else {
        sendFormatted(fd, "Unsupported argument: '%s'. Supported arguments: '2d' or '3d'\n",
                      args.c_str());
    }
}

void Console::commandResolution(int fd, const std::string& args)
{
    Director* director = Director::getInstance();
    GLView* view = director->getOpenGLView();
    if (args.empty()) {
        // Without a view the design size, policy and visible rectangle are reported as zeros.
        // Fractions are cut off by the casts to int.
        const Size points = director->getWinSize();
        const Size pixels = director->getWinSizeInPixels();
        const Size design = view ? view->getDesignResolutionSize() : Size();
        const int policy = view ? static_cast<int>(view->getResolutionPolicy()) : 0;
        const Rect visible = view ? view->getVisibleRect() : Rect();
        sendFormatted(fd,
                      "Window Size:\n\t%d x %d (points)\n\t%d x %d (pixels)\n\t%d x %d (design "
                      "resolution)\nResolution Policy: %d\nVisible Rect:\n\torigin: %d x "
                      "%d\n\tsize: %d x %d\n",
                      static_cast<int>(points.width), static_cast<int>(points.height),
                      static_cast<int>(pixels.width), static_cast<int>(pixels.height),
                      static_cast<int>(design.width), static_cast<int>(design.height), policy,
                      static_cast<int>(visible.origin.x), static_cast<int>(visible.origin.y),
                      static_cast<int>(visible.size.width), static_cast<int>(visible.size.height));
        return;
    }
    // Numbers missing from the text keep the view's current values.
    int width = view ? static_cast<int>(view->getDesignResolutionSize().width) : 0;
    int height = view ? static_cast<int>(view->getDesignResolutionSize().height) : 0;
    int policy = view ? static_cast<int>(view->getResolutionPolicy()) : 0;
    // Without a view the starting values are zero, so the text has to give both width and height
    // to pass.
    if (!console_resolution::readResolution(args, width, height, policy)) {
        sendFormatted(fd,
                      "Unsupported argument: '%s'. Supported arguments: 'width height "
                      "resolution_policy' or nothing\n",
                      args.c_str());
        return;
    }
    queue([width, height, policy] {
        // The view is asked for again because it may have been replaced or closed between the
        // command and this call. The policy was range-checked above, which makes the cast back to
        // the enum valid.
        if (GLView* current = Director::getInstance()->getOpenGLView()) {
            current->setDesignResolutionSize(static_cast<float>(width),
                                             static_cast<float>(height),
                                             static_cast<ResolutionPolicy>(policy));
        }
    });
}

void Console::commandSceneGraph(int fd, const std::string&)
{
    queue([this, fd] {
        console_io::sendText(fd, "\n");
        Scene* scene = Director::getInstance()->getRunningScene();
        // With no running scene the answer is still complete, with a total of 0.
        const int total = scene ? printSceneGraph(fd, scene, 0) : 0;
        sendFormatted(fd, "Total Nodes: %d\n", total);
        sendPrompt(fd);
    });
}

void Console::commandTextures(int fd, const std::string& args)
{
    if (args == "flush") {
        queue([] {
            if (TextureCache* cache = Director::getInstance()->getTextureCache()) {
                cache->removeAllTextures();
            }
        });
    } else if (args.empty()) {
        queue([fd] {
            // The cache can be missing; the prompt is sent all the same, so the peer is not left
            // waiting.
            if (TextureCache* cache = Director::getInstance()->getTextureCache()) {
                sendFormatted(fd, "%s", cache->getCachedTextureInfo().c_str());
            }
            sendPrompt(fd);
        });
    } else {
        sendFormatted(fd, "Unsupported argument: '%s'. Supported arguments: 'flush' or nothing",
                      args.c_str());
    }
}

void Console::commandTouch(int fd, const std::string& args)
{
    if (args == "help" || args == "-h") {
        console_io::sendText(fd, console_texts::kTouchHelp);
        return;
    }
    const std::vector<std::string> words = splitArguments(args);
    // An unknown directive is ignored without an answer; complaints about arguments are kept for
    // tap and swipe.
    if (words.empty() || (words[0] != "tap" && words[0] != "swipe")) return;

    // The counts include the directive: a tap has 2 numbers after it and a swipe 4. The same value
    // later tells the two apart.
    const std::size_t expected = words[0] == "tap" ? 3 : 5;
    bool valid = words.size() == expected;
    // Stops at the first word that is not a number. A doubled space makes an empty word, so "tap
    // 10  20" has four words and is refused by the count already.
    for (std::size_t i = 1; valid && i < words.size(); ++i) valid = isFloat(words[i]);
    if (!valid) {
        console_io::sendText(fd, "touch: invalid arguments.\n");
        return;
    }
    auto number = [&words](std::size_t i) { return static_cast<float>(utils::atof(words[i].c_str())); };
    if (expected == 3) {
        simulateTap(number(1), number(2));
        return;
    }
    const float x1 = number(1), y1 = number(2), x2 = number(3), y2 = number(4);
    // A swipe walks one point per move: past 2^24 points a float no longer changes by one, and
    // the walk would never end.
    constexpr float kLongestSwipe = 16777216.0f;
    // Two finite numbers can still differ by more than a float holds, for example 3e38 and -3e38.
    // The difference is then infinite, fails the comparison and is refused too.
    if (!(std::fabs(x1 - x2) < kLongestSwipe && std::fabs(y1 - y2) < kLongestSwipe)) {
        console_io::sendText(fd, "touch: invalid arguments.\n");
        return;
    }
    simulateSwipe(x1, y1, x2, y2);
}

void Console::commandUpload(int fd)
{
    using namespace console_upload;
    std::string name;
    // A refused name ends the command at once, before anything is created on disk.
    if (readName(fd, name) == NameResult::INVALID) {
        refuse(fd, "upload: invalid file name!\n");
        return;
    }
    if (_writablePath.empty()) {
        _writablePath = FileUtils::getInstance()->getWritablePath();
        // The directory is looked up once and then reused. It gets a closing slash because the
        // name is simply appended to it; an empty result is not cached, so the next upload asks
        // again.
        if (!_writablePath.empty() && _writablePath.back() != '/') _writablePath += '/';
    }
    const std::string path = FileUtils::getInstance()->getSuitableFOpen(_writablePath + name);
    std::string temporaryPath;
    std::FILE* file = openTemporary(path, temporaryPath);
    if (!file) {
        refuse(fd, "can't create file!\n");
        return;
    }
    // The data goes to the temporary file, so a file already at the target keeps its old content
    // until the upload is complete.
    const DataResult result = copyDecodedData(fd, file);
    // Closed before the result is looked at, so the stream is released in every case. Closing also
    // flushes the last buffered bytes, and a full disk may show up only here.
    const bool closed = std::fclose(file) == 0;
    // The order of the conditions matters: the rename happens only after good data and a clean
    // close. Success sends no message.
    if (result == DataResult::OK && closed && std::rename(temporaryPath.c_str(), path.c_str()) == 0) {
        return;
    }
    // From here on the upload has failed, possibly in the rename itself, and the temporary file
    // must not be left behind.
    std::remove(temporaryPath.c_str());
    refuse(fd, result == DataResult::INVALID ? "upload: invalid base64 data!\n"
                                             : "can't create file!\n");
}

void Console::commandVersion(int fd, const std::string&)
{
    sendFormatted(fd, "%s\n", engineVersion);
}

// =============================================================================================
// Simulated touches

std::vector<std::string> Console::splitArguments(const std::string& text)
{
    std::vector<std::string> words;
    // Without this, empty text would yield one empty word, because the loop pushes before it tests
    // for the end.
    if (text.empty()) return words;
    std::size_t start = 0;
    for (;;) {
        const std::size_t space = text.find(' ', start);
        // For "tap 10 20" the spaces are at 3 and 6, which gives "tap", "10" and "20". At the last
        // word space is npos, and substr cuts the oversized length down to what is left.
        words.push_back(text.substr(start, space - start));
        if (space == std::string::npos) break;
        start = space + 1;
    }
    return words;
}

bool Console::isFloat(const std::string& text)
{
    // strtof would skip leading white space by itself, so it has to be refused beforehand. The end
    // check below then rejects anything after the number, such as "12px".
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) return false;
    char* end = nullptr;
    const float value = std::strtof(text.c_str(), &end);
    // "inf", "nan" and numbers beyond a float (read as infinite) are no point on the screen.
    return end == text.c_str() + text.size() && std::isfinite(value);
}

void Console::pickTouchId()
{
    // Seeded with the clock in whole seconds; simulateTap and simulateSwipe call this once, before
    // queueing their first event.
    std::minstd_rand generator(static_cast<std::minstd_rand::result_type>(std::time(nullptr)));
    _touchId = static_cast<std::intptr_t>(generator());
}

void Console::queueTouch(TouchPhase phase, float x, float y)
{
    queue([this, phase, x, y] {
        GLView* view = Director::getInstance()->getOpenGLView();
        // An event that finds no view when its turn comes is dropped.
        if (!view) return;
        // The view takes parallel arrays with a count; a simulated touch is one finger, so each
        // array holds one element.
        const std::intptr_t ids[1] = {_touchId};
        const float xs[1] = {x};
        const float ys[1] = {y};
        if (phase == TouchPhase::BEGAN) view->handleTouchesBegin(1, ids, xs, ys);
        if (phase == TouchPhase::MOVED) view->handleTouchesMove(1, ids, xs, ys);
        if (phase == TouchPhase::ENDED) view->handleTouchesEnd(1, ids, xs, ys);
    });
}

void Console::simulateTap(float x, float y)
{
    pickTouchId();
    // Begin and end are queued separately, in the order in which they must reach the view, and
    // both at the same point.
    queueTouch(TouchPhase::BEGAN, x, y);
    queueTouch(TouchPhase::ENDED, x, y);
}

void Console::simulateSwipe(float x1, float y1, float x2, float y2)
{
    using console_touch::stepToward;
    pickTouchId();
    queueTouch(TouchPhase::BEGAN, x1, y1);
    float dx = std::fabs(x1 - x2);
    float dy = std::fabs(y1 - y2);
    float x = x1;
    float y = y1;
    if (dx > dy) {
        // dx counts the points left along the longer axis: a distance of 4 gives three moves, at
        // 4, 3 and 2, and the end event covers the rest. A distance of 1 or less gives no move.
        for (; dx > 1; dx -= 1) {
            x += stepToward(x1, x2, 1.0f);
            y += stepToward(y1, y2, dy / dx);
            queueTouch(TouchPhase::MOVED, x, y);
        }
    } else {
        // Also taken when both distances are equal, zero included. The division is reached only
        // while dy is above 1, so a swipe that goes nowhere does not divide by zero.
        for (; dy > 1; dy -= 1) {
            x += stepToward(x1, x2, dx / dy);
            y += stepToward(y1, y2, 1.0f);
            queueTouch(TouchPhase::MOVED, x, y);
        }
    }
    // Ends at the coordinates given, not at the sums in x and y, so rounding along the way does
    // not shift the final point.
    queueTouch(TouchPhase::ENDED, x2, y2);
}

}  // namespace engine
