/*
 * Joins a mesh part's vertex layout to the attributes of a program state. Creation first looks for
 * a live binding of the same pair; otherwise init lists the program's attributes, gives a pointer
 * layout to those the mesh supplies, and records the result in a vertex array object where
 * supported. After that, bind either selects that object or repeats the buffer and attribute setup
 * by hand, and unbind undoes the matching one. The list of live bindings is shared by all
 * instances, and the destructor takes each one out.
 */
#include "renderer/VertexAttribBinding.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

#include "renderer/Configuration.h"
#include "renderer/GLFunctions.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/IndexBuffer.h"
#include "renderer/MeshIndexData.h"
#include "renderer/MeshVertexData.h"
#include "renderer/VertexBuffer.h"

namespace engine {

namespace {
namespace vertex_attrib_binding {

// Every live binding, searched so that a mesh part and program state share one binding.
std::vector<VertexAttribBinding*>& liveVertexAttribBindings()
{
    // The list does not retain its entries. It stays valid because the destructor removes the
    // binding, so a shared binding can still die when its last owner releases it.
    static std::vector<VertexAttribBinding*> bindings;
    return bindings;
}

// GL_MAX_VERTEX_ATTRIBS, read by the first binding that initialises.
GLint s_vertexAttribBindingMaxAttribs = 0;

}  // namespace vertex_attrib_binding
}  // namespace

VertexAttribBinding* VertexAttribBinding::create(MeshIndexData* meshIndexData,
                                                 GLProgramState* state)
{
    if (!meshIndexData || !state) return nullptr;
    for (VertexAttribBinding* binding : vertex_attrib_binding::liveVertexAttribBindings()) {
        if (binding->_meshIndexData == meshIndexData && binding->_glProgramState == state) {
            // A match is returned without an extra retain, so a caller that wants to keep it must
            // retain it, just as with a new one.
            return binding;
        }
    }
    auto* binding = new (std::nothrow) VertexAttribBinding();
    if (!binding) return nullptr;
    if (!binding->init(meshIndexData, state)) {
        delete binding;
        return nullptr;
    }
    binding->autorelease();
    // Registered only after init succeeded, so a search never finds a half-built binding.
    vertex_attrib_binding::liveVertexAttribBindings().push_back(binding);
    return binding;
}

VertexAttribBinding::~VertexAttribBinding()
{
    auto& live = vertex_attrib_binding::liveVertexAttribBindings();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    safeRelease(_meshIndexData);
    safeRelease(_glProgramState);
    _attributes.clear();
    if (_handle != 0) {
        GL::bindVAO(0);  // so that the cache never holds a deleted (and reusable) name
        GL::deleteVertexArrays(1, &_handle);
        _handle = 0;
    }
}

bool VertexAttribBinding::init(MeshIndexData* meshIndexData, GLProgramState* state)
{
    if (vertex_attrib_binding::s_vertexAttribBindingMaxAttribs == 0) {
        glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &vertex_attrib_binding::s_vertexAttribBindingMaxAttribs);
        if (vertex_attrib_binding::s_vertexAttribBindingMaxAttribs <= 0) return false;
    }
    assignRetained(_meshIndexData, meshIndexData);
    assignRetained(_glProgramState, state);
    // Must run before the loop below, because setVertexAttribPointer fills existing entries only
    // and ignores names that are not in the map.
    parseAttributes();

    const MeshVertexData* vertexData = meshIndexData->getMeshVertexData();
    const int stride = vertexData->getVertexBuffer()->getSizePerVertex();
    // Attributes are packed in declaration order, so each offset is the sum of the sizes before
    // it: sizes of 12, 4 and 8 bytes give offsets 0, 12 and 16.
    int offset = 0;
    for (int i = 0; i < vertexData->getMeshVertexAttribCount(); ++i) {
        const MeshVertexAttrib& attrib = vertexData->getMeshVertexAttrib(i);
        const char* name = GLProgram::attributeName(static_cast<unsigned int>(attrib.vertexAttrib));
        if (name) setVertexAttribPointer(name, attrib.size, attrib.type, stride, offset);
        // Advances even when the program does not use the attribute, since its bytes still lie in
        // the vertex and later offsets must skip them.
        offset += attrib.attribSizeBytes;
    }

    // Comes last because recording reads the flags and layouts gathered above.
    if (Configuration::getInstance()->supportsShareableVAO()) recordVertexArrayObject();
    return true;
}

void VertexAttribBinding::parseAttributes()
{
    _attributes.clear();
    _vertexAttribsFlags = 0;
    GLProgram* program = _glProgramState->getGLProgram();
    for (const auto& entry : program->getVertexAttribs()) {
        // Each entry starts disabled, so an attribute the mesh does not supply issues no GL call
        // in applyAttributes.
        _attributes.emplace(entry.first, VertexAttribValue(program->getVertexAttrib(entry.first)));
    }
}

void VertexAttribBinding::setVertexAttribPointer(const std::string& name, int size,
                                                 unsigned int type, int stride, int offset)
{
    auto found = _attributes.find(name);
    if (found == _attributes.end()) return;
    VertexAttribValue& value = found->second;
    // With a buffer bound, GL reads the pointer argument as a byte offset, hence the cast from
    // integer to pointer.
    value.setPointer(size, type, GL_FALSE, stride,
                     reinterpret_cast<const void*>(static_cast<std::uintptr_t>(offset)));
    // Location 3, for example, sets the mask bit 0x8.
    _vertexAttribsFlags |= 1u << (value.getVertexAttrib()->index % 32);
}

void VertexAttribBinding::recordVertexArrayObject()
{
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    GL::genVertexArrays(1, &_handle);
    GL::bindVAO(_handle);
    // Each glVertexAttribPointer call captures the array buffer bound at that moment, so the
    // vertex buffer must be bound before applyAttributes runs.
    glBindBuffer(GL_ARRAY_BUFFER, _meshIndexData->getMeshVertexData()->getVertexBuffer()->getVBO());
    for (GLuint location = 0; location < 32; ++location) {
        if (_vertexAttribsFlags & (1u << location)) glEnableVertexAttribArray(location);
    }
    // The element buffer binding is part of the vertex array object's state, so it has to be made
    // while the object is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _meshIndexData->getIndexBuffer()->getVBO());
    applyAttributes();
    // Unbinding ends the recording; otherwise later element buffer or attribute changes would
    // alter this object.
    GL::bindVAO(0);
}

void VertexAttribBinding::bindMeshBuffers()
{
    glBindBuffer(GL_ARRAY_BUFFER, _meshIndexData->getMeshVertexData()->getVertexBuffer()->getVBO());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _meshIndexData->getIndexBuffer()->getVBO());
}

void VertexAttribBinding::applyAttributes()
{
    for (auto& entry : _attributes) entry.second.apply();
}

void VertexAttribBinding::bind()
{
    if (_handle != 0) {
        GL::bindVAO(_handle);
        return;
    }
    // Buffers go first, since the attribute pointers refer to the array buffer bound when they are
    // set.
    bindMeshBuffers();
    GL::enableVertexAttribs(_vertexAttribsFlags);
    applyAttributes();
}

void VertexAttribBinding::unbind()
{
    if (_handle != 0) {
        GL::bindVAO(0);
        return;
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

const VertexAttribValue* VertexAttribBinding::getVertexAttribValue(const std::string& name) const
{
    auto found = _attributes.find(name);
    // The pointer leads into this binding's map, so it must not be used after the binding is
    // destroyed.
    return found != _attributes.end() ? &found->second : nullptr;
}

}  // namespace engine
