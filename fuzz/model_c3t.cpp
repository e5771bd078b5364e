// JSON model bundle reader: any text is refused or read into meshes whose indices all name
// vertices.
#include "model_bundle_common.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    model_fuzz::readBundle("/fuzz/model.c3t", data, size);
    return 0;
}
