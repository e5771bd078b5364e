/*
 * Assembles the GLSL source of the built-in programs from shared pieces of text and hands them out
 * by type number. `builtinShader` builds the table on its first call and then returns pointers
 * into it; `untintedBatchShader` keeps one more program outside the numbering. The sources use
 * CC_MVPMatrix, CC_PMatrix, CC_MVMatrix, CC_NormalMatrix and CC_Texture0 without declaring them,
 * and the lit and skinned ones also need their count macros, so all of these must be put in front
 * before compiling. Within a pair, the varyings read by the fragment shader must be declared under
 * the same names in the vertex shader.
 */
#include "renderer/BuiltinShaders.h"

#include <vector>

namespace engine {

namespace {
namespace builtin_shaders {

// ---- Vertex shaders ---------------------------------------------------------------------

// Textured and coloured 2D vertices; `matrix` is CC_MVPMatrix, or CC_PMatrix for vertices
// already in world space (as the renderer batches them).
std::string texturedColouredVertex(const char* matrix)
{
    // The raw string is cut in two so that the name lands in the position line: "CC_PMatrix" gives
    // `gl_Position = CC_PMatrix * a_position;`. It is pasted as plain text, so a wrong name shows
    // up only when the shader is compiled. Giving CC_MVPMatrix to vertices already in world space
    // would apply the model-view twice.
    return std::string(R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
void main()
{
    gl_Position = )") + matrix + R"( * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";
}

// Linked with kFragmentColor through v_fragmentColor; renaming that varying in only one of the two
// stops the program from linking.
constexpr const char* kVertexPositionColor = R"(
attribute vec4 a_position;
attribute vec4 a_color;
varying lowp vec4 v_fragmentColor;
void main()
{
    gl_Position = CC_MVPMatrix * a_position;
    v_fragmentColor = a_color;
}
)";

// Points whose size travels in the first texture coordinate.
constexpr const char* kVertexPositionColorPointSize = R"(
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
varying lowp vec4 v_fragmentColor;
void main()
{
    gl_Position = CC_MVPMatrix * a_position;
    gl_PointSize = a_texCoord.x;
    v_fragmentColor = a_color;
}
)";

// Textured 2D vertices without a colour; `matrix` as for texturedColouredVertex.
std::string texturedVertex(const char* matrix)
{
    // Writes no v_fragmentColor, so it can be paired only with fragment shaders that read
    // v_texCoord alone, such as kFragmentTexture and kFragmentTextureUniformColor.
    return std::string(R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
varying mediump vec2 v_texCoord;
void main()
{
    gl_Position = )") + matrix + R"( * a_position;
    v_texCoord = a_texCoord;
}
)";
}

// One colour for the whole draw, sent through the varying so that kFragmentColor can be reused
// unchanged. GL sets uniforms to 0 at link time, so u_color must be set before anything shows, and
// u_pointSize before points are drawn.
constexpr const char* kVertexPositionUniformColor = R"(
attribute vec4 a_position;
uniform vec4 u_color;
uniform float u_pointSize;
varying lowp vec4 v_fragmentColor;
void main()
{
    gl_Position = CC_MVPMatrix * a_position;
    gl_PointSize = u_pointSize;
    v_fragmentColor = u_color;
}
)";

// Premultiplies the colour and passes the texture coordinate for the disc test.
constexpr const char* kVertexPositionLengthTextureColor = R"(
attribute mediump vec4 a_position;
attribute mediump vec2 a_texcoord;
attribute mediump vec4 a_color;
varying mediump vec4 v_color;
varying mediump vec2 v_texcoord;
void main()
{
    v_color = vec4(a_color.rgb * a_color.a, a_color.a);
    v_texcoord = a_texcoord;
    gl_Position = CC_MVPMatrix * a_position;
}
)";

// Flips the texture's vertical axis: (0.25, 0.2) becomes (0.25, 0.8). The fragment shaders that
// read TextureCoordOut rely on this and must not flip again.
constexpr const char* kVertex3DPositionTexture = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
varying vec2 TextureCoordOut;
void main()
{
    gl_Position = CC_MVPMatrix * a_position;
    TextureCoordOut = vec2(a_texCoord.x, 1.0 - a_texCoord.y);
}
)";

