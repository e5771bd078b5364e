/*
 * Creates page views and hands them to the property code inherited from the layout reader, with
 * one reader object shared between calls.
 */
#include "studio/PageViewReader.h"

#include "ui/PageView.h"

namespace engine::studio {

PageViewReader* PageViewReader::getInstance()
{
    static PageViewReader* instance = new PageViewReader();
    return instance;
}

Ref* PageViewReader::createInstance() { return getInstance(); }

Node* PageViewReader::createNodeWithFlatBuffers(const flatbuffers::Table* options)
{
    ui::PageView* pages = ui::PageView::create();
    setPropsWithFlatBuffers(pages, options);
    return pages;
}

}  // namespace engine::studio
