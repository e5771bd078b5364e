// Binary JSON armature reader: any bytes are read or refused, then built and played, without
// reading outside the body, dividing by zero or looping for ever.
#include <cstddef>
#include <cstdint>

#include "ArmatureFuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    armature_fuzzing::readAndPlay([&](engine::studio::ArmatureFileContext& c) {
        return engine::studio::DataReaderHelper::addDataFromBinaryCache(data, size, c);
    });
    return 0;
}
