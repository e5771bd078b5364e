#pragma once

#include <string>
#include <vector>

namespace engine {

/// Failures of a run that the program must not report as success: a player record that could
/// not be saved, a screen whose layout cannot be built, a missing start file. Each one is said
/// on standard error, once, as "<program>: <message>", and the program's exit status tells of
/// it (the game ends with status 1 when any was reported). Safe from any thread.
class RunFailures {
public:
    /// Notes a failure and writes it to standard error, unless the same message was noted already.
    static void report(const std::string& message);
    /// The messages noted so far, in order.
    static std::vector<std::string> all();
    /// Whether any failure was noted.
    static bool any();
    /// Forgets every noted failure (a new run in the same process, and tests).
    static void clear();
};

}  // namespace engine
