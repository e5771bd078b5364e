#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tinyxml2 {
class XMLElement;
}

namespace flatbuffers {
class FlatBufferBuilder;
}

namespace layout_compiler {

/// Converts an XML layout description (docs/layout-compiler.md) into the bytes of a .csb file,
/// using each node reader's XML conversion for the node options.
class LayoutCompiler {
public:
    /// Why a text is not a layout.
    struct Error {
        int line = 0;  ///< The source line at fault; 0 when no one line is.
        std::string message;
    };

    /// The .csb bytes of the XML text; false with `error` set when the text is not a layout,
    /// including an element or setting that no reader takes (it would be dropped otherwise).
    bool compile(const std::string& xmlText, std::vector<std::uint8_t>& csb, Error& error);
};

}  // namespace layout_compiler
