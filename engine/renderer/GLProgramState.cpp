/*
 * Holds the values for one use of a shader program and sends them to GL when the state is applied.
 * init creates a value for each attribute and user uniform the program reports, and the setters
 * find these by name. Applying puts the program in use first, then sets the attributes and the
 * uniforms. Lookups and apply steps begin with a pending refresh that ties the values to the
 * program's descriptors and recomputes the attribute mask. Auto-bindings are kept as names, which
 * registered resolvers turn into uniform values once a node is bound.
 */
#include "renderer/GLProgramState.h"

#include <algorithm>
#include <new>
#include <vector>

#include "math/Mat4.h"
#include "math/Vec2.h"
#include "math/Vec3.h"
#include "math/Vec4.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramStateCache.h"
#include "renderer/GLStateCache.h"
#include "renderer/Texture2D.h"

namespace engine {

// The array setters hand vectors to GL as packed floats.
static_assert(sizeof(Vec2) == 2 * sizeof(float) && sizeof(Vec3) == 3 * sizeof(float) &&
                  sizeof(Vec4) == 4 * sizeof(float),
              "vector types must be packed floats");

namespace {
namespace gl_program_state {

std::vector<GLProgramState::AutoBindingResolver*>& glProgramStateResolvers()
{
    // A function-local static is built at the first call, so a resolver registered during static
    // initialization of another source file still finds a constructed list.
    static std::vector<GLProgramState::AutoBindingResolver*> resolvers;
    return resolvers;
}

}  // namespace gl_program_state
}  // namespace

GLProgramState* GLProgramState::create(GLProgram* program)
{
    return createAutoreleased<GLProgramState>(program);
}

GLProgramState* GLProgramState::getOrCreateWithGLProgramName(const std::string& key)
{
    // The first lookup of a built-in key may compile the program. Null comes back for an unknown
    // key, a failed build, or a program not yet built while no GL context is current.
    GLProgram* program = GLProgramCache::getInstance()->getGLProgram(key);
    return program ? getOrCreateWithGLProgram(program) : nullptr;
}

GLProgramState* GLProgramState::getOrCreateWithGLProgram(GLProgram* program)
{
    // Callers asking for the same program get the same state, so a uniform set by one is seen by
    // the others. Use create or clone for separate values.
    return GLProgramStateCache::getInstance()->getGLProgramState(program);
}

void GLProgramState::registerAutoBindingResolver(AutoBindingResolver* resolver)
{
    // Registration order matters, because applyAutoBinding stops at the first resolver that
    // returns true. A resolver registered twice is listed twice.
    if (resolver) gl_program_state::glProgramStateResolvers().push_back(resolver);
}

void GLProgramState::unregisterAutoBindingResolver(AutoBindingResolver* resolver)
{
    auto& resolvers = gl_program_state::glProgramStateResolvers();
    // Removes every copy of the pointer, including repeated registrations; an unknown pointer
    // changes nothing.
    resolvers.erase(std::remove(resolvers.begin(), resolvers.end(), resolver), resolvers.end());
}

GLProgramState::~GLProgramState()
{
    safeRelease(_glprogram);
}

bool GLProgramState::init(GLProgram* program)
{
    if (!program) return false;
    assignRetained(_glprogram, program);
    for (const auto& entry : program->getVertexAttribs()) {
        _attributes.emplace(entry.first, VertexAttribValue(program->getVertexAttrib(entry.first)));
    }
    for (const auto& entry : program->getUniforms()) {
        GLProgram::Uniform* uniform = program->getUniform(entry.first);
        if (!uniform) continue;  // dropped when the program was rebuilt
        const int location = uniform->location;
        // Values are stored by location and reached by name through _uniformsByName, so both maps
        // must be filled together.
        _uniforms[location] = UniformValue(uniform, program);
        _uniformsByName[entry.first] = location;
    }
    return true;
}

GLProgramState* GLProgramState::clone() const
{
    auto* copy = new (std::nothrow) GLProgramState();
    if (!copy) return nullptr;
    assignRetained(copy->_glprogram, _glprogram);
    copy->_attributes = _attributes;
    copy->_vertexAttribsFlags = _vertexAttribsFlags;
    copy->_uniformsByName = _uniformsByName;
    copy->_uniforms = _uniforms;
    copy->_uniformAttributeValueDirty = _uniformAttributeValueDirty;
    // The counter and the unit map are copied as a pair. If units 4 and 5 are taken, the copy
    // gives 6 to its next new sampler instead of reusing a unit.
    copy->_textureUnitIndex = _textureUnitIndex;
    copy->_boundTextureUnits = _boundTextureUnits;
    copy->_autoBindings = _autoBindings;
    copy->autorelease();
    return copy;
}

void GLProgramState::updateUniformsAndAttributes()
{
    // The flag starts true, so the work is done at first use rather than in init. A clone made
    // before that inherits the pending refresh.
    if (!_uniformAttributeValueDirty) return;
    for (const auto& entry : _uniformsByName) {
        // init stored a value for each of these locations, so the index operator finds an existing
        // one and inserts nothing.
        _uniforms[entry.second].setUniform(_glprogram->getUniform(entry.first));
    }
    _vertexAttribsFlags = 0;
    for (auto& entry : _attributes) {
        VertexAttribValue& value = entry.second;
        value.setVertexAttrib(_glprogram->getVertexAttrib(entry.first));
        if (value.isEnabled() && value.getVertexAttrib()) {
            // The mask has 32 bits, so the location is taken modulo 32: location 2 sets 0x4,
            // location 5 sets 0x20.
            _vertexAttribsFlags |= 1u << (value.getVertexAttrib()->index % 32);
        }
    }
    _uniformAttributeValueDirty = false;
}

void GLProgramState::apply(const Mat4& modelView)
{
    // GL sends uniforms to the program in use, so this step has to come before applyUniforms.
    applyGLProgram(modelView);
    applyAttributes(true);
    applyUniforms();
}

void GLProgramState::applyGLProgram(const Mat4& modelView)
{
    updateUniformsAndAttributes();
    _glprogram->use();
    _glprogram->setUniformsForBuiltins(modelView);
}

void GLProgramState::applyAttributes(bool applyAttribFlags)
{
    updateUniformsAndAttributes();
    // With no attribute holding a value, the arrays currently enabled in GL are left as they are.
    if (_vertexAttribsFlags == 0) return;
    if (applyAttribFlags) GL::enableVertexAttribs(_vertexAttribsFlags);
    for (auto& entry : _attributes) entry.second.apply();
}

void GLProgramState::applyUniforms()
{
    updateUniformsAndAttributes();
    for (auto& entry : _uniforms) entry.second.apply();
}

std::uint32_t GLProgramState::getVertexAttribsFlags()
{
    updateUniformsAndAttributes();
    return _vertexAttribsFlags;
}

UniformValue* GLProgramState::findUniformValue(const std::string& name)
{
    // Goes from name to location, then from location to value, without a refresh. The returned
    // pointer stays good for the life of the state, since map elements do not move and none are
    // erased.
    auto location = _uniformsByName.find(name);
    if (location == _uniformsByName.end()) return nullptr;
    auto value = _uniforms.find(location->second);
    return value != _uniforms.end() ? &value->second : nullptr;
}

UniformValue* GLProgramState::getUniformValue(const std::string& name)
{
    updateUniformsAndAttributes();
    return findUniformValue(name);
}

VertexAttribValue* GLProgramState::getVertexAttribValue(const std::string& name)
{
    updateUniformsAndAttributes();
    auto found = _attributes.find(name);
    return found != _attributes.end() ? &found->second : nullptr;
}

void GLProgramState::setVertexAttribPointer(const std::string& name, int size, unsigned int type,
                                            unsigned char normalized, int stride,
                                            const void* pointer)
{
    VertexAttribValue* value = getVertexAttribValue(name);
    if (!value || !value->getVertexAttrib()) return;
    value->setPointer(size, type, normalized, stride, pointer);
    // The lookup above may run the refresh, which rebuilds the mask from zero, so the bit is added
    // afterwards.
    _vertexAttribsFlags |= 1u << (value->getVertexAttrib()->index % 32);
}

void GLProgramState::setVertexAttribCallback(const std::string& name,
                                             VertexAttribValue::Callback callback)
{
    VertexAttribValue* value = getVertexAttribValue(name);
    if (!value || !value->getVertexAttrib()) return;
    value->setCallback(std::move(callback));
    // A callback counts as a value too. Without its bit the mask could stay zero, and
    // applyAttributes would return before calling it.
    _vertexAttribsFlags |= 1u << (value->getVertexAttrib()->index % 32);
}

void GLProgramState::setUniformInt(const std::string& name, int value)
{
    if (UniformValue* uniform = getUniformValue(name)) uniform->setInt(value);
}

void GLProgramState::setUniformFloat(const std::string& name, float value)
{
    if (UniformValue* uniform = getUniformValue(name)) uniform->setFloat(value);
}

void GLProgramState::setUniformFloatv(const std::string& name, unsigned int count,
                                      const float* values)
{
    if (UniformValue* uniform = getUniformValue(name)) uniform->setFloatPointer(values, count);
}

void GLProgramState::setUniformVec2(const std::string& name, const Vec2& value)
{
    if (UniformValue* uniform = getUniformValue(name)) uniform->setVec2(value.x, value.y);
}

void GLProgramState::setUniformVec2v(const std::string& name, unsigned int count,
                                     const Vec2* values)
{
    if (UniformValue* uniform = getUniformValue(name)) {
        // The cast relies on the packed layout asserted at the top. The count is passed on
        // unchanged, not multiplied by the floats in a vector.
        uniform->setFloatPointer(reinterpret_cast<const float*>(values), count);
    }
}

void GLProgramState::setUniformVec3(const std::string& name, const Vec3& value)
{
    if (UniformValue* uniform = getUniformValue(name)) uniform->setVec3(value.x, value.y, value.z);
}

void GLProgramState::setUniformVec3v(const std::string& name, unsigned int count,
                                     const Vec3* values)
{
    if (UniformValue* uniform = getUniformValue(name)) {
        uniform->setFloatPointer(reinterpret_cast<const float*>(values), count);
    }
}

void GLProgramState::setUniformVec4(const std::string& name, const Vec4& value)
{
    if (UniformValue* uniform = getUniformValue(name)) {
        uniform->setVec4(value.x, value.y, value.z, value.w);
    }
}

void GLProgramState::setUniformVec4v(const std::string& name, unsigned int count,
                                     const Vec4* values)
{
    if (UniformValue* uniform = getUniformValue(name)) {
        uniform->setFloatPointer(reinterpret_cast<const float*>(values), count);
    }
}

void GLProgramState::setUniformMat4(const std::string& name, const Mat4& value)
{
    if (UniformValue* uniform = getUniformValue(name)) uniform->setMat4(value.m);
}

void GLProgramState::setUniformCallback(const std::string& name, UniformValue::Callback callback)
{
    if (UniformValue* uniform = getUniformValue(name)) uniform->setCallback(std::move(callback));
}

void GLProgramState::setUniformTexture(const std::string& name, Texture2D* texture)
{
    // A null texture is ignored and leaves the uniform's earlier value in place.
    if (texture) setUniformTexture(name, texture->getName());
}

void GLProgramState::setUniformTexture(const std::string& name, unsigned int textureId)
{
    UniformValue* uniform = getUniformValue(name);
    // Unknown names leave before a unit is taken, so they do not use up numbers.
    if (!uniform) return;
    auto bound = _boundTextureUnits.find(name);
    unsigned int unit = 0;
    if (bound != _boundTextureUnits.end()) {
        unit = bound->second;
    } else {
        // The first new sampler gets unit 4 and the next gets 5. Setting the first again finds 4
        // in the map and leaves the counter at 6.
        unit = _textureUnitIndex++;
        _boundTextureUnits[name] = unit;
    }
    uniform->setTexture(textureId, unit);
}

void GLProgramState::setNodeBinding(Node* node)
{
    _nodeBinding = node;
    // Also runs for a null node, so resolvers must cope with one. A resolver must not add a
    // binding for a new uniform from here, because the insertion could invalidate this loop's
    // iterator.
    for (const auto& entry : _autoBindings) applyAutoBinding(entry.first, entry.second);
}

void GLProgramState::setParameterAutoBinding(const std::string& uniformName,
                                             const std::string& autoBinding)
{
    _autoBindings[uniformName] = autoBinding;
    // Without a node the binding is just stored, and setNodeBinding resolves it later.
    if (_nodeBinding) applyAutoBinding(uniformName, autoBinding);
}

void GLProgramState::applyAutoBinding(const std::string& uniformName,
                                      const std::string& autoBinding)
{
    for (AutoBindingResolver* resolver : gl_program_state::glProgramStateResolvers()) {
        // When no resolver accepts the name, the uniform keeps the value it had. Resolvers must
        // not register or unregister during this call, as that changes the list being walked.
        if (resolver->resolveAutoBinding(this, _nodeBinding, uniformName, autoBinding)) return;
    }
}

}  // namespace engine
