/*
 * Copies a data folder to a scratch folder, forks, and lets the child load the stored user from
 * the copy through the game's own classes. The child sends one line of text back through a pipe,
 * and the parent parses it into a Result. Environment changes, the log listener and the
 * singletons' state stay in the child, so they do not leak into the caller or the next check.
 */
#include "RecordCheck.h"

#include "base/Log.h"
#include "shell/User.h"
#include "storage/UserDefault.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace soak {

namespace {
namespace record_check {

// Runs in the child: loads the copied record and writes "valid present level lives coins
// problem" to `out`.
void readRecord(const std::string& home, int out)
{
    ::setenv("XDG_DATA_HOME", home.c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (home + "/cache").c_str(), 1);
    std::string problem;
    // Keeps the first logged line only. Any line logged during loading counts as a problem,
    // because validity below depends on this string staying empty.
    engine::setLogListener([&problem](const std::string& line) {
        if (problem.empty()) problem = line;
    });
    engine::UserDefault* store = engine::UserDefault::getInstance();
    const bool present = !store->getStringForKey("_user").empty();
    // With no "_user" entry, load() is skipped and this value stands, so an empty folder that logs
    // nothing is valid but not present.
    bool valid = problem.empty();  // the store file itself parsed
    game::User* user = game::User::getInstance();
    if (valid && present) valid = user->load() && problem.empty();
    // The parent reads the problem with getline, which would cut it at the first newline.
    for (char& c : problem) {
        if (c == '\n') c = ' ';
    }
    std::ostringstream text;
    text << (valid ? 1 : 0) << ' ' << (present ? 1 : 0) << ' ' << user->getLevel() << ' ' << user->lives << ' '
         << user->getCoins() << ' ' << problem;
    const std::string bytes = text.str();
    if (::write(out, bytes.data(), bytes.size()) < 0) std::_Exit(3);
    // Ends the child here without running the exit handlers and static destructors inherited from
    // the parent. check() relies on this call never returning.
    std::_Exit(0);
}

}  // namespace record_check
}  // namespace

RecordCheck::Result RecordCheck::check(const std::string& dataHomeGiven, const std::string& scratchGiven)
{
    namespace fs = std::filesystem;
    Result result;
    std::error_code error;
    // The game's folders ignore a relative XDG_DATA_HOME (they would fall back to the user's own
    // record), so the copy is read through an absolute path.
    const std::string dataHome = fs::absolute(dataHomeGiven, error).lexically_normal().string();
    const std::string scratch = fs::absolute(scratchGiven, error).lexically_normal().string();
    if (error) {
        result.problem = "cannot make the check's folders absolute: " + error.message();
        return result;
    }
    // Whatever scratch held is deleted, so files from an earlier check cannot mix with this copy.
    fs::remove_all(scratch, error);
    fs::create_directories(scratch, error);
    if (fs::exists(dataHome)) {
        fs::copy(dataHome, scratch, fs::copy_options::recursive, error);
        if (error) {
            result.problem = "cannot copy the record: " + error.message();
            return result;
        }
    }
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) {
        result.problem = "cannot make a pipe";
        return result;
    }
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) {
        result.problem = "cannot start the check";
        return result;
    }
    if (child == 0) {
        ::close(pipeEnds[0]);
        record_check::readRecord(scratch, pipeEnds[1]);
    }
    ::close(pipeEnds[1]);
    // The parent gave up its write end above because read() reports the end only when no writer is
    // left. Reading comes before waitpid, since a child blocked on a full pipe could not exit.
    std::string text;
    char chunk[512];
    ssize_t got;
    while ((got = ::read(pipeEnds[0], chunk, sizeof chunk)) > 0) text.append(chunk, static_cast<std::size_t>(got));
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A crash, a failed write (status 3) and empty output all end here, with valid still false.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || text.empty()) {
        result.problem = "the record check did not finish";
        return result;
    }
    std::istringstream in(text);
    int valid = 0;
    int present = 0;
    in >> valid >> present >> result.level >> result.lives >> result.coins;
    // The text "1 1 12 5 300 " gives level 12, lives 5, coins 300 and no problem. std::ws drops
    // the separating space, and getline keeps the spaces inside a message.
    std::getline(in >> std::ws, result.problem);
    result.valid = valid == 1;
    result.present = present == 1;
    // Covers a load() that returned false without logging anything.
    if (!result.valid && result.problem.empty()) result.problem = "a stored record does not read back";
    return result;
}

}  // namespace soak
