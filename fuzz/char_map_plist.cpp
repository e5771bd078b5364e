// Char-map property lists: arbitrary bytes must parse or be refused, and an accepted
// description never has a cell size that could divide by zero.
#include "storage/PropertyList.h"
#include "text/FontCharMap.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace engine;
    Value root;
    if (!PropertyList::parse(reinterpret_cast<const char*>(data), size, "fuzz.plist", root)) return 0;
    if (root.getType() != Value::Type::MAP) return 0;
    CharMapDescription description;
    if (!FontCharMap::parseDescription(root.asValueMap(), description)) return 0;
    if (description.itemWidth <= 0 || description.itemHeight <= 0 || description.textureFilename.empty()) std::abort();
    return 0;
}
