// Feeds arbitrary text to the brace parsers of property lists and to utils::atof.
#include <cstdint>
#include <string>

#include "base/BraceParsers.h"
#include "base/Utils.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::PointFromString(text);
    engine::SizeFromString(text);
    engine::RectFromString(text);
    engine::utils::atof(text.c_str());
    return 0;
}
