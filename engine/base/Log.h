#pragma once

#include <functional>
#include <string>

namespace engine {

/// Formats a printf-style message (cut to 16,380 characters), appends a newline and writes it
/// to standard output. Safe from any thread and before the director exists. The finished line
/// is also offered to the installed log listener (the director's console), if any.
void log(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

/// Receives each finished log line (with its newline). Called on the thread that logged, so it
/// may run on several threads at once; it may itself log.
using LogListener = std::function<void(const std::string& line)>;

/// Installs the listener that log() offers each line to; an empty function removes it.
void setLogListener(LogListener listener);

}  // namespace engine
