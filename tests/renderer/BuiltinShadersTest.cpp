/*
 * Draws with the built-in shader programs and compares a read-back pixel with a colour worked out
 * by hand. A table pairs program keys with uniforms and expected pixels, and the fixture's draw
 * method connects the vertex data, sets the uniforms and reads one pixel on the middle row. The
 * skinning test passes a callback to supply joint matrices and blend attributes as well. Uniform
 * values stay in a program between draws, so the order of the cases matters where two share a
 * program.
 */
#include "renderer/BuiltinShaders.h"

#include <cstdlib>
#include <functional>
#include <vector>

#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "GLStateTestSupport.h"

namespace engine::test {
namespace {

// Every case draws one full-screen quad at depth 0.5 with identity matrices, vertex colour
// V = (0.5, 1, 1, 1), texture coordinates (0.5, 0.5), normal (0, 0, 1) and the 1×1 texture
// T = (0.8, 0.4, 0.2, 0.6) on unit 0, into a frame cleared to kBuiltinShaderClear, and reads
// the centre pixel. The expected pixels are the shaders' formulas worked out by hand.
constexpr Rgba kBuiltinShaderTexel = {204, 102, 51, 153};
// The draw method clears with the same four numbers written out over 255, so the two must change
// together. The alpha test case whose pixel is discarded expects this colour.
constexpr Rgba kBuiltinShaderClear = {10, 20, 30, 40};

// Only the first `components` floats are sent; the rest of the array is zero and unused.
struct BuiltinShaderUniform {
    const char* name;
    int components;  // 1 to 4 floats
    float value[4];
};

struct BuiltinShaderCase {
    const char* key;
    std::vector<BuiltinShaderUniform> uniforms;
    Rgba expected;
};

// Times V this is 0.5 in red, green and blue, which gives the 128s of the label cases. The glow
// case expects the same colour because T's alpha of 0.6 is past the edge, so the effect colour
// does not show.
const BuiltinShaderUniform kTextColor = {"u_textColor", 4, {1.0f, 0.5f, 0.5f, 1.0f}};
// The point and spot colours are not in this list. A uniform that has not been set since linking
// is zero, so cases using this list alone must come before a case that sets those colours on the
// same program.
const BuiltinShaderUniform kLightFree[] = {
    // Light colours of zero with well-defined directions and cone angles.
    {"u_PointLightSourcePosition", 3, {0, 0, 5}},
    {"u_SpotLightSourcePosition", 3, {0, 0, 5}},
    {"u_SpotLightSourceDirection", 3, {0, 0, -1}},
    {"u_SpotLightSourceInnerAngleCos", 1, {0.9f}},
    {"u_SpotLightSourceOuterAngleCos", 1, {0.5f}},
    {"u_DirLightSourceDirection", 3, {0, 0, -1}},
    {"u_AmbientLightSourceColor", 3, {0.5f, 0.5f, 1.0f}},
    {"u_DirLightSourceColor", 3, {0.0f, 0.5f, 0.0f}},
    {"u_color", 4, {1.0f, 0.5f, 0.5f, 1.0f}},
};

std::vector<BuiltinShaderUniform> litUniforms()
{
    return std::vector<BuiltinShaderUniform>(std::begin(kLightFree), std::end(kLightFree));
}

// litUniforms plus a point light and a spot light one unit in front of the centre pixel, both
// shining at it with range inverse 0.5 (attenuation 0.75).
std::vector<BuiltinShaderUniform> pointAndSpotLitUniforms()
{
    std::vector<BuiltinShaderUniform> uniforms = litUniforms();
    // The two positions repeat names already in the list; uniforms are set in order, so these
    // later values win. The quad lies at z 0.5, one unit from z 1.5, and 1 - (1 × 0.5)² = 0.75, so
    // each light adds 0.4 × 0.75 = 0.3. The sum (0.8, 1, 1.3) times u_color is (0.8, 0.5, 0.65),
    // or 204, 128, 166.
    const BuiltinShaderUniform lights[] = {
        {"u_PointLightSourcePosition", 3, {0, 0, 1.5f}},
        {"u_PointLightSourceColor", 3, {0.4f, 0, 0}},
        {"u_PointLightSourceRangeInverse", 1, {0.5f}},
        {"u_SpotLightSourcePosition", 3, {0, 0, 1.5f}},
        {"u_SpotLightSourceColor", 3, {0, 0, 0.4f}},
        {"u_SpotLightSourceRangeInverse", 1, {0.5f}},
    };
    uniforms.insert(uniforms.end(), std::begin(lights), std::end(lights));
    return uniforms;
}

std::vector<BuiltinShaderCase> builtinShaderCases()
{
    // Halves green as well as red: T times this is (0.4, 0.2, 0.2, 0.6), or 102, 51, 51, 153.
    const BuiltinShaderUniform halfRed = {"u_color", 4, {0.5f, 0.5f, 1.0f, 1.0f}};
    const BuiltinShaderUniform someColour = {"u_color", 4, {0.25f, 0.5f, 0.75f, 1.0f}};
    const BuiltinShaderUniform white = {"u_color", 4, {1.0f, 1.0f, 1.0f, 1.0f}};
    // V × T is (0.5 × 0.8, 0.4, 0.2, 0.6), or 102, 102, 51, 153. T's alpha of 0.6 passes the alpha
    // test at 0.5 and fails it at 0.7, where the clear colour remains. The grey of 120 is 0.2126 ×
    // 0.8 + 0.7152 × 0.4 + 0.0722 × 0.2, about 0.47.
    return {
        {kShaderPositionTextureColor, {}, {102, 102, 51, 153}},         // V × T
        {kShaderPositionTextureColorNoMVP, {}, {102, 102, 51, 153}},    // V × T
        {kShaderPositionTextureColorAlphaTest, {{"CC_alpha_value", 1, {0.5f}}}, {102, 102, 51, 153}},
        {kShaderPositionTextureColorAlphaTestNoMV, {{"CC_alpha_value", 1, {0.7f}}}, kBuiltinShaderClear},
        {kShaderPositionColor, {}, {128, 255, 255, 255}},               // V
        {kShaderPositionColorNoMVP, {}, {128, 255, 255, 255}},
        {kShaderPositionTexture, {}, kBuiltinShaderTexel},               // T
        {kShaderPositionTextureUColor, {halfRed}, {102, 51, 51, 153}},   // T × u_color
        {kShaderPositionTextureA8Color, {}, {128, 255, 255, 153}},       // (V.rgb, V.a × T.a)
        {kShaderPositionUColor, {someColour}, {64, 128, 191, 255}},
        {kShaderPositionLengthTextureColor, {}, {128, 255, 255, 255}},   // inside the disc
        {kShaderLabelDFNormal, {kTextColor}, {128, 128, 128, 255}},      // edge at 0.5 < T.a
        {kShaderLabelDFGlow, {kTextColor, {"u_effectColor", 4, {0, 0, 1, 1}}}, {128, 128, 128, 255}},
        {kShaderUIGrayScale, {}, {120, 120, 120, 153}},                  // luma of T
        {kShaderLabelNormal, {kTextColor}, {128, 128, 128, 153}},
        // font 0.6, outline 0.8: V × (text × 0.6 + effect × 0.4, 0.8)
        {kShaderLabelOutline, {kTextColor, {"u_effectColor", 4, {0, 0, 1, 1}}}, {77, 77, 179, 204}},
        {kShader3DPosition, {someColour}, {64, 128, 191, 255}},
        {kShader3DPositionTexture, {halfRed}, {102, 51, 51, 153}},
        // u_color × (ambient + directional light facing the normal)
        {kShader3DPositionNormal, litUniforms(), {128, 128, 128, 255}},
        {kShader3DPositionNormalTexture, litUniforms(), {102, 51, 26, 153}},
        // ... plus (0.3, 0, 0) from the point light and (0, 0, 0.3) from the spot light
        {kShader3DPositionNormal, pointAndSpotLitUniforms(), {204, 128, 166, 255}},
        {kShader3DParticleTexture, {white}, {102, 102, 51, 153}},
        {kShader3DParticleColor, {{"u_color", 4, {0.5f, 0.5f, 0.5f, 1.0f}}}, {64, 128, 128, 255}},
        {kShader3DTerrain, {{"u_lightDir", 3, {0, 0, -1}}}, kBuiltinShaderTexel},
        {kShaderCameraClear, {{"depth", 1, {0.5f}}}, {128, 255, 255, 255}},
    };
}

class BuiltinShaderDrawing : public GLStateTestBase {
protected:
    void SetUp() override
    {
        GLStateTestBase::SetUp();
        glGenTextures(1, &texture);
        GL::bindTexture2DN(0, texture);
        // The default minifying filter needs mipmaps, and without them the texture would be
        // incomplete and sample as black. Nearest filtering makes the single level enough.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     kBuiltinShaderTexel.data());
    }

