// Shared body of the model bundle fuzz targets: the bytes are read as a bundle of the given
// extension; whatever loads must hold only indices that name vertices of their mesh, and a
// skin that loads has one inverse bind pose per bone.
#pragma once

#include "3d/Bundle3D.h"
#include "base/Data.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace model_fuzz {

inline void checkMeshes(const engine::MeshDatas& meshes)
{
    for (const auto& mesh : meshes.meshDatas) {
        for (const auto& part : mesh->partIndices) {
            if (!engine::indicesNameVertices(*mesh, part)) std::abort();
        }
    }
}

inline void readBundle(const char* path, const std::uint8_t* data, std::size_t size)
{
    using namespace engine;
    Data bytes;
    bytes.copy(data, static_cast<std::int64_t>(size));
    Bundle3D* bundle = Bundle3D::create();
    if (bundle->loadFromBytes(path, bytes)) {
        MeshDatas meshes;
        MaterialDatas materials;
        NodeDatas nodes;
        AnimationClipData clip;
        if (bundle->loadMeshDatas(meshes)) checkMeshes(meshes);
        bundle->loadMaterials(materials);
        bundle->loadNodes(nodes);
        SkinBoneData skin;
        if (bundle->loadSkinData(skin) && skin.inverseBindPoses.size() != skin.deformingBones.size()) std::abort();
        bundle->loadAnimationData("", &clip);
        bundle->loadAnimationData("move", &clip);
    }
    Bundle3D::destroy(bundle);
}

}  // namespace model_fuzz
