/*
 * Launches a program with fork and exec, polls it without blocking, and turns its wait status into
 * an Exit. start() stores the child's pid, and running() notices the end: it collects the status
 * through waitpid, sets _reaped and fills _exit. stop() signals the child and then polls through
 * running(), and the destructor uses stop() so that a live child does not outlast its owner.
 */
#include "GameProcess.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

namespace soak {

namespace {
namespace game_process {

// A child that returned 3 gives exited = true and status = 3; one killed by SIGKILL gives exited =
// false and signal = 9.
GameProcess::Exit exitOf(int status)
{
    GameProcess::Exit result;
    if (WIFEXITED(status)) {
        result.exited = true;
        result.status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
    }
    return result;
}

}  // namespace game_process
}  // namespace

GameProcess::~GameProcess()
{
    if (_pid > 0 && !_reaped) stop(SIGKILL, 5.0);
}

bool GameProcess::start(const std::string& program, const std::vector<std::string>& arguments,
                        const std::vector<std::string>& environment, const std::string& logPath,
                        std::string& error)
{
    // O_CLOEXEC closes this descriptor at exec, while the dup2 copies on stdout and stderr lack
    // the flag and stay open.
    const int log = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (log < 0) {
        error = "cannot write " + logPath + ": " + std::strerror(errno);
        return false;
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) {
        error = std::string("cannot fork: ") + std::strerror(errno);
        ::close(log);
        return false;
    }
    if (child == 0) {
        for (const std::string& entry : environment) {
            // Splits at the first '=', so "A=b=c" sets A to "b=c"; an entry without '=' is all
            // name with an empty value, so it is unset.
            const std::size_t equals = entry.find('=');
            const std::string name = entry.substr(0, equals);
            const std::string value = equals == std::string::npos ? "" : entry.substr(equals + 1);
            if (value.empty()) {
                ::unsetenv(name.c_str());
            } else {
                ::setenv(name.c_str(), value.c_str(), 1);
            }
        }
        ::dup2(log, STDOUT_FILENO);
        ::dup2(log, STDERR_FILENO);
        ::execv(program.c_str(), argv.data());
        // Reached only when execv fails. The parent's start() still returns true, so a missing
        // program shows up later as exit status 127.
        std::_Exit(127);
    }
    ::close(log);
    _pid = child;
    _reaped = false;
    _exit = Exit{};
    return true;
}

bool GameProcess::running()
{
    if (_pid <= 0 || _reaped) return false;
    int status = 0;
    const pid_t done = ::waitpid(_pid, &status, WNOHANG);
    if (done == 0) return true;
    // Set on a waitpid error too, which leaves _exit at its defaults. From here stop() sends no
    // signal to a pid the system may reuse.
    _reaped = true;
    if (done == _pid) _exit = game_process::exitOf(status);
    return false;
}

long GameProcess::residentKilobytes() const
{
    std::ifstream status("/proc/" + std::to_string(_pid) + "/status");
    std::string name;
    while (status >> name) {
        if (name == "VmRSS:") {
            long kilobytes = 0;
            status >> kilobytes;
            return kilobytes;
        }
        // Skips to the next label; "VmRSS: 5120 kB" returns 5120.
        status.ignore(1 << 16, '\n');
    }
    return 0;
}

GameProcess::Exit GameProcess::stop(int signal, double seconds)
{
    if (!running()) return _exit;
    ::kill(_pid, signal);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (running()) {
        // SIGKILL cannot be caught or ignored, so the wait after it can block without a time
        // limit.
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(_pid, SIGKILL);
            int status = 0;
            ::waitpid(_pid, &status, 0);
            _reaped = true;
            _exit = game_process::exitOf(status);
            _exit.signal = SIGKILL;
            _exit.exited = false;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return _exit;
}

}  // namespace soak
