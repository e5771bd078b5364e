#include "screens/LevelLayerReader.h"

#include "screens/LevelLayer.h"

#include <new>

namespace game {

LevelLayerReader* LevelLayerReader::getInstance()
{
    static LevelLayerReader* const reader = new LevelLayerReader();
    return reader;
}

engine::Node* LevelLayerReader::createNodeWithFlatBuffers(const flatbuffers::Table* options)
{
    LevelLayer* panel = LevelLayer::create();
    if (panel != nullptr) {
        setPropsWithFlatBuffers(panel, options);
    }
    return panel;
}

}  // namespace game