// Blends up to four joints' matrices (three rows each) by the vertex's weights; a weight is
// used only while it and every weight before it (after the first) are positive.
// SKINNING_JOINT_COUNT is defined by the program cache from the GPU's uniform room.
constexpr const char* kVertexSkinning = R"(
attribute vec4 a_blendWeight;
attribute vec4 a_blendIndex;
uniform vec4 u_matrixPalette[SKINNING_JOINT_COUNT * 3];

void addJoint(float weight, float jointIndex, inout vec4 row0, inout vec4 row1, inout vec4 row2)
{
    int first = int(jointIndex) * 3;
    row0 += u_matrixPalette[first] * weight;
    row1 += u_matrixPalette[first + 1] * weight;
    row2 += u_matrixPalette[first + 2] * weight;
}

void blendedJointRows(out vec4 row0, out vec4 row1, out vec4 row2)
{
    row0 = vec4(0.0);
    row1 = vec4(0.0);
    row2 = vec4(0.0);
    addJoint(a_blendWeight.x, a_blendIndex.x, row0, row1, row2);
    if (a_blendWeight.y > 0.0) {
        addJoint(a_blendWeight.y, a_blendIndex.y, row0, row1, row2);
        if (a_blendWeight.z > 0.0) {
            addJoint(a_blendWeight.z, a_blendIndex.z, row0, row1, row2);
            if (a_blendWeight.w > 0.0) {
                addJoint(a_blendWeight.w, a_blendIndex.w, row0, row1, row2);
            }
        }
    }
}

vec4 skinnedPosition(vec3 position, vec4 row0, vec4 row1, vec4 row2)
{
    vec4 p = vec4(position, 1.0);
    return vec4(dot(p, row0), dot(p, row1), dot(p, row2), 1.0);
}
)";

// Needs kVertexSkinning in front of it, since GLSL functions must be declared before they are
// called. Joint 2 reads palette entries 6, 7 and 8. Two unrotated joints that shift x by 4 and 8,
// weighted 0.75 and 0.25, blend to a shift of 5, so a vertex at x = 1 lands at 6 before
// CC_MVPMatrix is applied. Weights are not rescaled, so they should add up to 1.
constexpr const char* kVertex3DSkinMain = R"(
attribute vec3 a_position;
attribute vec2 a_texCoord;
varying vec2 TextureCoordOut;
void main()
{
    vec4 row0;
    vec4 row1;
    vec4 row2;
    blendedJointRows(row0, row1, row2);
    gl_Position = CC_MVPMatrix * skinnedPosition(a_position, row0, row1, row2);
    TextureCoordOut = vec2(a_texCoord.x, 1.0 - a_texCoord.y);
}
)";

// Declarations shared by the lit vertex shaders; the light counts come from defines.
constexpr const char* kVertexLightingDeclarations = R"(
#if (MAX_POINT_LIGHT_NUM > 0)
uniform vec3 u_PointLightSourcePosition[MAX_POINT_LIGHT_NUM];
varying vec3 v_vertexToPointLightDirection[MAX_POINT_LIGHT_NUM];
#endif
#if (MAX_SPOT_LIGHT_NUM > 0)
uniform vec3 u_SpotLightSourcePosition[MAX_SPOT_LIGHT_NUM];
varying vec3 v_vertexToSpotLightDirection[MAX_SPOT_LIGHT_NUM];
#endif
#if ((MAX_DIRECTIONAL_LIGHT_NUM > 0) || (MAX_POINT_LIGHT_NUM > 0) || (MAX_SPOT_LIGHT_NUM > 0))
#define HAS_LIGHTS 1
varying vec3 v_normal;
#endif
attribute vec2 a_texCoord;
varying vec2 TextureCoordOut;

