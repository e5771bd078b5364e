// Binary JSON reader: any data must be refused or read node by node without reading outside
// the body.
#include "base/Log.h"
#include "studio/BinaryJsonLoader.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

/// Visits at most `budget` nodes, depth first.
std::size_t walk(const engine::studio::BinaryJsonNode& node, int depth, int& budget)
{
    std::size_t total = std::strlen(node.getName()) + std::strlen(node.getValue()) +
                        static_cast<std::size_t>(node.getType());
    if (depth > 16) return total;
    for (int i = 0; i < node.getChildCount() && --budget > 0; ++i) {
        total += walk(node.getChild(i), depth + 1, budget);
    }
    return total;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = (engine::setLogListener([](const std::string&) {}), true);
    (void)quiet;
    engine::studio::BinaryJsonLoader loader;
    int budget = 4096;
    if (loader.readBinaryBuffer(data, size)) walk(loader.getRootNode(), 0, budget);
    return 0;
}
