// Bitmap-font descriptions (.fnt, text and binary): arbitrary bytes must parse or be refused
// without reading or writing outside the input, and what parses must be self-consistent.
#include "text/BMFontConfiguration.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    engine::BMFontConfiguration configuration;
    if (!configuration.parseConfigData(data, size, "fuzz.fnt")) return 0;
    for (const engine::BMFontDef& def : configuration.getFontDefs()) {
        if (configuration.getCharacterSet().count(def.charID) == 0) std::abort();
    }
    return 0;
}