// Light directions from the eye-space position; the normal into eye space.
void passLighting(vec4 eyePosition, vec3 normal)
{
#if (MAX_POINT_LIGHT_NUM > 0)
    for (int i = 0; i < MAX_POINT_LIGHT_NUM; ++i) {
        v_vertexToPointLightDirection[i] = u_PointLightSourcePosition[i] - eyePosition.xyz;
    }
#endif
#if (MAX_SPOT_LIGHT_NUM > 0)
    for (int i = 0; i < MAX_SPOT_LIGHT_NUM; ++i) {
        v_vertexToSpotLightDirection[i] = u_SpotLightSourcePosition[i] - eyePosition.xyz;
    }
#endif
#ifdef HAS_LIGHTS
    v_normal = CC_NormalMatrix * normal;
#endif
    TextureCoordOut = vec2(a_texCoord.x, 1.0 - a_texCoord.y);
    gl_Position = CC_PMatrix * eyePosition;
}
)";

// Only the model-view is applied here, because passLighting subtracts the eye-space position from
// the light positions and then projects it itself. Passing a position multiplied by CC_MVPMatrix
// would project twice and bend the light directions. The light positions must therefore be given
// in eye space too.
constexpr const char* kVertex3DLitMain = R"(
attribute vec4 a_position;
attribute vec3 a_normal;
void main()
{
    passLighting(CC_MVMatrix * a_position, a_normal);
}
)";

// Goes after both the skinning and the lighting declarations. The normal gets w = 0 so that the
// joints turn it without moving it: a joint that shifts x by 5 takes a position of 1 to 6 but
// leaves a normal's x at 1. Without lights passLighting ignores the normal, so the work is
// skipped. Its length may change in the blend; litColor normalises it per fragment.
constexpr const char* kVertex3DSkinLitMain = R"(
attribute vec3 a_position;
attribute vec3 a_normal;
void main()
{
    vec4 row0;
    vec4 row1;
    vec4 row2;
    blendedJointRows(row0, row1, row2);
    vec4 position = skinnedPosition(a_position, row0, row1, row2);
    vec3 normal = a_normal;
#ifdef HAS_LIGHTS
    vec4 n = vec4(a_normal, 0.0);
    normal = vec3(dot(n, row0), dot(n, row1), dot(n, row2));
#endif
    passLighting(CC_MVMatrix * position, normal);
}
)";

// Applies no model-view, so the vertices must arrive already transformed into the space CC_PMatrix
// takes. Both particle fragment shaders use it; the colour-only one leaves TextureCoordOut unread,
// which GLSL allows.
constexpr const char* kVertex3DParticle = R"(
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
varying vec2 TextureCoordOut;
varying vec4 ColorOut;
void main()
{
    ColorOut = a_color;
    TextureCoordOut = vec2(a_texCoord.x, 1.0 - a_texCoord.y);
    gl_Position = CC_PMatrix * a_position;
}
)";

// A full-screen quad on the far plane; the camera rotation gives the cube-map direction.
constexpr const char* kVertex3DSkybox = R"(
uniform mat4 u_cameraRot;
attribute vec3 a_position;
varying vec3 v_reflect;
void main()
{
    vec4 reflect = u_cameraRot * vec4(a_position, 1.0);
    v_reflect = reflect.xyz;
    gl_Position = vec4(a_position.x, a_position.y, 1.0, 1.0);
}
)";

// The normal is passed on without CC_NormalMatrix, so kFragment3DTerrain compares it with
// u_lightDir in the terrain's own space, and the light direction must be given in that space. The
// texture coordinate is not flipped here, unlike in the other textured 3D vertex shaders.
constexpr const char* kVertex3DTerrain = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec3 a_normal;
varying vec2 v_texCoord;
varying vec3 v_normal;
void main()
{
    gl_Position = CC_MVPMatrix * a_position;
    v_texCoord = a_texCoord;
    v_normal = a_normal;
}
)";

// Clip-space quad drawn at a chosen depth to clear a camera's background.
constexpr const char* kVertexCameraClear = R"(
uniform float depth;
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec3 a_color;
varying vec2 v_texCoord;
varying vec3 v_color;
void main()
{
    gl_Position = vec4(a_position.xy, depth, 1.0);
    v_texCoord = a_texCoord;
    v_color = a_color;
}
)";

