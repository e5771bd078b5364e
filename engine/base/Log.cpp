#include "base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <new>

namespace engine {

namespace {

constexpr std::size_t kLogBufferSize = 16 * 1024;
// Room for the text, the newline and the terminating zero.
constexpr std::size_t kMaxFormatted = kLogBufferSize - 3;

std::mutex& logMutex()
{
    static std::mutex mutex;
    return mutex;
}

LogListener& logListener()
{
    static LogListener listener;
    return listener;
}

}  // namespace

void log(const char* format, ...)
{
    std::size_t size = kLogBufferSize;
    char* buffer = static_cast<char*>(std::malloc(size));
    if (!buffer) return;

    for (;;) {
        va_list args;
        va_start(args, format);
        const std::size_t limit = size == kLogBufferSize ? kMaxFormatted : size - 3;
        const int written = std::vsnprintf(buffer, limit + 1, format, args);
        va_end(args);
        if (written >= 0) break;
        // Formatting failed: retry once in a bigger buffer, as the error may be about size.
        std::free(buffer);
        if (size > kLogBufferSize) return;
        size *= 2;
        buffer = static_cast<char*>(std::malloc(size));
        if (!buffer) return;
    }

    std::string line(buffer);
    std::free(buffer);
    line += '\n';

    std::lock_guard<std::mutex> lock(logMutex());
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
    if (logListener()) logListener()(line);
}

void setLogListener(LogListener listener)
{
    std::lock_guard<std::mutex> lock(logMutex());
    logListener() = std::move(listener);
}

}  // namespace engine
