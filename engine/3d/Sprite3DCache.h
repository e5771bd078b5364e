#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "3d/ModelRecords.h"

namespace engine {

class GLProgramState;
class MeshVertexData;

/// What a model file became: its vertex data, the program state of each mesh of the first
/// sprite built from it, and its node and material records.
struct Sprite3DData {
    Sprite3DData() = default;
    Sprite3DData(const Sprite3DData&) = delete;
    Sprite3DData& operator=(const Sprite3DData&) = delete;
    ~Sprite3DData();

    std::vector<MeshVertexData*> meshVertexDatas;  // retained
    std::vector<GLProgramState*> glProgramStates;  // retained
    NodeDatas nodeDatas;
    MaterialDatas materialDatas;
};

/// The process-wide cache of loaded models, keyed by the path as given. Entries live until
/// the process ends (or removeAllSprite3DData).
class Sprite3DCache {
public:
    static Sprite3DCache* getInstance();

    /// The entry for `key`, or null.
    Sprite3DData* getSpriteData(const std::string& key) const;
    /// Stores the entry unless one exists for the key; false (entry dropped) then.
    bool addSprite3DData(const std::string& key, std::unique_ptr<Sprite3DData> data);
    /// Drops every entry (GL objects are released with them).
    void removeAllSprite3DData();

private:
    std::unordered_map<std::string, std::unique_ptr<Sprite3DData>> _entries;
};

}  // namespace engine