// ---- Fragment shaders -------------------------------------------------------------------

// The inputs of the 2D fragment shaders that read a texture at v_texCoord and a vertex colour;
// put in front of the sources below that use them.
constexpr const char* kFragment2DInputs = R"(
precision lowp float;
varying vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
)";

// Reads the interpolated colour and no texture. It also serves the textured-and-coloured vertex
// shader in kShaderPositionColorNoMVP, whose v_texCoord simply goes unread.
constexpr const char* kFragmentColor = R"(
precision lowp float;
varying vec4 v_fragmentColor;
void main()
{
    gl_FragColor = v_fragmentColor;
}
)";

// Outputs the texel as it is, so vertex colour and opacity have no effect. The coordinate is
// mediump although the default is lowp: lowp guarantees only about -2 to 2 in steps of 1/256, too
// coarse to address a large texture.
constexpr const char* kFragmentTexture = R"(
precision lowp float;
varying mediump vec2 v_texCoord;
void main()
{
    gl_FragColor = texture2D(CC_Texture0, v_texCoord);
}
)";

// Declares nothing itself and compiles only behind kFragment2DInputs. The product is taken per
// channel: a texel red of 0.8 under a vertex red of 0.5 gives 0.4. Vertex alpha scales only the
// alpha, so fading under premultiplied blending needs vertex colours that are premultiplied
// already.
constexpr const char* kFragmentTextureColor = R"(
void main()
{
    gl_FragColor = v_fragmentColor * texture2D(CC_Texture0, v_texCoord);
}
)";

// The tint is one uniform for the whole draw instead of a vertex colour. It is 0 after linking, so
// the output is transparent black until u_color is set.
constexpr const char* kFragmentTextureUniformColor = R"(
precision lowp float;
uniform vec4 u_color;
varying mediump vec2 v_texCoord;
void main()
{
    gl_FragColor = texture2D(CC_Texture0, v_texCoord) * u_color;
}
)";

// Alpha-only textures: the texture gives coverage, the vertex colour the colour.
constexpr const char* kFragmentA8 = R"(
void main()
{
    gl_FragColor = vec4(v_fragmentColor.rgb,
                        v_fragmentColor.a * texture2D(CC_Texture0, v_texCoord).a);
}
)";

// The test includes equality: with a threshold of 0.5, a texel alpha of 0.5 is dropped. It looks
// at the texel before tinting, so fading through the vertex colour removes no pixels. A discarded
// fragment also leaves depth and stencil untouched, which one merely blended at alpha 0 would not.
constexpr const char* kFragmentAlphaTest = R"(
uniform float CC_alpha_value;
void main()
{
    vec4 texColor = texture2D(CC_Texture0, v_texCoord);
    if (texColor.a <= CC_alpha_value)
        discard;
    gl_FragColor = texColor * v_fragmentColor;
}
)";

// A filled disc of radius 1 in texture coordinates.
constexpr const char* kFragmentDisc = R"(
varying mediump vec4 v_color;
varying mediump vec2 v_texcoord;
void main()
{
    gl_FragColor = v_color * step(0.0, 1.0 - length(v_texcoord));
}
)";

// The weights add up to 1, so white stays white, while pure green becomes a grey of 0.7152. Alpha
// comes from the texel alone, and the vertex colour has no part in the result.
constexpr const char* kFragmentGrayScale = R"(
precision mediump float;
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
void main()
{
    vec4 c = texture2D(CC_Texture0, v_texCoord);
    float gray = dot(c.rgb, vec3(0.2126, 0.7152, 0.0722));
    gl_FragColor = vec4(gray, gray, gray, c.a);
}
)";

// Distance-field text: the texture's alpha is the distance to the glyph's edge.
constexpr const char* kFragmentDistanceField = R"(
uniform vec4 u_textColor;
void main()
{
    float dist = texture2D(CC_Texture0, v_texCoord).a;
    float width = 0.04;
    float alpha = smoothstep(0.5 - width, 0.5 + width, dist) * u_textColor.a;
    gl_FragColor = v_fragmentColor * vec4(u_textColor.rgb, alpha);
}
)";

