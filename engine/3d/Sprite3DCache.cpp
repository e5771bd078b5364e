/*
 * Stores what a loaded model needs to be built again, keyed by path, and owns one reference per
 * stored object.
 */
#include "3d/Sprite3DCache.h"

#include "renderer/GLProgramState.h"
#include "renderer/MeshVertexData.h"

namespace engine {

Sprite3DData::~Sprite3DData()
{
    for (MeshVertexData* data : meshVertexDatas) data->release();
    for (GLProgramState* state : glProgramStates) {
        if (state) state->release();
    }
}

Sprite3DCache* Sprite3DCache::getInstance()
{
    static Sprite3DCache cache;
    return &cache;
}

Sprite3DData* Sprite3DCache::getSpriteData(const std::string& key) const
{
    auto found = _entries.find(key);
    // The cache keeps ownership; the pointer is valid until the entries are cleared.
    return found == _entries.end() ? nullptr : found->second.get();
}

bool Sprite3DCache::addSprite3DData(const std::string& key, std::unique_ptr<Sprite3DData> data)
{
    // An existing key keeps its entry, and the rejected data is destroyed.
    return _entries.emplace(key, std::move(data)).second;
}

void Sprite3DCache::removeAllSprite3DData() { _entries.clear(); }

}  // namespace engine
