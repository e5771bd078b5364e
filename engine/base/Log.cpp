#include "base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>

namespace engine {

namespace {
namespace log_output {

constexpr std::size_t kBufferSize = 16 * 1024;
// Formatting may use all but three bytes of the buffer (the cut text keeps 16,380 characters
// plus the terminating zero), leaving room for the newline.
constexpr std::size_t kFormatReserve = 3;

struct BufferDeleter {
    void operator()(char* buffer) const { std::free(buffer); }
};
using Buffer = std::unique_ptr<char, BufferDeleter>;

// Serialises whole lines on standard output and guards the listener.
std::mutex& logMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<const LogListener>& logListener()
{
    static std::shared_ptr<const LogListener> listener;
    return listener;
}

// Formats into a fresh buffer of `size` bytes; null (nothing to log) when out of memory.
// `formatted` receives vsnprintf's result.
Buffer formatInto(std::size_t size, const char* format, va_list args, int& formatted)
{
    Buffer buffer(static_cast<char*>(std::malloc(size)));
    if (buffer) formatted = std::vsnprintf(buffer.get(), size - kFormatReserve, format, args);
    return buffer;
}

}  // namespace log_output
}  // namespace

void log(const char* format, ...)
{
    int formatted = 0;
    va_list args;
    va_start(args, format);
    log_output::Buffer buffer = log_output::formatInto(log_output::kBufferSize, format, args, formatted);
    va_end(args);
    if (buffer && formatted < 0) {
        // Formatting failed: try once more in a buffer twice as big (never loop on an error that
        // is not about size).
        va_start(args, format);
        buffer = log_output::formatInto(log_output::kBufferSize * 2, format, args, formatted);
        va_end(args);
    }
    if (!buffer || formatted < 0) return;

    std::string line(buffer.get());
    buffer.reset();
    line += '\n';

    std::shared_ptr<const LogListener> listener;
    {
        std::lock_guard<std::mutex> lock(log_output::logMutex());
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fflush(stdout);
        listener = log_output::logListener();
    }
    // Called outside the lock, so that a listener may log itself.
    if (listener && *listener) (*listener)(line);
}

void setLogListener(LogListener listener)
{
    auto installed = listener ? std::make_shared<const LogListener>(std::move(listener)) : nullptr;
    std::lock_guard<std::mutex> lock(log_output::logMutex());
    log_output::logListener() = std::move(installed);
}

}  // namespace engine
