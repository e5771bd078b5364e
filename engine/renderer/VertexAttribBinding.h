#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "base/Ref.h"
#include "renderer/VertexAttribValue.h"

namespace engine {

class GLProgramState;
class MeshIndexData;

/// How one mesh part's vertex layout feeds one program state's attributes, recorded in a
/// vertex array object when the device supports them. Bindings are shared: create returns the
/// live binding of the same mesh part and state when there is one. GL thread only.
class VertexAttribBinding : public Ref {
public:
    /// The binding of `meshIndexData` and `state` (both retained); autoreleased, or null when
    /// either is null or the device reports no vertex attributes.
    static VertexAttribBinding* create(MeshIndexData* meshIndexData, GLProgramState* state);

    ~VertexAttribBinding() override;

    /// Binds the VAO, or without one the mesh's buffers and attribute pointers.
    void bind();
    /// Unbinds the VAO, or without one the mesh's buffers.
    void unbind();

    /// Bit i set when the attribute at location i is fed by the mesh.
    std::uint32_t getVertexAttribsFlags() const { return _vertexAttribsFlags; }
    /// The vertex array object; 0 when the device has none.
    unsigned int getHandle() const { return _handle; }
    /// The value of an attribute of the program; null when the program lacks it.
    const VertexAttribValue* getVertexAttribValue(const std::string& name) const;

private:
    VertexAttribBinding() = default;
    bool init(MeshIndexData* meshIndexData, GLProgramState* state);
    void parseAttributes();
    void setVertexAttribPointer(const std::string& name, int size, unsigned int type, int stride,
                                int offset);
    void recordVertexArrayObject();
    void bindMeshBuffers();
    void applyAttributes();

    unsigned int _handle = 0;
    MeshIndexData* _meshIndexData = nullptr;  // retained
    GLProgramState* _glProgramState = nullptr;  // retained
    std::unordered_map<std::string, VertexAttribValue> _attributes;
    std::uint32_t _vertexAttribsFlags = 0;
};

}  // namespace engine
