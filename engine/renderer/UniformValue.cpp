/*
 * Holds one uniform's value and sends it to the program on apply. The setters only store: they
 * choose the kind through switchTo and fill the matching payload fields, and nothing reaches the
 * program until apply runs. There the kind picks the path, and the value and pointer paths branch
 * again on the uniform's declared GL type. That type, not the setter last called, decides which
 * payload fields are read.
 */
#include "renderer/UniformValue.h"

#include <cstring>

#include "renderer/GLFunctions.h"
#include "renderer/GLStateCache.h"

namespace engine {

UniformValue::UniformValue(GLProgram::Uniform* uniform, GLProgram* program)
    : _uniform(uniform), _program(program)
{
}

void UniformValue::apply()
{
    if (!_uniform || !_program) return;
    switch (_type) {
    case Type::CALLBACK_FN:
        if (_callback) _callback(_program, _uniform);
        break;
    case Type::POINTER:
        applyPointer();
        break;
    case Type::VALUE:
        applyValue();
        break;
    }
}

void UniformValue::applyPointer()
{
    const int location = _uniform->location;
    const float* values = _value.pointer;
    const unsigned int count = _value.pointerCount;
    // With a null array nothing is sent, so the uniform keeps whatever value the program already
    // holds.
    if (!values) return;
    switch (_uniform->type) {
    case GL_FLOAT:
        _program->setUniformLocationWith1fv(location, values, count);
        break;
    case GL_FLOAT_VEC2:
        _program->setUniformLocationWith2fv(location, values, count);
        break;
    case GL_FLOAT_VEC3:
        // The count is in whole vectors, not floats: a count of 2 here reads 6 floats from the
        // array.
        _program->setUniformLocationWith3fv(location, values, count);
        break;
    case GL_FLOAT_VEC4:
        _program->setUniformLocationWith4fv(location, values, count);
        break;
    default:
        break;
    }
}

void UniformValue::applyValue()
{
    const int location = _uniform->location;
    const float* f = _value.floats;
    switch (_uniform->type) {
    case GL_SAMPLER_2D:
        // A sampler uniform receives the unit number, not the texture name; the texture is then
        // bound on that same unit so that the two agree.
        _program->setUniformLocationWith1i(location, static_cast<int>(_value.textureUnit));
        GL::bindTexture2DN(_value.textureUnit, _value.textureName);
        break;
    case GL_SAMPLER_CUBE:
        _program->setUniformLocationWith1i(location, static_cast<int>(_value.textureUnit));
        GL::bindTextureN(_value.textureUnit, _value.textureName, GL_TEXTURE_CUBE_MAP);
        break;
    case GL_INT:
        _program->setUniformLocationWith1i(location, _value.intValue);
        break;
    case GL_FLOAT:
        _program->setUniformLocationWith1f(location, f[0]);
        break;
    case GL_FLOAT_VEC2:
        _program->setUniformLocationWith2f(location, f[0], f[1]);
        break;
    case GL_FLOAT_VEC3:
        _program->setUniformLocationWith3f(location, f[0], f[1], f[2]);
        break;
    case GL_FLOAT_VEC4:
        _program->setUniformLocationWith4f(location, f[0], f[1], f[2], f[3]);
        break;
    case GL_FLOAT_MAT4:
        _program->setUniformLocationWithMatrix4fv(location, f, 1);
        break;
    default:
        break;
    }
}

void UniformValue::switchTo(Type type)
{
    _type = type;
    // Dropping the callback also frees whatever it captured. The payload is not cleared, so fields
    // of an earlier kind keep their old contents.
    if (type != Type::CALLBACK_FN) _callback = nullptr;
}

void UniformValue::setFloat(float value)
{
    switchTo(Type::VALUE);
    _value.floats[0] = value;
}

void UniformValue::setInt(int value)
{
    switchTo(Type::VALUE);
    _value.intValue = value;
}

void UniformValue::setVec2(float x, float y)
{
    switchTo(Type::VALUE);
    _value.floats[0] = x;
    _value.floats[1] = y;
}

void UniformValue::setVec3(float x, float y, float z)
{
    // Builds on setVec2, which also switches the kind: setVec3(1, 2, 3) stores 1 and 2 there and 3
    // here.
    setVec2(x, y);
    _value.floats[2] = z;
}

void UniformValue::setVec4(float x, float y, float z, float w)
{
    setVec3(x, y, z);
    _value.floats[3] = w;
}

void UniformValue::setMat4(const float* sixteenFloats)
{
    switchTo(Type::VALUE);
    // Copies 64 bytes, so the source must hold 16 floats and may be freed afterwards.
    std::memcpy(_value.floats, sixteenFloats, sizeof(_value.floats));
}

void UniformValue::setFloatPointer(const float* values, unsigned int count)
{
    switchTo(Type::POINTER);
    // Only the address is kept; the array must stay alive until the last apply that uses it.
    _value.pointer = values;
    _value.pointerCount = count;
}

void UniformValue::setCallback(Callback callback)
{
    switchTo(Type::CALLBACK_FN);
    _callback = std::move(callback);
}

void UniformValue::setTexture(unsigned int texture, unsigned int unit)
{
    switchTo(Type::VALUE);
    _value.textureName = texture;
    _value.textureUnit = unit;
}

}  // namespace engine
