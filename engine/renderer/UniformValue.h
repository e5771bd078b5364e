#pragma once

#include <cstddef>
#include <functional>

#include "renderer/GLProgram.h"

namespace engine {

/// The value a program state gives one user uniform: a plain value, a pointer to caller-owned
/// floats read at every apply, or a callback that sends the value itself. A new value is a plain
/// value of all zeros (a sampler: unit 0, texture 0).
class UniformValue {
public:
    enum class Type { VALUE = 0, POINTER = 1, CALLBACK_FN = 2 };

    /// Called with the program and the uniform at apply time.
    using Callback = std::function<void(GLProgram*, GLProgram::Uniform*)>;

    UniformValue() = default;
    UniformValue(GLProgram::Uniform* uniform, GLProgram* program);

    /// Sends the value through the program's cached setters, by kind and by the uniform's GL
    /// type; a combination with no matching setter sends nothing.
    void apply();

    void setFloat(float value);
    void setInt(int value);
    void setVec2(float x, float y);
    void setVec3(float x, float y, float z);
    void setVec4(float x, float y, float z, float w);
    void setMat4(const float* sixteenFloats);
    /// `count` elements of the uniform's own width, read from `values` at every apply.
    void setFloatPointer(const float* values, unsigned int count);
    void setCallback(Callback callback);
    /// A sampler value: `texture` (GL name) bound on `unit` at every apply.
    void setTexture(unsigned int texture, unsigned int unit);

    Type getType() const { return _type; }
    const GLProgram::Uniform* getUniform() const { return _uniform; }
    /// Re-points the value at the program's uniform record (after the program relinked).
    void setUniform(GLProgram::Uniform* uniform) { _uniform = uniform; }
    /// The texture unit of a sampler value (0 when none was set).
    unsigned int getTextureUnit() const { return _value.textureUnit; }

private:
    void applyValue();
    void applyPointer();
    void switchTo(Type type);

    GLProgram::Uniform* _uniform = nullptr;  // owned by _program
    GLProgram* _program = nullptr;           // weak: the program state keeps it alive
    Type _type = Type::VALUE;
    // Only the fields of the current kind are meaningful; all start at zero.
    struct Payload {
        float floats[16] = {};  // float, vec2..vec4 and mat4 values
        int intValue = 0;
        unsigned int textureName = 0;
        unsigned int textureUnit = 0;
        const float* pointer = nullptr;  // caller-owned array
        unsigned int pointerCount = 0;
    } _value;
    Callback _callback;
};

}  // namespace engine
