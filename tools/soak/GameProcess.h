#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace soak {

/// One run of the game binary as a child process: started with its arguments, its output
/// going to a log file, watched through /proc, ended by a signal.
class GameProcess {
public:
    /// How the process ended.
    struct Exit {
        bool exited = false;  ///< ended by itself (or after SIGTERM) with `status`
        int status = 0;
        int signal = 0;       ///< the signal that ended it, when not exited
    };

    GameProcess() = default;
    ~GameProcess();
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    /// Starts `program` with `arguments`, the environment plus `environment` ("NAME=value";
    /// an empty value removes the name), stdout and stderr appended to `logPath`. False with
    /// `error` set when it cannot start.
    bool start(const std::string& program, const std::vector<std::string>& arguments,
               const std::vector<std::string>& environment, const std::string& logPath, std::string& error);

    /// Whether it still runs; reaps it (and keeps how it ended) when it has ended.
    bool running();
    /// Resident set size in kilobytes; 0 when it cannot be read.
    long residentKilobytes() const;
    /// Sends `signal` and waits for the end; after `seconds` without one, SIGKILL follows.
    Exit stop(int signal, double seconds);
    /// How it ended (valid once running() is false).
    const Exit& exit() const { return _exit; }
    pid_t pid() const { return _pid; }

private:
    pid_t _pid = -1;
    bool _reaped = false;
    Exit _exit;
};

}  // namespace soak
