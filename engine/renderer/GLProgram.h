#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/Ref.h"

namespace engine {

class Mat4;

/// One compiled and linked OpenGL ES 2.0 shader program with the locations of the engine's
/// built-in uniforms, its active attributes and user uniforms, and a cache of the last value
/// sent to every uniform location so that unchanged uniforms are never sent again.
///
/// Built once (initWithByteArrays, optional bindAttribLocation, link, updateUniforms) and then
/// only used. GL names are plain unsigned ints and locations ints (-1 = absent) so that this
/// header stays free of GL includes. GL thread only.
class GLProgram : public Ref {
public:
    /// An active user uniform as reported by the linker.
    struct Uniform {
        int location = -1;
        int size = 0;
        unsigned int type = 0;  // GL type enum (GL_FLOAT_VEC4, GL_SAMPLER_2D, ...)
        std::string name;
    };

    /// An active vertex attribute as reported by the linker.
    struct VertexAttrib {
        unsigned int index = 0;  // attribute location
        int size = 0;
        unsigned int type = 0;  // GL type enum
        std::string name;
    };

    /// Fixed attribute locations bound before every link; blend weight and index are placed by
    /// the linker and only named here.
    enum AttribLocation : unsigned int {
        kAttribPosition = 0,
        kAttribColor = 1,
        kAttribTexCoord = 2,
        kAttribTexCoord1 = 3,
        kAttribTexCoord2 = 4,
        kAttribTexCoord3 = 5,
        kAttribNormal = 6,
        kAttribBlendWeight = 7,
        kAttribBlendIndex = 8,
        kAttribCount = 9,
    };

    /// Attribute names by semantic (the AttribLocation order): "a_position" ... "a_blendIndex".
    static const char* attributeName(unsigned int semantic);

    /// The built-in uniforms every program may use, in this order.
    enum BuiltinUniform : int {
        kUniformAmbientColor,
        kUniformPMatrix,
        kUniformMVMatrix,
        kUniformMVPMatrix,
        kUniformNormalMatrix,
        kUniformTime,
        kUniformSinTime,
        kUniformCosTime,
        kUniformRandom01,
        kUniformSampler0,
        kUniformSampler1,
        kUniformSampler2,
        kUniformSampler3,
        kBuiltinUniformCount,
    };

    /// The GLSL name of a built-in uniform ("CC_PMatrix", ...); null outside the enum.
    static const char* builtinUniformName(int uniform);

    /// Compiles and links a program and looks up its uniforms; autoreleased, or null (logged)
    /// when a shader does not compile or the program does not link.
    static GLProgram* createWithByteArrays(const char* vertexSource, const char* fragmentSource,
                                           const std::string& defines = std::string());

    GLProgram();
    ~GLProgram() override;

    /// Creates the program object and compiles and attaches both shaders; false (with the
    /// compiler's log) when a shader does not compile. `defines` is "A;B=2" style, ';'-separated.
    bool initWithByteArrays(const char* vertexSource, const char* fragmentSource,
                            const std::string& defines);
    bool initWithByteArrays(const char* vertexSource, const char* fragmentSource);

    /// Binds an attribute name to a location; takes effect at the next link.
    void bindAttribLocation(const std::string& name, unsigned int index);

    /// Binds the fixed attribute locations, links, reads the active attributes and uniforms and
    /// frees the shader objects; false (with the linker's log) when linking fails.
    bool link();

    /// Looks up the built-in uniform locations, makes the program current and points the
    /// samplers CC_Texture0..3 at texture units 0..3.
    void updateUniforms();

    /// Makes the program current (through the state cache).
    void use();

    /// Location of a uniform by name straight from GL; -1 when absent.
    int getUniformLocation(const std::string& name) const;

    /// Location of a built-in uniform; -1 when the program does not use it.
    int getBuiltinUniformLocation(BuiltinUniform uniform) const;

    /// A user uniform (not CC_*) by name; array uniforms by their bare name. Null when absent,
    /// also for a uniform the last link no longer has.
    Uniform* getUniform(const std::string& name);

    /// An active attribute by name; null when absent.
    VertexAttrib* getVertexAttrib(const std::string& name);

    /// All active attributes and user uniforms, keyed by name; a uniform an earlier link of this
    /// object had and the last one has not stays with location -1.
    const std::unordered_map<std::string, VertexAttrib>& getVertexAttribs() const { return _vertexAttribs; }
    const std::unordered_map<std::string, Uniform>& getUniforms() const { return _userUniforms; }

    /// Sends the built-in uniforms with the director's current model-view matrix.
    void setUniformsForBuiltins();

    /// Sends the built-in uniforms the program uses (matrices, time, random) for `modelView`.
    void setUniformsForBuiltins(const Mat4& modelView);

    // Cached uniform setters: each sends only when the value differs from the last one sent to
    // the location; a location of -1 sends nothing.
    void setUniformLocationWith1i(int location, int value);
    void setUniformLocationWith1f(int location, float value);
    void setUniformLocationWith2f(int location, float v1, float v2);
    void setUniformLocationWith3f(int location, float v1, float v2, float v3);
    void setUniformLocationWith4f(int location, float v1, float v2, float v3, float v4);
    void setUniformLocationWith1fv(int location, const float* values, unsigned int count);
    void setUniformLocationWith2fv(int location, const float* values, unsigned int count);
    void setUniformLocationWith3fv(int location, const float* values, unsigned int count);
    void setUniformLocationWith4fv(int location, const float* values, unsigned int count);
    void setUniformLocationWithMatrix3fv(int location, const float* values, unsigned int count);
    void setUniformLocationWithMatrix4fv(int location, const float* values, unsigned int count);

    /// Forgets the GL names, the built-in locations and the uniform cache (the GL objects are
    /// not deleted); the attribute and uniform tables stay. Used before rebuilding in place.
    void reset();

    /// The GL program name; 0 before init and after reset.
    unsigned int getProgram() const { return _program; }

    /// "<GLProgram = ADDRESS | Program = n, VertexShader = n, FragmentShader = n>".
    std::string getDescription() const;

private:
    enum UsageFlag : std::uint32_t {
        kUsesTime = 1u << 0,
        kUsesNormal = 1u << 1,
        kUsesMVP = 1u << 2,
        kUsesMV = 1u << 3,
        kUsesP = 1u << 4,
        kUsesRandom = 1u << 5,
    };

    bool compileShader(unsigned int* shader, unsigned int type, const char* source,
                       const std::string& convertedDefines);
    void bindPredefinedVertexAttribs();
    bool linkSucceeded() const;
    void parseVertexAttribs();
    void parseUniforms();
    void deleteShaders();
    void setTimeUniforms();
    void setRandomUniform();
    void setNormalMatrixUniform(const Mat4& modelView);
    bool usesAny(std::uint32_t flags) const { return (_flags & flags) != 0; }

    /// The uniform cache: true when `bytes` differ from what was last sent to `location` (and
    /// records them), false when they are equal or the location is -1.
    bool updateUniformLocation(int location, const void* data, std::size_t bytes);

    unsigned int _program = 0;
    unsigned int _vertShader = 0;
    unsigned int _fragShader = 0;
    int _builtInUniforms[kBuiltinUniformCount];
    std::uint32_t _flags = 0;
    std::unordered_map<std::string, Uniform> _userUniforms;
    std::unordered_map<std::string, VertexAttrib> _vertexAttribs;
    std::unordered_map<int, std::vector<unsigned char>> _uniformCache;
};

}  // namespace engine
