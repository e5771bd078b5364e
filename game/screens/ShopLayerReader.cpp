#include "screens/ShopLayerReader.h"

#include "screens/ShopLayer.h"

#include <new>

namespace game {

ShopLayerReader* ShopLayerReader::getInstance()
{
    static ShopLayerReader* const reader = new ShopLayerReader();
    return reader;
}

engine::Node* ShopLayerReader::createNodeWithFlatBuffers(const flatbuffers::Table* options)
{
    ShopLayer* panel = ShopLayer::create();
    if (panel != nullptr) {
        setPropsWithFlatBuffers(panel, options);
    }
    return panel;
}

}  // namespace game
