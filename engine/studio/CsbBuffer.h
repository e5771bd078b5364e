#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace engine::studio {

namespace csb {
struct CsbFileTable;
}

/// Limits a layout buffer must stay within before anything reads it.
struct CsbLimits {
    /// Deepest table nesting the verifier accepts (each node level costs one table).
    static constexpr unsigned kMaxDepth = 192;
    /// Most tables in one buffer.
    static constexpr unsigned kMaxTables = 1000000;
    /// Most nodes one load builds, nested files included.
    static constexpr unsigned kMaxNodes = 100000;
    /// Most layout files nested inside one another.
    static constexpr unsigned kMaxNestedFiles = 16;
};

/// The root table of a layout buffer that passes the FlatBuffers verifier against the layout
/// schema; null (with one logged line naming `filename`) when the buffer is empty or malformed.
const csb::CsbFileTable* verifiedCsbRoot(const std::uint8_t* bytes, std::size_t size,
                                         const std::string& filename);

}  // namespace engine::studio
