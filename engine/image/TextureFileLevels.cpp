/*
 * Records a texture's levels and frees their memory: once for a shared buffer, which the levels
 * merely point into, otherwise level by level.
 */
#include "image/TextureFileLevels.h"

#include <cstdlib>

namespace engine {

bool TextureFileLevels::add(unsigned char* address, std::int64_t length)
{
    if (levelCount >= kMaxLevels) return false;
    levels[levelCount].address = address;
    levels[levelCount].length = length;
    ++levelCount;
    return true;
}

void TextureFileLevels::release()
{
    if (shared) {
        std::free(shared);
    } else {
        for (int i = 0; i < levelCount; ++i) std::free(levels[i].address);
    }
    // With the pointer and count cleared, a second call frees nothing.
    shared = nullptr;
    sharedLength = 0;
    levelCount = 0;
}

}  // namespace engine
