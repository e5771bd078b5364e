#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "base/Log.h"

namespace audio_test {

/// Collects the log lines written while it lives (from any thread).
class AudioLogCapture {
public:
    AudioLogCapture()
    {
        engine::setLogListener([this](const std::string& line) {
            std::lock_guard<std::mutex> lock(_mutex);
            _lines.push_back(line);
        });
    }
    ~AudioLogCapture() { engine::setLogListener(nullptr); }

    /// Lines containing `text`.
    int countContaining(const std::string& text) const
    {
        std::lock_guard<std::mutex> lock(_mutex);
        int count = 0;
        for (const std::string& line : _lines) count += line.find(text) != std::string::npos ? 1 : 0;
        return count;
    }

private:
    mutable std::mutex _mutex;
    std::vector<std::string> _lines;
};

}  // namespace audio_test