// Two ramps over the same distance: `alpha` is the glyph's edge, around 0.5, and `mu` the wider
// glow, which starts at distance 0.25 because it works on the square root. At 0.36 the root is
// 0.6, so mu is about 0.10 while alpha is 0: a faint pixel in the effect colour. Taking the larger
// of the two keeps the glow from thinning the glyph.
constexpr const char* kFragmentDistanceFieldGlow = R"(
uniform vec4 u_effectColor;
uniform vec4 u_textColor;
void main()
{
    float dist = texture2D(CC_Texture0, v_texCoord).a;
    float alpha = smoothstep(0.46, 0.54, dist);
    float mu = smoothstep(0.5, 1.0, sqrt(dist));
    vec4 color = u_effectColor * (1.0 - alpha) + u_textColor * alpha;
    gl_FragColor = v_fragmentColor * vec4(color.rgb, max(alpha, mu) * color.a);
}
)";

constexpr const char* kFragmentLabel = R"(
uniform vec4 u_textColor;
void main()
{
    gl_FragColor = v_fragmentColor *
        vec4(u_textColor.rgb, u_textColor.a * texture2D(CC_Texture0, v_texCoord).a);
}
)";

// Outlined text: alpha holds the glyph, red the outline around it.
constexpr const char* kFragmentLabelOutline = R"(
uniform vec4 u_effectColor;
uniform vec4 u_textColor;
void main()
{
    vec4 texel = texture2D(CC_Texture0, v_texCoord);
    float fontAlpha = texel.a;
    float outlineAlpha = texel.r;
    if (fontAlpha + outlineAlpha > 0.0) {
        vec4 color = u_textColor * fontAlpha + u_effectColor * (1.0 - fontAlpha);
        gl_FragColor = v_fragmentColor * vec4(color.rgb, max(fontAlpha, outlineAlpha) * color.a);
    } else {
        discard;
    }
}
)";

// Paired with kVertex3DPositionTexture, whose TextureCoordOut goes unread here, so the mesh is
// drawn in one flat colour.
constexpr const char* kFragmentUniformColor = R"(
uniform vec4 u_color;
void main()
{
    gl_FragColor = u_color;
}
)";

// Serves both the rigid and the skinned mesh, since both vertex shaders write TextureCoordOut
// already flipped.
constexpr const char* kFragment3DTexture = R"(
uniform vec4 u_color;
varying vec2 TextureCoordOut;
void main()
{
    gl_FragColor = texture2D(CC_Texture0, TextureCoordOut) * u_color;
}
)";

// Ambient, directional, point and spot lighting; each light kind's uniforms exist only when
// its count is above zero. Spot and directional directions are scaled before normalising.
constexpr const char* kFragmentLighting = R"(
#if (MAX_DIRECTIONAL_LIGHT_NUM > 0)
uniform vec3 u_DirLightSourceColor[MAX_DIRECTIONAL_LIGHT_NUM];
uniform vec3 u_DirLightSourceDirection[MAX_DIRECTIONAL_LIGHT_NUM];
#endif
#if (MAX_POINT_LIGHT_NUM > 0)
uniform vec3 u_PointLightSourceColor[MAX_POINT_LIGHT_NUM];
uniform float u_PointLightSourceRangeInverse[MAX_POINT_LIGHT_NUM];
varying vec3 v_vertexToPointLightDirection[MAX_POINT_LIGHT_NUM];
#endif
#if (MAX_SPOT_LIGHT_NUM > 0)
uniform vec3 u_SpotLightSourceColor[MAX_SPOT_LIGHT_NUM];
uniform vec3 u_SpotLightSourceDirection[MAX_SPOT_LIGHT_NUM];
uniform float u_SpotLightSourceInnerAngleCos[MAX_SPOT_LIGHT_NUM];
uniform float u_SpotLightSourceOuterAngleCos[MAX_SPOT_LIGHT_NUM];
uniform float u_SpotLightSourceRangeInverse[MAX_SPOT_LIGHT_NUM];
varying vec3 v_vertexToSpotLightDirection[MAX_SPOT_LIGHT_NUM];
#endif
#if ((MAX_DIRECTIONAL_LIGHT_NUM > 0) || (MAX_POINT_LIGHT_NUM > 0) || (MAX_SPOT_LIGHT_NUM > 0))
#define HAS_LIGHTS 1
varying vec3 v_normal;
#endif
uniform vec3 u_AmbientLightSourceColor;
uniform vec4 u_color;
varying vec2 TextureCoordOut;

