/*
 * Turns a pair of shader sources into a linked GL program and feeds it uniforms. Sources pass
 * through compileShader, which puts precision, uniform declarations and defines in front, then
 * through link, which fills the attribute and user uniform tables, and finally updateUniforms,
 * which finds the built-in locations and the usage flags. From then on setUniformsForBuiltins
 * reads those flags to send just what the shaders use. The uniform setters share one byte cache
 * keyed by location and write to whichever program is current, so use must come before them.
 */
#include "renderer/GLProgram.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "base/Log.h"
#include "math/Mat4.h"
#include "renderer/GLFunctions.h"
#include "renderer/GLStateCache.h"
#include "renderer/RenderHost.h"

namespace engine {

namespace {
namespace gl_program {

// Indexed by GLProgram::BuiltinUniform.
constexpr const char* kGLProgramBuiltinUniformNames[GLProgram::kBuiltinUniformCount] = {
    "CC_AmbientColor", "CC_PMatrix",   "CC_MVMatrix",  "CC_MVPMatrix", "CC_NormalMatrix",
    "CC_Time",         "CC_SinTime",   "CC_CosTime",   "CC_Random01",  "CC_Texture0",
    "CC_Texture1",     "CC_Texture2",  "CC_Texture3",
};

// Indexed by GLProgram::AttribLocation; the first seven are bound before every link.
constexpr const char* kGLProgramAttributeNames[GLProgram::kAttribCount] = {
    "a_position", "a_color",  "a_texCoord",     "a_texCoord1",  "a_texCoord2",
    "a_texCoord3", "a_normal", "a_blendWeight", "a_blendIndex",
};
// Seven names, locations 0 to 6. Moving kAttribNormal in the enum changes how many names are
// bound, so the name table and the enum must keep the same order.
constexpr unsigned int kGLProgramBoundAttributeCount = GLProgram::kAttribNormal + 1;

// GLSL ES 1.00 gives fragment shaders no default float precision, so one has to be declared before
// the uniform header mentions any float type.
constexpr const char* kGLProgramVertexPrecision = "precision highp float;\n precision highp int;\n";
constexpr const char* kGLProgramFragmentPrecision =
    "precision mediump float;\n precision mediump int;\n";

// Declared in front of every shader so that sources can use the engine's uniforms directly.
constexpr const char* kGLProgramUniformHeader =
    "uniform mat4 CC_PMatrix;\n"
    "uniform mat4 CC_MVMatrix;\n"
    "uniform mat4 CC_MVPMatrix;\n"
    "uniform mat3 CC_NormalMatrix;\n"
    "uniform vec4 CC_Time;\n"
    "uniform vec4 CC_SinTime;\n"
    "uniform vec4 CC_CosTime;\n"
    "uniform vec4 CC_Random01;\n"
    "uniform sampler2D CC_Texture0;\n"
    "uniform sampler2D CC_Texture1;\n"
    "uniform sampler2D CC_Texture2;\n"
    "uniform sampler2D CC_Texture3;\n"
    "//CC INCLUDES END\n\n";

// "A;B=1" becomes "#define A\n#define B=1\n"; an empty string stays empty.
std::string glProgramDefineLines(const std::string& defines)
{
    if (defines.empty()) return std::string();
    std::string lines = "#define ";
    for (char c : defines) {
        if (c == ';') {
            lines += "\n#define ";
        } else {
            lines += c;
        }
    }
    // The shader source follows directly after this text, so without the final newline its first
    // line would become part of the last define.
    lines += "\n";
    return lines;
}

// GL counts the terminating zero in the log length, so a length of 1 still means an empty log. The
// buffer is sized with the terminator and then cut back to the visible text.
std::string shaderLog(GLuint shader)
{
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    if (length <= 1) return std::string();
    std::string text(static_cast<std::size_t>(length), '\0');
    glGetShaderInfoLog(shader, length, nullptr, &text[0]);
    text.resize(std::strlen(text.c_str()));
    return text;
}

// Same steps as shaderLog, but for a program object, whose log is read through separate GL calls.
std::string linkLog(GLuint program)
{
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    if (length <= 1) return std::string();
    std::string text(static_cast<std::size_t>(length), '\0');
    glGetProgramInfoLog(program, length, nullptr, &text[0]);
    text.resize(std::strlen(text.c_str()));
    return text;
}

}  // namespace gl_program
}  // namespace

// Covers the whole name table, including the two blend attributes that are not bound before
// linking. The argument is unsigned, so one upper check is enough.
const char* GLProgram::attributeName(unsigned int semantic)
{
    return semantic < kAttribCount ? gl_program::kGLProgramAttributeNames[semantic] : nullptr;
}

// Takes a signed index, so both ends are checked; the enum's count value itself also gives null.
const char* GLProgram::builtinUniformName(int uniform)
{
    return uniform >= 0 && uniform < kBuiltinUniformCount ? gl_program::kGLProgramBuiltinUniformNames[uniform]
                                                           : nullptr;
}

// The order matters: locations exist only after a successful link, so updateUniforms comes last. A
// failed compile skips the link, and either failure deletes the half-built object, whose
// destructor frees the GL names it already holds. As updateUniforms calls use, the new program is
// current on return.
GLProgram* GLProgram::createWithByteArrays(const char* vertexSource, const char* fragmentSource,
                                           const std::string& defines)
{
    auto* program = new (std::nothrow) GLProgram();
    if (!program) return nullptr;
    if (!program->initWithByteArrays(vertexSource, fragmentSource, defines) || !program->link()) {
        delete program;
        return nullptr;
    }
    program->updateUniforms();
    program->autorelease();
    return program;
}

// 0 is a valid uniform location, so the table has to start at -1 to mean absent.
GLProgram::GLProgram()
{
    for (int& location : _builtInUniforms) location = -1;
}

// Shader names are normally 0 here because link frees them; they are still set when compiling
// succeeded but link was never called.
GLProgram::~GLProgram()
{
    deleteShaders();
    if (_program != 0) GL::deleteProgram(_program);
}

bool GLProgram::initWithByteArrays(const char* vertexSource, const char* fragmentSource)
{
    return initWithByteArrays(vertexSource, fragmentSource, std::string());
}

// Can run again on the same object: the earlier shaders and program are deleted first, unless
// reset has already zeroed their names. Either source may be null and is then skipped. After a
// false return the new program name, and perhaps a compiled vertex shader, stay in the members
// until the next init or the destructor. Built-in locations remain those of the earlier build
// until updateUniforms runs.
bool GLProgram::initWithByteArrays(const char* vertexSource, const char* fragmentSource,
                                   const std::string& defines)
{
    deleteShaders();
    if (_program != 0) GL::deleteProgram(_program);
    _program = glCreateProgram();
    const std::string defineLines = gl_program::glProgramDefineLines(defines);
    if (vertexSource && !compileShader(&_vertShader, GL_VERTEX_SHADER, vertexSource, defineLines)) {
        return false;
    }
    if (fragmentSource &&
        !compileShader(&_fragShader, GL_FRAGMENT_SHADER, fragmentSource, defineLines)) {
        return false;
    }
    if (_vertShader) glAttachShader(_program, _vertShader);
    if (_fragShader) glAttachShader(_program, _fragShader);
    // A new program's uniforms start at zero, so values remembered from the old one would wrongly
    // hold back the first sends.
    _uniformCache.clear();
    return true;
}

// GL joins the four strings in array order, so the source sees the precision, uniforms and defines
// as if written above it. Line numbers in the compiler's log therefore count those prefix lines
// too.
bool GLProgram::compileShader(unsigned int* shader, unsigned int type, const char* source,
                              const std::string& convertedDefines)
{
    if (!source) return false;
    const GLchar* sources[] = {
        type == GL_VERTEX_SHADER ? gl_program::kGLProgramVertexPrecision : gl_program::kGLProgramFragmentPrecision,
        gl_program::kGLProgramUniformHeader,
        convertedDefines.c_str(),
        source,
    };
    *shader = glCreateShader(type);
    // The count must match the sources array. With null for the lengths, GL reads each string up
    // to its terminating zero.
    glShaderSource(*shader, 4, sources, nullptr);
    glCompileShader(*shader);
    GLint status = GL_FALSE;
    glGetShaderiv(*shader, GL_COMPILE_STATUS, &status);
    if (status == GL_TRUE) return true;
    log("GLProgram: the %s shader does not compile:\n%s",
        type == GL_VERTEX_SHADER ? "vertex" : "fragment", gl_program::shaderLog(*shader).c_str());
    // Zeroing the name after deletion keeps deleteShaders from deleting it a second time.
    glDeleteShader(*shader);
    *shader = 0;
    return false;
}

void GLProgram::bindAttribLocation(const std::string& name, unsigned int index)
{
    glBindAttribLocation(_program, index, name.c_str());
}

// GL applies these bindings only at link time, so link calls this just before glLinkProgram. They
// replace an earlier bindAttribLocation for the same name.
void GLProgram::bindPredefinedVertexAttribs()
{
    for (unsigned int location = 0; location < gl_program::kGLProgramBoundAttributeCount; ++location) {
        bindAttribLocation(gl_program::kGLProgramAttributeNames[location], location);
    }
}

// The tables are read only after success, since a failed program has no valid locations. The
// shader objects are released either way.
bool GLProgram::link()
{
    if (_program == 0) return false;
    bindPredefinedVertexAttribs();
    glLinkProgram(_program);
    const bool linked = linkSucceeded();
    if (linked) {
        parseVertexAttribs();
        parseUniforms();
    }
    deleteShaders();
    return linked;
}

bool GLProgram::linkSucceeded() const
{
    GLint status = GL_FALSE;
    glGetProgramiv(_program, GL_LINK_STATUS, &status);
    if (status == GL_TRUE) return true;
    log("GLProgram: program %u does not link:\n%s", _program, gl_program::linkLog(_program).c_str());
    return false;
}

// GL only marks a shader that is still attached and frees it together with its program, so calling
// this after linking leaves the program usable. Zeroed names make repeated calls harmless.
void GLProgram::deleteShaders()
{
    if (_vertShader) glDeleteShader(_vertShader);
    if (_fragShader) glDeleteShader(_fragShader);
    _vertShader = 0;
    _fragShader = 0;
}

// The maximum length includes the terminating zero, so one buffer fits every name, while the
// length returned for each name excludes it. No active attributes means an early return.
void GLProgram::parseVertexAttribs()
{
    GLint count = 0;
    glGetProgramiv(_program, GL_ACTIVE_ATTRIBUTES, &count);
    GLint maxLength = 0;
    glGetProgramiv(_program, GL_ACTIVE_ATTRIBUTE_MAX_LENGTH, &maxLength);
    if (count < 1 || maxLength < 1) return;
    std::string name(static_cast<std::size_t>(maxLength), '\0');
    for (GLint i = 0; i < count; ++i) {
        VertexAttrib attrib;
        GLsizei length = 0;
        glGetActiveAttrib(_program, static_cast<GLuint>(i), maxLength, &length, &attrib.size,
                          &attrib.type, &name[0]);
        attrib.name.assign(name.data(), static_cast<std::size_t>(length));
        // The loop index only enumerates active attributes and need not equal the location, which
        // has to be asked for by name.
        attrib.index = static_cast<unsigned int>(glGetAttribLocation(_program, attrib.name.c_str()));
        _vertexAttribs[attrib.name] = attrib;
    }
}

void GLProgram::parseUniforms()
{
    // A program rebuilt in place may have lost uniforms of its earlier build. Their records stay,
    // because program states point at them, but without a location, so nothing is sent for them
    // to a location that now belongs to another uniform.
    for (auto& entry : _userUniforms) entry.second.location = -1;
    GLint count = 0;
    glGetProgramiv(_program, GL_ACTIVE_UNIFORMS, &count);
    GLint maxLength = 0;
    glGetProgramiv(_program, GL_ACTIVE_UNIFORM_MAX_LENGTH, &maxLength);
    if (count < 1 || maxLength < 1) return;
    std::string name(static_cast<std::size_t>(maxLength), '\0');
    for (GLint i = 0; i < count; ++i) {
        Uniform uniform;
        GLsizei length = 0;
        glGetActiveUniform(_program, static_cast<GLuint>(i), maxLength, &length, &uniform.size,
                           &uniform.type, &name[0]);
        uniform.name.assign(name.data(), static_cast<std::size_t>(length));
        // Built-in uniforms stay out of the user table; updateUniforms looks them up by their
        // fixed names instead.
        if (uniform.name.compare(0, 3, "CC_") == 0) continue;
        // Arrays are reported as "name[0]"; they are stored and found under the bare name.
        const std::size_t bracket = uniform.name.rfind('[');
        if (bracket != std::string::npos) uniform.name.erase(bracket);
        uniform.location = glGetUniformLocation(_program, uniform.name.c_str());
        // Assigning over an existing entry keeps its address, and unordered_map does not move
        // elements when it grows, so pointers from getUniform see the new location after a
        // rebuild.
        _userUniforms[uniform.name] = uniform;
    }
}

// Needs a linked program. The flags are rebuilt from zero, so a rebuilt program does not inherit
// usage from its former shaders. The three time uniforms share one flag because they are sent
// together; those that are absent have location -1 and are dropped by the setters.
void GLProgram::updateUniforms()
{
    for (int i = 0; i < kBuiltinUniformCount; ++i) {
        _builtInUniforms[i] = glGetUniformLocation(_program, gl_program::kGLProgramBuiltinUniformNames[i]);
    }
    auto present = [this](BuiltinUniform uniform) { return _builtInUniforms[uniform] != -1; };
    _flags = 0;
    if (present(kUniformPMatrix)) _flags |= kUsesP;
    if (present(kUniformMVMatrix)) _flags |= kUsesMV;
    if (present(kUniformMVPMatrix)) _flags |= kUsesMVP;
    if (present(kUniformNormalMatrix)) _flags |= kUsesNormal;
    if (present(kUniformTime) || present(kUniformSinTime) || present(kUniformCosTime)) {
        _flags |= kUsesTime;
    }
    if (present(kUniformRandom01)) _flags |= kUsesRandom;

    // glUniform calls act on the current program, so it must be made current before the sampler
    // units are set.
    use();
    for (int unit = 0; unit < 4; ++unit) {
        // Relies on the four sampler enumerators being consecutive: unit 2 reads kUniformSampler0
        // + 2, which is kUniformSampler2.
        const int location = _builtInUniforms[kUniformSampler0 + unit];
        if (location != -1) setUniformLocationWith1i(location, unit);
    }
}

void GLProgram::use()
{
    GL::useProgram(_program);
}

int GLProgram::getUniformLocation(const std::string& name) const
{
    return glGetUniformLocation(_program, name.c_str());
}

int GLProgram::getBuiltinUniformLocation(BuiltinUniform uniform) const
{
    return uniform >= 0 && uniform < kBuiltinUniformCount ? _builtInUniforms[uniform] : -1;
}

// The pointer refers to the table's own record, so it lives no longer than this program. Records
// left at -1 by a rebuild are reported as missing.
GLProgram::Uniform* GLProgram::getUniform(const std::string& name)
{
    auto found = _userUniforms.find(name);
    return found != _userUniforms.end() && found->second.location != -1 ? &found->second : nullptr;
}

GLProgram::VertexAttrib* GLProgram::getVertexAttrib(const std::string& name)
{
    auto found = _vertexAttribs.find(name);
    return found != _vertexAttribs.end() ? &found->second : nullptr;
}

void GLProgram::setUniformsForBuiltins()
{
    setUniformsForBuiltins(RenderHost::currentModelView());
}

// Does not call use, so the program must already be current. Each usage flag spares the work for
// uniforms the shaders lack, such as the matrix product or the inverse. The ambient colour has no
// flag and is not sent here.
void GLProgram::setUniformsForBuiltins(const Mat4& modelView)
{
    const Mat4 projection = RenderHost::currentProjection();
    if (usesAny(kUsesP)) {
        setUniformLocationWithMatrix4fv(_builtInUniforms[kUniformPMatrix], projection.m, 1);
    }
    if (usesAny(kUsesMV)) {
        setUniformLocationWithMatrix4fv(_builtInUniforms[kUniformMVMatrix], modelView.m, 1);
    }
    if (usesAny(kUsesMVP)) {
        const Mat4 modelViewProjection = projection * modelView;
        setUniformLocationWithMatrix4fv(_builtInUniforms[kUniformMVPMatrix],
                                        modelViewProjection.m, 1);
    }
    if (usesAny(kUsesNormal)) setNormalMatrixUniform(modelView);
    if (usesAny(kUsesTime)) setTimeUniforms();
    if (usesAny(kUsesRandom)) setRandomUniform();
}

// Normals need the inverse transpose to stay perpendicular under uneven scaling: a scale of (2, 1,
// 1) gives (0.5, 1, 1). Elements 12 to 14 hold the translation, which must not affect directions.
// The nine values skip every fourth element, turning the columns of a 4x4 matrix into those of a
// 3x3.
void GLProgram::setNormalMatrixUniform(const Mat4& modelView)
{
    Mat4 normal = modelView;
    normal.m[12] = normal.m[13] = normal.m[14] = 0.0f;
    normal.inverse();
    normal.transpose();
    const float upperLeft[9] = {
        normal.m[0], normal.m[1], normal.m[2],
        normal.m[4], normal.m[5], normal.m[6],
        normal.m[8], normal.m[9], normal.m[10],
    };
    setUniformLocationWithMatrix3fv(_builtInUniforms[kUniformNormalMatrix], upperLeft, 1);
}

void GLProgram::setTimeUniforms()
{
    // Frame time, not wall-clock time: paused frames do not advance it.
    const float t = RenderHost::currentFrameTime();
    // At t = 2 the shader receives (0.2, 2, 4, 8).
    setUniformLocationWith4f(_builtInUniforms[kUniformTime], t / 10.0f, t, t * 2.0f, t * 4.0f);
    setUniformLocationWith4f(_builtInUniforms[kUniformSinTime], t / 8.0f, t / 4.0f, t / 2.0f,
                             std::sin(t));
    setUniformLocationWith4f(_builtInUniforms[kUniformCosTime], t / 8.0f, t / 4.0f, t / 2.0f,
                             std::cos(t));
}

void GLProgram::setRandomUniform()
{
    // Where rand spans 31 bits, 1073741824 becomes 0.5. The largest value rounds up when converted
    // to float and gives exactly 1.0, so shaders should not rely on staying below 1.
    constexpr float kScale = 1.0f / 2147483648.0f;  // 2^-31
    const float r0 = static_cast<float>(std::rand()) * kScale;
    const float r1 = static_cast<float>(std::rand()) * kScale;
    const float r2 = static_cast<float>(std::rand()) * kScale;
    const float r3 = static_cast<float>(std::rand()) * kScale;
    setUniformLocationWith4f(_builtInUniforms[kUniformRandom01], r0, r1, r2, r3);
}

// Callers must send to GL whenever this returns true, because the value is already recorded as
// sent. The comparison is bytewise, so 0.0 and -0.0 count as different.
bool GLProgram::updateUniformLocation(int location, const void* data, std::size_t bytes)
{
    if (location < 0) return false;
    auto found = _uniformCache.find(location);
    if (found == _uniformCache.end()) {
        const auto* first = static_cast<const unsigned char*>(data);
        _uniformCache.emplace(location, std::vector<unsigned char>(first, first + bytes));
        return true;
    }
    std::vector<unsigned char>& cached = found->second;
    // Only the leading bytes are compared and replaced when the cached value is longer. After four
    // floats, sending one float checks 4 of the 16 bytes and keeps the other 12, just as GL keeps
    // array elements that a shorter send does not touch.
    if (cached.size() >= bytes && std::memcmp(cached.data(), data, bytes) == 0) return false;
    if (cached.size() < bytes) cached.resize(bytes);
    std::memcpy(cached.data(), data, bytes);
    return true;
}

void GLProgram::setUniformLocationWith1i(int location, int value)
{
    if (updateUniformLocation(location, &value, sizeof(value))) glUniform1i(location, value);
}

void GLProgram::setUniformLocationWith1f(int location, float value)
{
    if (updateUniformLocation(location, &value, sizeof(value))) glUniform1f(location, value);
}

void GLProgram::setUniformLocationWith2f(int location, float v1, float v2)
{
    const float values[2] = {v1, v2};
    if (updateUniformLocation(location, values, sizeof(values))) glUniform2f(location, v1, v2);
}

void GLProgram::setUniformLocationWith3f(int location, float v1, float v2, float v3)
{
    const float values[3] = {v1, v2, v3};
    if (updateUniformLocation(location, values, sizeof(values))) glUniform3f(location, v1, v2, v3);
}

void GLProgram::setUniformLocationWith4f(int location, float v1, float v2, float v3, float v4)
{
    const float values[4] = {v1, v2, v3, v4};
    if (updateUniformLocation(location, values, sizeof(values))) {
        glUniform4f(location, v1, v2, v3, v4);
    }
}

// In the array setters count is in elements, not floats. The data must hold that many, since the
// cache reads it before GL does.
void GLProgram::setUniformLocationWith1fv(int location, const float* values, unsigned int count)
{
    if (updateUniformLocation(location, values, sizeof(float) * count)) {
        glUniform1fv(location, static_cast<GLsizei>(count), values);
    }
}

// A count of 3 covers 6 floats, or 24 bytes.
void GLProgram::setUniformLocationWith2fv(int location, const float* values, unsigned int count)
{
    if (updateUniformLocation(location, values, sizeof(float) * 2 * count)) {
        glUniform2fv(location, static_cast<GLsizei>(count), values);
    }
}

void GLProgram::setUniformLocationWith3fv(int location, const float* values, unsigned int count)
{
    if (updateUniformLocation(location, values, sizeof(float) * 3 * count)) {
        glUniform3fv(location, static_cast<GLsizei>(count), values);
    }
}

void GLProgram::setUniformLocationWith4fv(int location, const float* values, unsigned int count)
{
    if (updateUniformLocation(location, values, sizeof(float) * 4 * count)) {
        glUniform4fv(location, static_cast<GLsizei>(count), values);
    }
}

// Nine tightly packed floats per matrix, in column order; OpenGL ES 2.0 accepts only GL_FALSE for
// the transpose argument.
void GLProgram::setUniformLocationWithMatrix3fv(int location, const float* values,
                                                unsigned int count)
{
    if (updateUniformLocation(location, values, sizeof(float) * 9 * count)) {
        glUniformMatrix3fv(location, static_cast<GLsizei>(count), GL_FALSE, values);
    }
}

// Sixteen floats in column order, so one matrix takes 64 bytes in the cache.
void GLProgram::setUniformLocationWithMatrix4fv(int location, const float* values,
                                                unsigned int count)
{
    if (updateUniformLocation(location, values, sizeof(float) * 16 * count)) {
        glUniformMatrix4fv(location, static_cast<GLsizei>(count), GL_FALSE, values);
    }
}

// With the names at 0, the next init or the destructor makes no delete call for the old objects.
// The usage flags are left alone, but until updateUniforms runs again every built-in location is
// -1, so the setters send nothing for them.
void GLProgram::reset()
{
    _program = 0;
    _vertShader = 0;
    _fragShader = 0;
    for (int& location : _builtInUniforms) location = -1;
    _uniformCache.clear();
}

// Both shader numbers read 0 once link has run, because it frees the shader objects. The longest
// possible text fits the buffer, and snprintf would cut it otherwise.
std::string GLProgram::getDescription() const
{
    char text[160];
    std::snprintf(text, sizeof(text),
                  "<GLProgram = %08zX | Program = %i, VertexShader = %i, FragmentShader = %i>",
                  reinterpret_cast<std::size_t>(this), static_cast<int>(_program),
                  static_cast<int>(_vertShader), static_cast<int>(_fragShader));
    return text;
}

}  // namespace engine
