// OBJ reader: any text is refused or read into meshes whose indices all name vertices.
#include "model_bundle_common.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace engine;
    MeshDatas meshes;
    MaterialDatas materials;
    NodeDatas nodes;
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (Bundle3D::loadObjFromText(meshes, materials, nodes, text, "/nonexistent-obj-fuzz/", "")) {
        model_fuzz::checkMeshes(meshes);
    }
    return 0;
}