    void TearDown() override
    {
        GL::deleteTexture(texture);
        GLStateTestBase::TearDown();
    }

    // Draws with `program` after setting `uniforms` and running `prepare`; the pixel on the
    // middle row at `x`.
    Rgba draw(GLProgram* program, const std::vector<BuiltinShaderUniform>& uniforms,
              const std::function<void()>& prepare = {}, int x = kGLTestWidth / 2)
    {
        static const float positions[] = {-1, -1, 0.5f, 1, -1, 0.5f, -1, 1, 0.5f, 1, 1, 0.5f};
        static const float colours[] = {0.5f, 1, 1, 1, 0.5f, 1, 1, 1, 0.5f, 1, 1, 1, 0.5f, 1, 1, 1};
        static const float texCoords[] = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
        static const float normals[] = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
        struct Stream {
            const char* name;
            int size;
            const float* data;
        };
        // Programs spell the texture coordinate attribute in two ways, so the same data is offered
        // under both names. Streams whose attribute the program lacks are skipped.
        const Stream streams[] = {{"a_position", 3, positions}, {"a_color", 4, colours},
                                  {"a_texCoord", 2, texCoords}, {"a_texcoord", 2, texCoords},
                                  {"a_normal", 3, normals}};
        // Enables exactly the attributes that get a pointer below. An array enabled without one
        // would make the draw read from whatever address was left there.
        std::uint32_t mask = 0;
        for (const Stream& stream : streams) {
            if (const GLProgram::VertexAttrib* attrib = program->getVertexAttrib(stream.name)) {
                mask |= 1u << attrib->index;
            }
        }
        GL::enableVertexAttribs(mask);
        for (const Stream& stream : streams) {
            if (const GLProgram::VertexAttrib* attrib = program->getVertexAttrib(stream.name)) {
                // The last argument is a memory address only while no array buffer is bound. The
                // arrays are static, so they are still there when the draw call reads them.
                glVertexAttribPointer(attrib->index, stream.size, GL_FLOAT, GL_FALSE, 0, stream.data);
            }
        }
        // glUniform calls act on the program in use, so this comes first. The case's uniforms
        // follow the built-in ones and can override them, and `prepare` runs last so that its
        // values are the ones drawn with.
        program->use();
        program->setUniformsForBuiltins(Mat4::IDENTITY);
        for (const BuiltinShaderUniform& uniform : uniforms) setUniform(program, uniform);
        if (prepare) prepare();

        glClearColor(10 / 255.0f, 20 / 255.0f, 30 / 255.0f, 40 / 255.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        GL::enableVertexAttribs(0);
        return readPixel(x, kGLTestHeight / 2);
    }

    static void setUniform(GLProgram* program, const BuiltinShaderUniform& uniform)
    {
        const GLint location = program->getUniformLocation(uniform.name);
        if (location == -1) return;  // this variant has no such light
        const float* v = uniform.value;
        switch (uniform.components) {
        case 1: glUniform1f(location, v[0]); break;
        case 2: glUniform2f(location, v[0], v[1]); break;
        case 3: glUniform3f(location, v[0], v[1], v[2]); break;
        default: glUniform4f(location, v[0], v[1], v[2], v[3]); break;
        }
    }

    // Allows two steps per channel for rounding: 0.5 × 255 is 127.5, which may be stored as 127 or
    // 128.
    static bool near(const Rgba& actual, const Rgba& expected)
    {
        for (int i = 0; i < 4; ++i) {
            if (std::abs(int(actual[i]) - int(expected[i])) > 2) return false;
        }
        return true;
    }

    GLuint texture = 0;
};

TEST_F(BuiltinShaderDrawing, builtin_programs_compute_their_documented_colours)
{
    for (const BuiltinShaderCase& c : builtinShaderCases()) {
        GLProgram* program = GLProgramCache::getInstance()->getGLProgram(c.key);
        ASSERT_NE(program, nullptr) << c.key;
        const Rgba pixel = draw(program, c.uniforms);
        EXPECT_TRUE(near(pixel, c.expected)) << c.key << ": " << pixel << ", expected "
                                             << c.expected;
        // Checked inside the loop so that a GL error is reported with the key of the program that
        // caused it.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << c.key;
    }
}

// Joint 0 is the identity and joint 1 halves x and y; the vertex's blend weights and joint
// indices choose between them, so the quad's width shows which rows were blended.
TEST_F(BuiltinShaderDrawing, skinning_blends_the_rows_of_the_weighted_joints)
{
    GLProgram* program = GLProgramCache::getInstance()->getGLProgram(kShader3DSkinPositionTexture);
    ASSERT_NE(program, nullptr);
    // Two joints of three rows, each row four floats: 24 floats, uploaded as 6 vectors.
    const float palette[24] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0,
                               0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1, 0};
    const GLuint weightLocation = program->getVertexAttrib("a_blendWeight")->index;
    const GLuint indexLocation = program->getVertexAttrib("a_blendIndex")->index;
    struct Case {
        const char* what;
        float weights[4];
        float joints[4];
        bool coversSixTenths;  // the column at x = 0.6 in clip space is drawn
    };
    // The quad reaches x = 1 under the identity joint and 0.5 under the halving one. Half of each
    // gives 0.5 × 1 + 0.5 × 0.5 = 0.75, still past 0.6. In the last case, counting the third
    // weight would add the identity joint and widen the quad to 1.5, so an uncovered column shows
    // that it was ignored.
    const Case cases[] = {
        {"identity joint", {1, 0, 0, 0}, {0, 1, 0, 0}, true},
        {"halving joint", {1, 0, 0, 0}, {1, 0, 0, 0}, false},
        {"both, half each", {0.5f, 0.5f, 0, 0}, {0, 1, 0, 0}, true},
        {"second weight ignored after a zero one", {1, 0, 1, 0}, {1, 0, 0, 0}, false},
    };
    // Clip space -1 to 1 maps to the window's width, so 0.6 falls at (0.6 + 1) × 0.5 = 0.8 of it.
    const int column = static_cast<int>((0.6f + 1.0f) * 0.5f * kGLTestWidth);
    for (const Case& c : cases) {
        const Rgba pixel = draw(program, {{"u_color", 4, {1, 1, 1, 1}}}, [&] {
            glUniform4fv(program->getUniformLocation("u_matrixPalette"), 6, palette);
            // The draw method has no stream for weights or joint indices, so their arrays stay
            // disabled and these constant values apply to all four vertices.
            glVertexAttrib4fv(weightLocation, c.weights);
            glVertexAttrib4fv(indexLocation, c.joints);
        }, column);
        EXPECT_EQ(near(pixel, kBuiltinShaderTexel), c.coversSixTenths) << c.what << ": " << pixel;
        // Needs no uniforms or callback: the program keeps its uniforms and the context keeps the
        // constant attribute values from the draw above.
        EXPECT_EQ(near(draw(program, {}, {}, kGLTestWidth / 2), kBuiltinShaderTexel), true)
            << c.what << ": the centre is always covered";
    }
}

}  // namespace
}  // namespace engine::test
