#pragma once

#include "studio/LayoutReader.h"

namespace engine::studio {

/// Reads "PageView" records: the layout's table and options exactly, applied to a page view.
class PageViewReader : public LayoutReader {
public:
    /// The single reader, created on first use and never released.
    static PageViewReader* getInstance();
    /// The registry's creation function: the single reader.
    static Ref* createInstance();

    /// A new page view with the layout options applied, autoreleased; null on allocation failure.
    Node* createNodeWithFlatBuffers(const flatbuffers::Table* options) override;
};

}  // namespace engine::studio
