/*
 * Reuses the bone reader's table handling for skeleton records, changing only which node is
 * created before finishNode receives it together with the options.
 */
#include "studio/SkeletonNodeReader.h"

#include "studio/SkeletonNode.h"

namespace engine::studio {

SkeletonNodeReader* SkeletonNodeReader::getInstance()
{
    static SkeletonNodeReader* instance = new SkeletonNodeReader();
    return instance;
}

Ref* SkeletonNodeReader::createInstance() { return getInstance(); }

Node* SkeletonNodeReader::createNodeWithFlatBuffers(const flatbuffers::Table* options)
{
    return finishNode(timeline::SkeletonNode::create(), options);
}

}  // namespace engine::studio