vec3 computeLighting(vec3 normal, vec3 lightDirection, vec3 lightColor, float attenuation)
{
    return lightColor * max(dot(normal, lightDirection), 0.0) * attenuation;
}

// The lit colour: u_color times the sum of the lights, or u_color alone without lights.
vec4 litColor()
{
#ifdef HAS_LIGHTS
    vec3 normal = normalize(v_normal);
    vec4 combined = vec4(u_AmbientLightSourceColor, 1.0);
#if (MAX_DIRECTIONAL_LIGHT_NUM > 0)
    for (int i = 0; i < MAX_DIRECTIONAL_LIGHT_NUM; ++i) {
        vec3 direction = normalize(u_DirLightSourceDirection[i] * 2.0);
        combined.xyz += computeLighting(normal, -direction, u_DirLightSourceColor[i], 1.0);
    }
#endif
#if (MAX_POINT_LIGHT_NUM > 0)
    for (int i = 0; i < MAX_POINT_LIGHT_NUM; ++i) {
        vec3 toLight = v_vertexToPointLightDirection[i];
        vec3 scaled = toLight * u_PointLightSourceRangeInverse[i];
        float attenuation = clamp(1.0 - dot(scaled, scaled), 0.0, 1.0);
        combined.xyz += computeLighting(normal, normalize(toLight), u_PointLightSourceColor[i],
                                        attenuation);
    }
#endif
#if (MAX_SPOT_LIGHT_NUM > 0)
    for (int i = 0; i < MAX_SPOT_LIGHT_NUM; ++i) {
        vec3 toLight = v_vertexToSpotLightDirection[i];
        vec3 scaled = toLight * u_SpotLightSourceRangeInverse[i];
        float attenuation = clamp(1.0 - dot(scaled, scaled), 0.0, 1.0);
        vec3 toLightDirection = normalize(toLight);
        vec3 spotDirection = normalize(u_SpotLightSourceDirection[i] * 2.0);
        float angleCos = dot(spotDirection, -toLightDirection);
        attenuation *= smoothstep(u_SpotLightSourceOuterAngleCos[i],
                                  u_SpotLightSourceInnerAngleCos[i], angleCos);
        attenuation = clamp(attenuation, 0.0, 1.0);
        combined.xyz += computeLighting(normal, toLightDirection, u_SpotLightSourceColor[i],
                                        attenuation);
    }
#endif
    return u_color * combined;
#else
    return u_color;
#endif
}
)";

constexpr const char* kFragment3DLitMain = R"(
void main()
{
    gl_FragColor = litColor();
}
)";

// The texel multiplies the finished light sum, so texture alpha and u_color alpha combine: 0.5 and
// 0.5 give 0.25.
constexpr const char* kFragment3DLitTextureMain = R"(
void main()
{
    gl_FragColor = texture2D(CC_Texture0, TextureCoordOut) * litColor();
}
)";

// Three factors: texel, per-particle colour and u_color for the whole system. A zero in any one of
// them blanks that channel.
constexpr const char* kFragment3DParticleTexture = R"(
uniform vec4 u_color;
varying vec2 TextureCoordOut;
varying vec4 ColorOut;
void main()
{
    gl_FragColor = texture2D(CC_Texture0, TextureCoordOut) * ColorOut * u_color;
}
)";

// The untextured counterpart, with the same vertex shader and the same tinting.
constexpr const char* kFragment3DParticleColor = R"(
uniform vec4 u_color;
varying vec4 ColorOut;
void main()
{
    gl_FragColor = ColorOut * u_color;
}
)";

