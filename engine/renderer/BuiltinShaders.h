#pragma once

#include <string>

// The engine's built-in shader programs: their keys and GLSL ES 1.00 sources. The engine's
// uniform header and precision line are prepended by GLProgram when a shader is compiled.
namespace engine {

// Keys under which GLProgramCache stores the built-in programs.
inline constexpr const char* kShaderPositionTextureColor = "ShaderPositionTextureColor";
inline constexpr const char* kShaderPositionTextureColorNoMVP = "ShaderPositionTextureColor_noMVP";
inline constexpr const char* kShaderPositionTextureColorAlphaTest = "ShaderPositionTextureColorAlphaTest";
inline constexpr const char* kShaderPositionTextureColorAlphaTestNoMV = "ShaderPositionTextureColorAlphaTest_NoMV";
inline constexpr const char* kShaderPositionColor = "ShaderPositionColor";
inline constexpr const char* kShaderPositionColorTexAsPointsize = "ShaderPositionColorTexAsPointsize";
inline constexpr const char* kShaderPositionColorNoMVP = "ShaderPositionColor_noMVP";
inline constexpr const char* kShaderPositionTexture = "ShaderPositionTexture";
inline constexpr const char* kShaderPositionTextureUColor = "ShaderPositionTexture_uColor";
inline constexpr const char* kShaderPositionTextureA8Color = "ShaderPositionTextureA8Color";
inline constexpr const char* kShaderPositionUColor = "ShaderPosition_uColor";
inline constexpr const char* kShaderPositionLengthTextureColor = "ShaderPositionLengthTextureColor";
inline constexpr const char* kShaderLabelDFNormal = "ShaderLabelDFNormal";
inline constexpr const char* kShaderLabelDFGlow = "ShaderLabelDFGlow";
inline constexpr const char* kShaderUIGrayScale = "ShaderUIGrayScale";
inline constexpr const char* kShaderLabelNormal = "ShaderLabelNormal";
inline constexpr const char* kShaderLabelOutline = "ShaderLabelOutline";
inline constexpr const char* kShader3DPosition = "Shader3DPosition";
inline constexpr const char* kShader3DPositionTexture = "Shader3DPositionTexture";
inline constexpr const char* kShader3DSkinPositionTexture = "Shader3DSkinPositionTexture";
inline constexpr const char* kShader3DPositionNormal = "Shader3DPositionNormal";
inline constexpr const char* kShader3DPositionNormalTexture = "Shader3DPositionNormalTexture";
inline constexpr const char* kShader3DSkinPositionNormalTexture = "Shader3DSkinPositionNormalTexture";
inline constexpr const char* kShader3DParticleTexture = "Shader3DParticleTexture";
inline constexpr const char* kShader3DParticleColor = "Shader3DParticleColor";
inline constexpr const char* kShader3DSkybox = "Shader3DSkybox";
inline constexpr const char* kShader3DTerrain = "Shader3DTerrain";
inline constexpr const char* kShaderCameraClear = "ShaderCameraClear";

/// Number of built-in programs; their types are 0 to kBuiltinShaderCount - 1.
constexpr int kBuiltinShaderCount = 28;

/// One built-in program: its key and sources, and how the cache must build it.
struct BuiltinShader {
    const char* key;
    std::string vertexSource;
    std::string fragmentSource;
    bool needsLightDefines;       // the light-count defines go in front of both sources
    const char* extraAttribute;   // an additional name bound to location 0, or null
};

/// The built-in program of `type` (0-27); null outside that range.
const BuiltinShader* builtinShader(int type);

/// The renderer's own program for a batch of vertices that are all opaque white, drawn with
/// ShaderPositionTextureColor_noMVP: it draws the same pixels (a white vertex colour multiplies
/// every texel by one) without passing the colour to each fragment. Not one of the cache's
/// programs: the renderer builds it when it first needs it.
const BuiltinShader& untintedBatchShader();

}  // namespace engine
