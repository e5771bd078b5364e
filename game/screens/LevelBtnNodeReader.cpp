#include "screens/LevelBtnNodeReader.h"

#include "screens/LevelBtnNode.h"

#include <new>

namespace game {

LevelBtnNodeReader* LevelBtnNodeReader::getInstance()
{
    static LevelBtnNodeReader* const reader = new LevelBtnNodeReader();
    return reader;
}

engine::Node* LevelBtnNodeReader::createNodeWithFlatBuffers(const flatbuffers::Table* options)
{
    LevelBtnNode* panel = LevelBtnNode::create();
    if (panel != nullptr) {
        setPropsWithFlatBuffers(panel, options);
    }
    return panel;
}

}  // namespace game
