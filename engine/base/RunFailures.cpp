/*
 * Keeps one process-wide list of distinct failure messages, which the member functions read or
 * change only while holding the same mutex.
 */
#include "base/RunFailures.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <mutex>

namespace engine {

namespace {
namespace run_failures {

// A function-local static is built on first use, so a report made during static initialisation
// already finds its mutex; messages() works the same way.
std::mutex& guard()
{
    static std::mutex mutex;
    return mutex;
}

std::vector<std::string>& messages()
{
    static std::vector<std::string> noted;
    return noted;
}

}  // namespace run_failures
}  // namespace

void RunFailures::report(const std::string& message)
{
    const std::lock_guard<std::mutex> lock(run_failures::guard());
    std::vector<std::string>& noted = run_failures::messages();
    if (std::find(noted.begin(), noted.end(), message) != noted.end()) return;
    noted.push_back(message);
    // Written while the lock is held, so lines reported by two threads come out in list order.
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, message.c_str());
    std::fflush(stderr);
}

std::vector<std::string> RunFailures::all()
{
    // The result is copied before the lock is released, so later reports do not alter the caller's
    // list.
    const std::lock_guard<std::mutex> lock(run_failures::guard());
    return run_failures::messages();
}

bool RunFailures::any()
{
    const std::lock_guard<std::mutex> lock(run_failures::guard());
    return !run_failures::messages().empty();
}

void RunFailures::clear()
{
    const std::lock_guard<std::mutex> lock(run_failures::guard());
    run_failures::messages().clear();
}

}  // namespace engine
