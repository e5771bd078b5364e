// Binary model bundle reader: any bytes are refused or read into meshes whose indices all
// name vertices; nothing reads outside the file.
#include "model_bundle_common.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    model_fuzz::readBundle("/fuzz/model.c3b", data, size);
    return 0;
}