// The direction needs no normalising, since a cube-map lookup ignores its length. kVertex3DSkybox
// puts the quad at depth 1, so against a depth buffer cleared to 1 it passes GL_LEQUAL but fails
// GL's default GL_LESS.
constexpr const char* kFragment3DSkybox = R"(
uniform samplerCube u_Env;
uniform vec4 u_color;
varying vec3 v_reflect;
void main()
{
    gl_FragColor = textureCube(u_Env, v_reflect) * u_color;
}
)";

// Up to four detail textures mixed by an alpha map's channels, lit by one direction and an
// optional light map.
constexpr const char* kFragment3DTerrain = R"(
precision mediump float;
uniform vec3 u_color;
uniform lowp int u_has_alpha;
uniform lowp int u_has_light_map;
uniform sampler2D u_alphaMap;
uniform sampler2D u_texture0;
uniform sampler2D u_texture1;
uniform sampler2D u_texture2;
uniform sampler2D u_texture3;
uniform sampler2D u_lightMap;
uniform float u_detailSize[4];
uniform vec3 u_lightDir;
varying vec2 v_texCoord;
varying vec3 v_normal;
void main()
{
    vec4 lightColor = vec4(1.0);
    if (u_has_light_map > 0)
        lightColor = texture2D(u_lightMap, v_texCoord);
    float lightFactor = dot(-u_lightDir, v_normal);
    if (u_has_alpha <= 0) {
        gl_FragColor = texture2D(u_texture0, v_texCoord) * lightColor * lightFactor;
    } else {
        vec4 blend = texture2D(u_alphaMap, v_texCoord);
        vec4 color = texture2D(u_texture0, v_texCoord * u_detailSize[0]) * blend.r
                   + texture2D(u_texture1, v_texCoord * u_detailSize[1]) * blend.g
                   + texture2D(u_texture2, v_texCoord * u_detailSize[2]) * blend.b
                   + texture2D(u_texture3, v_texCoord * u_detailSize[3]) * (1.0 - blend.a);
        gl_FragColor = vec4(color.rgb * lightColor.rgb * lightFactor, 1.0);
    }
}
)";

// Colour comes out opaque, while the depth is set by the vertex shader: its `depth` is a
// clip-space z with w = 1, so under GL's default depth range 1 is stored as 1.0 and 0 as 0.5.
constexpr const char* kFragmentCameraClear = R"(
varying vec3 v_color;
void main()
{
    gl_FragColor = vec4(v_color, 1.0);
}
)";

