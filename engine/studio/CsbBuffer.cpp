/*
 * Checks a layout buffer before any reader follows the offsets inside it, logging the file name on
 * rejection.
 */
#include "studio/CsbBuffer.h"

#include "base/Log.h"
#include "studio/CsbFile_generated.h"

namespace engine::studio {

const csb::CsbFileTable* verifiedCsbRoot(const std::uint8_t* bytes, std::size_t size,
                                         const std::string& filename)
{
    if (bytes == nullptr || size == 0) {
        log("Layout file %s is empty", filename.c_str());
        return nullptr;
    }
    flatbuffers::Verifier verifier(bytes, size, CsbLimits::kMaxDepth, CsbLimits::kMaxTables);
    if (!csb::VerifyCsbFileTableBuffer(verifier)) {
        log("Layout file %s is not a valid layout buffer", filename.c_str());
        return nullptr;
    }
    // The root points into `bytes` and copies nothing, so the buffer must outlive every use of it.
    return csb::GetCsbFileTable(bytes);
}

}  // namespace engine::studio
