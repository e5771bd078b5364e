#pragma once

#include <string>

namespace tinyxml2 {
class XMLElement;
}

namespace layout_compiler {

/// The element and attribute names a layout source may use: those of the layout itself, its
/// animation tracks, and each node class's reader. A name outside them would be dropped without
/// a word, so the compiler refuses it instead.
class LayoutVocabulary {
public:
    /// A name no reader takes: where it is and what it is.
    struct UnknownName {
        int line = 0;         ///< Line of the attribute or element in the source; 0 for none.
        std::string message;  ///< E.g. "unknown setting 'Colour' on a Text node".
    };

    /// The first unknown attribute or element under the <Layout> element `layout`, in document
    /// order, the first setting of a position, size, scale or colour that is not a number, or the
    /// first element that comes twice where only one is read (a second root node, <Children>
    /// list or <Position>; the items of a list may repeat);
    /// an empty message when every name is known. Nodes of a class whose reader is not
    /// listed here (one a game registers) are checked for their child nodes only.
    static UnknownName firstUnknownName(const tinyxml2::XMLElement* layout);
};

}  // namespace layout_compiler
