// Feeds arbitrary text to the scripted-touch reader: it must accept or reject it with a
// message, never crash, and never keep steps from a rejected script.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/linux/TouchScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::TouchScript script;
    std::string error;
    if (engine::TouchScript::parse(text, script, error)) {
        std::uint64_t previous = 0;
        for (const auto& step : script.getSteps()) {
            if (step.frame < previous) std::abort();  // steps must come ordered by frame
            previous = step.frame;
        }
    } else if (error.empty() || !script.empty()) {
        std::abort();
    }
    return 0;
}
