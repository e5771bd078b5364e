// JSON armature reader: any text is read or refused, then built and played, without reading
// outside a container, dividing by zero or looping for ever.
#include <cstddef>
#include <cstdint>
#include <string>

#include "ArmatureFuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    armature_fuzzing::readAndPlay(
        [&](engine::studio::ArmatureFileContext& c) { return engine::studio::DataReaderHelper::addDataFromJsonCache(text, c); });
    return 0;
}
