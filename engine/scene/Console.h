#pragma once

#include "base/Ref.h"

#include <sys/select.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class Node;

/// The engine's debug console: a table of 15 text commands, each with a help text and a
/// handler that answers on a connection descriptor, and a queue into which log lines can be
/// forwarded. The director creates one at init and keeps it for the run.
///
/// No transport exists: nothing listens, accepts connections or reads command lines. A handler
/// is reached through the table with a descriptor (any socket or pipe) and the argument text
/// that followed the command name, without the separating space. Handlers that touch the
/// scene, the renderer or the caches queue that work on the director's scheduler
/// (`performFunctionInEngineThread`), so it runs at the next scheduler update; the others act
/// at once on the calling thread. Every refusal is a text on the descriptor.
class Console : public Ref {
public:
    /// A handler: the descriptor to answer on and the argument text.
    using Callback = std::function<void(int fd, const std::string& args)>;

    /// One command of the table.
    struct Command {
        std::string name;
        std::string help;
        Callback callback;
    };

    /// The two bytes sent as the prompt.
    static const char* const PROMPT;  // "> "

    /// Fills the command table and offers itself as the receiver of every log line.
    Console();
    /// Stops receiving log lines.
    ~Console() override;

    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    /// The command named `name`, or null.
    const Command* getCommand(const std::string& name) const;
    /// The table, ordered by name (byte-wise).
    const std::map<std::string, Command>& getCommands() const { return _commands; }

    /// Offers one finished log line (with its newline): queued in the debug strings while
    /// forwarding is on, otherwise dropped. Safe from any thread.
    void log(const std::string& text);
    /// Whether log lines are forwarded ("debugmsg on").
    bool isSendingDebugStrings() const;
    /// Removes and returns the forwarded lines, oldest first. Safe from any thread.
    std::vector<std::string> takeDebugStrings();

    /// Formats printf-style into a buffer of 16,386 bytes (longer output is cut) and sends the
    /// text without its terminating zero on `fd`. Failures to send are ignored.
    static void sendFormatted(int fd, const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;
    /// Sends the prompt "> " on `fd`.
    static void sendPrompt(int fd);

    /// Sends `node`'s description at `depth` (one "-" per level, then " description\n") and
    /// then its children's at depth + 1; returns the number of nodes sent (0 for null).
    int printSceneGraph(int fd, Node* node, int depth);

    /// Registers a client descriptor (it is then in the client list and the read set).
    void addClient(int fd);
    /// The client descriptors, in the order they were added.
    const std::vector<int>& getClients() const { return _clients; }

    /// The platform touch id the simulated touches use.
    std::intptr_t getTouchId() const { return _touchId; }

    // ----- Handlers, as the table calls them --------------------------------------------------

    void commandAllocator(int fd, const std::string& args);
    void commandConfig(int fd, const std::string& args);
    void commandDebugMsg(int fd, const std::string& args);
    void commandDirector(int fd, const std::string& args);
    void commandExit(int fd, const std::string& args);
    void commandFileUtils(int fd, const std::string& args);
    void commandFps(int fd, const std::string& args);
    void commandHelp(int fd, const std::string& args);
    void commandProjection(int fd, const std::string& args);
    void commandResolution(int fd, const std::string& args);
    void commandSceneGraph(int fd, const std::string& args);
    void commandTextures(int fd, const std::string& args);
    void commandTouch(int fd, const std::string& args);
    /// Reads "name base64data" from `fd` and writes the decoded data to that file in the
    /// writable directory (replacing it only when the whole upload succeeded). Names with a
    /// path separator or other reserved character, ".", ".." and "" are refused with
    /// "upload: invalid file name!\n"; data that is not base64 with "upload: invalid base64
    /// data!\n" (both followed by a zero byte). Nothing is sent on success.
    void commandUpload(int fd);
    void commandVersion(int fd, const std::string& args);

    /// `text` split at each single space (two spaces give an empty word; "" gives no words).
    static std::vector<std::string> splitArguments(const std::string& text);
    /// Whether `text` reads completely as a finite float, without leading white space.
    static bool isFloat(const std::string& text);

private:
    /// The forwarding switch and the queue, shared with the log listener so that a line logged
    /// on another thread never reaches a destroyed console.
    struct DebugStrings {
        mutable std::mutex mutex;
        bool send = false;
        std::vector<std::string> lines;
    };

    void addCommand(const char* name, const char* help, Callback callback);
    void createCommandTable();
    /// Queues `work` on the director's scheduler.
    static void queue(std::function<void()> work);
    /// Picks a fresh touch id from a generator seeded with the current time.
    void pickTouchId();
    void simulateTap(float x, float y);
    void simulateSwipe(float x1, float y1, float x2, float y2);
    enum class TouchPhase { BEGAN, MOVED, ENDED };
    /// Queues one touch of `phase` at (x, y) with the touch id the console has when it runs.
    void queueTouch(TouchPhase phase, float x, float y);

    std::vector<int> _clients;
    fd_set _readSet;
    std::map<std::string, Command> _commands;
    std::shared_ptr<DebugStrings> _debugStrings;
    std::intptr_t _touchId = 0;
    std::string _writablePath;  // read on the first upload
};

}  // namespace engine
