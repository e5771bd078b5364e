// Settings file reader: arbitrary bytes must parse or be reported damaged without a crash;
// whatever settings were read (all of a sound file, the readable ones of a damaged file) must
// be written back to a file that reads as the same settings.
#include "storage/SettingsFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace engine;
    SettingsMap settings;
    std::string error;
    if (!SettingsFile::parse(reinterpret_cast<const char*>(data), size, settings, error) && error.empty()) {
        std::abort();
    }
    const std::string written = SettingsFile::serialize(settings);
    SettingsMap again;
    if (!SettingsFile::parse(written.data(), written.size(), again, error)) std::abort();
    if (SettingsFile::serialize(again) != written) std::abort();
    return 0;
}