// Pairs each type with its vertex and fragment source. The fourth field is true for exactly the
// three rows whose sources test the light-count macros, so a new lit row must set it as well.
std::vector<BuiltinShader> makeBuiltinShaderTable()
{
    // Three texts from two templates, built once and copied into the rows that share them.
    const std::string texturedMVP = texturedColouredVertex("CC_MVPMatrix");
    const std::string texturedNoMV = texturedColouredVertex("CC_PMatrix");
    const std::string textureOnlyMVP = texturedVertex("CC_MVPMatrix");
    // The shared prefixes are std::string because two `const char*` values cannot be joined with
    // `+`.
    const std::string inputs2D = kFragment2DInputs;
    const std::string skin = kVertexSkinning;
    // The lighting prefixes of both stages work out HAS_LIGHTS from the same condition. Change
    // them together: if only the fragment stage had it, v_normal would have no source and the
    // program would not link.
    const std::string litVertex = kVertexLightingDeclarations;
    const std::string litFragment = kFragmentLighting;
    // Indexed by type; the order is part of the cache's contract.
    return {
        {kShaderPositionTextureColor, texturedMVP, inputs2D + kFragmentTextureColor, false, nullptr},
        {kShaderPositionTextureColorNoMVP, texturedNoMV, inputs2D + kFragmentTextureColor, false, nullptr},
        {kShaderPositionTextureColorAlphaTest, texturedMVP, inputs2D + kFragmentAlphaTest, false, nullptr},
        {kShaderPositionTextureColorAlphaTestNoMV, texturedNoMV, inputs2D + kFragmentAlphaTest, false, nullptr},
        {kShaderPositionColor, kVertexPositionColor, kFragmentColor, false, nullptr},
        {kShaderPositionColorTexAsPointsize, kVertexPositionColorPointSize, kFragmentColor, false, nullptr},
        {kShaderPositionColorNoMVP, texturedNoMV, kFragmentColor, false, nullptr},
        {kShaderPositionTexture, textureOnlyMVP, kFragmentTexture, false, nullptr},
        {kShaderPositionTextureUColor, textureOnlyMVP, kFragmentTextureUniformColor, false, nullptr},
        {kShaderPositionTextureA8Color, texturedMVP, inputs2D + kFragmentA8, false, nullptr},
        {kShaderPositionUColor, kVertexPositionUniformColor, kFragmentColor, false, "aVertex"},
        {kShaderPositionLengthTextureColor, kVertexPositionLengthTextureColor, kFragmentDisc, false, nullptr},
        {kShaderLabelDFNormal, texturedMVP, inputs2D + kFragmentDistanceField, false, nullptr},
        {kShaderLabelDFGlow, texturedMVP, inputs2D + kFragmentDistanceFieldGlow, false, nullptr},
        {kShaderUIGrayScale, texturedNoMV, kFragmentGrayScale, false, nullptr},
        {kShaderLabelNormal, texturedMVP, inputs2D + kFragmentLabel, false, nullptr},
        {kShaderLabelOutline, texturedMVP, inputs2D + kFragmentLabelOutline, false, nullptr},
        {kShader3DPosition, kVertex3DPositionTexture, kFragmentUniformColor, false, nullptr},
        {kShader3DPositionTexture, kVertex3DPositionTexture, kFragment3DTexture, false, nullptr},
        {kShader3DSkinPositionTexture, skin + kVertex3DSkinMain, kFragment3DTexture, false, nullptr},
        {kShader3DPositionNormal, litVertex + kVertex3DLitMain, litFragment + kFragment3DLitMain, true, nullptr},
        {kShader3DPositionNormalTexture, litVertex + kVertex3DLitMain, litFragment + kFragment3DLitTextureMain, true, nullptr},
        {kShader3DSkinPositionNormalTexture, skin + litVertex + kVertex3DSkinLitMain, litFragment + kFragment3DLitTextureMain, true, nullptr},
        {kShader3DParticleTexture, kVertex3DParticle, kFragment3DParticleTexture, false, nullptr},
        {kShader3DParticleColor, kVertex3DParticle, kFragment3DParticleColor, false, nullptr},
        {kShader3DSkybox, kVertex3DSkybox, kFragment3DSkybox, false, nullptr},
        {kShader3DTerrain, kVertex3DTerrain, kFragment3DTerrain, false, nullptr},
        {kShaderCameraClear, kVertexCameraClear, kFragmentCameraClear, false, nullptr},
    };
}

}  // namespace builtin_shaders
}  // namespace

// For batches already in world space that need no tint. Where every vertex colour is opaque white
// it gives the same result as kShaderPositionTextureColorNoMVP, without reading a_color or
// multiplying by it. Being outside the table, it has no type number and shifts no index.
const BuiltinShader& untintedBatchShader()
{
    // Built on the first call and kept until the program exits, so the reference can be held.
    static const BuiltinShader shader{"ShaderPositionTexture_noMVP_untinted",
                                      builtin_shaders::texturedVertex("CC_PMatrix"),
                                      builtin_shaders::kFragmentTexture, false, nullptr};
    return shader;
}

// Null for a type outside the table, whose 28 rows cover 0 to 27, so callers must check the result
// before using it.
const BuiltinShader* builtinShader(int type)
{
    // The vector is const after its single construction, so it is not reallocated and pointers to
    // its rows stay valid.
    static const std::vector<BuiltinShader> table = builtin_shaders::makeBuiltinShaderTable();
    // The size is cast to int so that the comparison is signed; the negative test comes first and
    // guards the unsigned index below.
    if (type < 0 || type >= static_cast<int>(table.size())) return nullptr;
    return &table[static_cast<std::size_t>(type)];
}

}  // namespace engine
