#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/Ref.h"
#include "renderer/UniformValue.h"
#include "renderer/VertexAttribValue.h"

namespace engine {

class GLProgram;
class Mat4;
class Node;
class Texture2D;
class Vec2;
class Vec3;
class Vec4;

/// One use of a GLProgram: a value for each user uniform, a pointer layout for each vertex
/// attribute and the texture units given to sampler uniforms. Nodes share one state per program
/// through GLProgramStateCache unless they set uniforms of their own (create or clone).
///
/// Pointer values are not copied: the caller keeps the arrays alive until the state is applied.
/// Setters and getters ignore names the program does not have. GL thread only.
class GLProgramState : public Ref {
public:
    /// Resolves auto-binding names (uniform values a node supplies) for states bound to nodes.
    class AutoBindingResolver {
    public:
        virtual ~AutoBindingResolver() = default;
        /// Sets the uniform from the node when it knows `autoBinding`; true when it did.
        virtual bool resolveAutoBinding(GLProgramState* state, Node* node,
                                        const std::string& uniformName,
                                        const std::string& autoBinding) = 0;
    };

    /// A new state for `program` (retained); autoreleased, null for a null program.
    static GLProgramState* create(GLProgram* program);

    /// The shared state of the built-in program with `key`; null when the cache has no such
    /// program.
    static GLProgramState* getOrCreateWithGLProgramName(const std::string& key);

    /// The shared state of `program`.
    static GLProgramState* getOrCreateWithGLProgram(GLProgram* program);

    /// Registers a resolver asked by setNodeBinding (not owned; unregister before deleting it).
    static void registerAutoBindingResolver(AutoBindingResolver* resolver);
    static void unregisterAutoBindingResolver(AutoBindingResolver* resolver);

    GLProgramState() = default;
    ~GLProgramState() override;

    /// Retains `program` and creates one value per attribute and per user uniform; false for
    /// a null program.
    bool init(GLProgram* program);

    /// A new autoreleased state with the same program, values, texture units and bindings; it
    /// is bound to no node.
    GLProgramState* clone() const;

    /// Uses the program with its built-ins for `modelView`, enables and sets the attributes and
    /// sends every uniform.
    void apply(const Mat4& modelView);
    /// Uses the program and sends its built-in uniforms for `modelView`.
    void applyGLProgram(const Mat4& modelView);
    /// Sets every attribute that has a value; enables their arrays first when `applyAttribFlags`.
    void applyAttributes(bool applyAttribFlags = true);
    /// Sends every user uniform (unset ones as zeros).
    void applyUniforms();

    GLProgram* getGLProgram() const { return _glprogram; }
    /// Number of user uniforms of the program.
    std::size_t getUniformCount() const { return _uniforms.size(); }
    /// Bit i set when the attribute at location i has a value.
    std::uint32_t getVertexAttribsFlags();
    /// Number of attributes of the program.
    std::size_t getVertexAttribCount() const { return _attributes.size(); }

    /// The value of a user uniform; null when the program has no such uniform.
    UniformValue* getUniformValue(const std::string& name);
    /// The value of an attribute; null when the program has no such attribute.
    VertexAttribValue* getVertexAttribValue(const std::string& name);

    /// Gives an attribute a pointer layout and marks its location in the attribute mask.
    void setVertexAttribPointer(const std::string& name, int size, unsigned int type,
                                unsigned char normalized, int stride, const void* pointer);
    /// Gives an attribute a callback that sets it up at apply time.
    void setVertexAttribCallback(const std::string& name, VertexAttribValue::Callback callback);

    void setUniformInt(const std::string& name, int value);
    void setUniformFloat(const std::string& name, float value);
    void setUniformFloatv(const std::string& name, unsigned int count, const float* values);
    void setUniformVec2(const std::string& name, const Vec2& value);
    void setUniformVec2v(const std::string& name, unsigned int count, const Vec2* values);
    void setUniformVec3(const std::string& name, const Vec3& value);
    void setUniformVec3v(const std::string& name, unsigned int count, const Vec3* values);
    void setUniformVec4(const std::string& name, const Vec4& value);
    void setUniformVec4v(const std::string& name, unsigned int count, const Vec4* values);
    void setUniformMat4(const std::string& name, const Mat4& value);
    void setUniformCallback(const std::string& name, UniformValue::Callback callback);
    /// Binds `texture` to a sampler uniform (see the GL-name form).
    void setUniformTexture(const std::string& name, Texture2D* texture);
    /// Binds the texture named `textureId` to a sampler uniform. Each sampler name keeps the
    /// unit it was first given; new names get units 4, 5, ... (0-3 belong to CC_Texture0..3).
    void setUniformTexture(const std::string& name, unsigned int textureId);

    /// Records the node the state belongs to (not retained) and resolves its auto-bindings.
    void setNodeBinding(Node* node);
    Node* getNodeBinding() const { return _nodeBinding; }
    /// Asks the resolvers for `uniformName`'s value from `autoBinding` whenever a node is bound.
    void setParameterAutoBinding(const std::string& uniformName, const std::string& autoBinding);

private:
    void updateUniformsAndAttributes();
    UniformValue* findUniformValue(const std::string& name);
    void applyAutoBinding(const std::string& uniformName, const std::string& autoBinding);

    bool _uniformAttributeValueDirty = true;
    std::unordered_map<std::string, int> _uniformsByName;
    std::unordered_map<int, UniformValue> _uniforms;
    std::unordered_map<std::string, VertexAttribValue> _attributes;
    std::unordered_map<std::string, unsigned int> _boundTextureUnits;
    unsigned int _textureUnitIndex = 4;
    std::uint32_t _vertexAttribsFlags = 0;
    GLProgram* _glprogram = nullptr;
    Node* _nodeBinding = nullptr;
    std::unordered_map<std::string, std::string> _autoBindings;
};

}  // namespace engine
