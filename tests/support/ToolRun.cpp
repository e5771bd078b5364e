/*
 * Runs a command line tool as a child process and returns its exit status and error text, with
 * helpers for the scratch files such a run needs. runTool redirects the child's output, waits for
 * it to end and then reads the log from a scratch folder that is removed on return. The other
 * functions fill paths into argument texts, list a folder's contents and write input files.
 */
#include "support/ToolRun.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

extern char** environ;

namespace engine {
namespace test {

namespace {
namespace tool_run {

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/// The environment of this process with leak reports off (the tools are short-lived programs
/// whose exit paths are not what these checks are about).
std::vector<std::string> toolEnvironment()
{
    std::vector<std::string> variables;
    for (char** variable = environ; *variable; ++variable) {
        // Any inherited entry is left out so that the one added below is the only one; 13 is the
        // length of "ASAN_OPTIONS=".
        if (std::strncmp(*variable, "ASAN_OPTIONS=", 13) != 0) variables.emplace_back(*variable);
    }
    variables.emplace_back("ASAN_OPTIONS=detect_leaks=0");
    return variables;
}

}  // namespace tool_run
}  // namespace

ToolRun runTool(const std::vector<std::string>& arguments)
{
    ToolRun run;
    const ScratchFolder logs;
    const std::string log = logs.path("stderr.txt");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // Errors go to a file and not a pipe, so the child cannot block on a full pipe while the
    // parent waits for it.
    posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv;
    // These pointers refer to the caller's strings. The first argument must be a path to the
    // program, since posix_spawn does not search PATH.
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> environment = tool_run::toolEnvironment();
    std::vector<char*> envp;
    // The pointers lead into the environment vector, which must stay unchanged until the spawn
    // call.
    for (std::string& variable : environment) envp.push_back(variable.data());
    envp.push_back(nullptr);
    pid_t child = 0;
    const int started = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number itself, so strerror gets that value and not errno.
    if (started != 0) {
        run.errors = "cannot start " + arguments.at(0) + ": " + std::strerror(started);
        return run;
    }
    int status = 0;
    // A signal can interrupt the wait, in which case it is started again.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A child ended by a signal has no exit code and is reported as -1.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.errors = tool_run::readAll(log);
    return run;
}

std::string withPaths(std::string text, const std::string& in, const std::string& out)
{
    for (const auto& [key, value] : {std::pair<std::string, std::string>{"{in}", in}, {"{out}", out}}) {
        // The search resumes after the inserted value, so a value that contains its own key cannot
        // cause an endless loop.
        for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size())) {
            text.replace(at, key.size(), value);
        }
    }
    return text;
}

std::vector<std::string> filesUnder(const std::string& folder)
{
    std::vector<std::string> files;
    std::error_code error;
    for (auto entry = std::filesystem::recursive_directory_iterator(folder, error);
         !error && entry != std::filesystem::recursive_directory_iterator(); entry.increment(error)) {
        // Subfolders are listed as well as files, each relative to the starting folder.
        files.push_back(std::filesystem::relative(entry->path(), folder).string());
    }
    // Directory iteration has no fixed order, so sorting makes results comparable.
    std::sort(files.begin(), files.end());
    return files;
}

ScratchFolder::ScratchFolder()
{
    std::string pattern = ::testing::TempDir() + "tool-run-XXXXXX";
    // mkdtemp replaces the six X characters in place, so the pattern then holds the real path.
    if (::mkdtemp(pattern.data()) == nullptr) {
        ADD_FAILURE() << "cannot make a folder from " << pattern;
    }
    _path = pattern;
}

ScratchFolder::~ScratchFolder()
{
    std::error_code ignored;
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(_path, ignored);
}

std::string ScratchFolder::path(const std::string& name) const
{
    return name.empty() ? _path : _path + "/" + name;
}

void ScratchFolder::write(const std::string& name, const std::string& text) const
{
    const std::filesystem::path file = path(name);
    // Allows names with folders in them, such as "a/b.txt".
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

}  // namespace test
}  // namespace engine
