/*
 * Checks that a program state stores uniform and attribute values by name and sends them to GL
 * when applied. The fixture links one program that uses several kinds of uniform and creates a
 * state for it; tests set values on the state, apply it and read the result back from GL. Setting
 * alone sends nothing, so the apply call has to come between the two. Samplers also take a texture
 * unit, handed out by the state from 4 upwards and kept for each name.
 */
#include "renderer/GLProgramState.h"

#include <string>

#include "math/Vec2.h"
#include "math/Vec3.h"
#include "math/Vec4.h"
#include "math/Size.h"
#include "renderer/GLProgram.h"
#include "renderer/Texture2D.h"
#include "GLStateTestSupport.h"

namespace engine::test {
namespace {

// The attributes and uniforms all feed the outputs, because a linker may drop those that do not,
// and the tests look them up by name. Both elements of u_lights are read so that the array keeps
// its size of 2.
constexpr const char* kGLProgramStateTestVertex = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec3 a_normal;
uniform mat4 u_model;
uniform vec3 u_lights[2];
varying vec2 v_texCoord;
void main()
{
    v_texCoord = a_texCoord + u_lights[0].xy + u_lights[1].xy;
    gl_Position = u_model * a_position + vec4(a_normal, 0.0);
}
)";

// Each uniform takes part in the final colour for the same reason. The colours it would draw do
// not matter, as the tests using it read uniforms and GL state, not pixels.
constexpr const char* kGLProgramStateTestFragment = R"(
uniform float u_strength;
uniform vec2 u_offset;
uniform vec4 u_tint;
uniform int u_mode;
uniform sampler2D u_first;
uniform sampler2D u_second;
uniform samplerCube u_environment;
varying vec2 v_texCoord;
void main()
{
    vec4 c = texture2D(u_first, v_texCoord + u_offset) + texture2D(u_second, v_texCoord)
        + textureCube(u_environment, vec3(v_texCoord, 1.0));
    gl_FragColor = c * u_tint * u_strength * float(u_mode);
}
)";

class GLProgramStateTest : public GLStateTestBase {
protected:
    // Both objects are retained so that the fixture holds its own references until TearDown. A
    // failed assertion here skips the test body, but TearDown still runs, so the pointers start as
    // null.
    void SetUp() override
    {
        GLStateTestBase::SetUp();
        program = GLProgram::createWithByteArrays(kGLProgramStateTestVertex,
                                                  kGLProgramStateTestFragment);
        ASSERT_NE(program, nullptr);
        program->retain();
        state = GLProgramState::create(program);
        ASSERT_NE(state, nullptr);
        state->retain();
    }

    // The state goes before the program it was made for. With no textures made, the delete call
    // gets a count of 0 and does nothing.
    void TearDown() override
    {
        safeRelease(state);
        safeRelease(program);
        glDeleteTextures(static_cast<GLsizei>(textures.size()), textures.data());
        GLStateTestBase::TearDown();
    }

    // Only reserves a name. GL fixes the kind of texture at the first bind, so the same helper
    // serves 2D textures and cube maps.
    GLuint makeTexture()
    {
        GLuint texture = 0;
        glGenTextures(1, &texture);
        textures.push_back(texture);
        return texture;
    }

    // Reads what GL holds for the program, not what the state has stored, so it shows a value only
    // after an apply. A uniform with fewer than four components fills just the leading entries.
    std::array<float, 4> sent(const char* name) const
    {
        return uniformFloats(program->getProgram(), program->getUniformLocation(name));
    }

    // For a sampler the value is its texture unit. It starts at -1 so that a failed query cannot
    // pass for unit 0.
    GLint sentInt(const char* name) const
    {
        GLint value = -1;
        glGetUniformiv(program->getProgram(), program->getUniformLocation(name), &value);
        return value;
    }

    GLProgram* program = nullptr;
    GLProgramState* state = nullptr;
    std::vector<GLuint> textures;
};

TEST_F(GLProgramStateTest, holds_one_value_per_user_uniform)
{
    // Four come from numbers and vectors in the fragment shader (strength, offset, tint, mode),
    // three are samplers, and the vertex shader adds u_model and u_lights. The array counts once,
    // which makes 9.
    EXPECT_EQ(state->getUniformCount(), 9u);
    EXPECT_NE(state->getUniformValue("u_lights"), nullptr);
    EXPECT_EQ(state->getUniformValue("CC_MVPMatrix"), nullptr);
    EXPECT_EQ(state->getUniformValue("u_unknown"), nullptr);
    EXPECT_EQ(state->getVertexAttribValue("a_unknown"), nullptr);
    state->setUniformFloat("u_unknown", 1.0f);  // ignored
    state->setVertexAttribPointer("a_unknown", 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    EXPECT_EQ(state->getVertexAttribsFlags(), 0u);
}

TEST_F(GLProgramStateTest, sends_every_kind_of_value_to_gl)
{
    const Vec3 lights[2] = {Vec3(1, 2, 3), Vec3(4, 5, 6)};
    Mat4 model;
    Mat4::createTranslation(7.0f, 8.0f, 9.0f, &model);
    state->setUniformFloat("u_strength", 0.5f);
    state->setUniformVec2("u_offset", Vec2(0.25f, 0.75f));
    state->setUniformVec4("u_tint", Vec4(0.1f, 0.2f, 0.3f, 0.4f));
    state->setUniformInt("u_mode", 3);
    state->setUniformVec3v("u_lights", 2, lights);
    state->setUniformMat4("u_model", model);

    state->apply(Mat4::IDENTITY);
    EXPECT_EQ(integerState(GL_CURRENT_PROGRAM), static_cast<GLint>(program->getProgram()));
    EXPECT_EQ(sent("u_strength")[0], 0.5f);
    EXPECT_EQ(sent("u_offset")[1], 0.75f);
    EXPECT_EQ(sent("u_tint"), (std::array<float, 4>{0.1f, 0.2f, 0.3f, 0.4f}));
    EXPECT_EQ(sentInt("u_mode"), 3);
    // The second light is (4, 5, 6), so its third component is 6; a state that sent just one
    // element would miss it.
    EXPECT_EQ(sent("u_lights[1]")[2], 6.0f);
    float matrix[16];
    glGetUniformfv(program->getProgram(), program->getUniformLocation("u_model"), matrix);
    // Matrices are stored by column, so the translation (7, 8, 9) sits in elements 12, 13 and 14.
    EXPECT_EQ(matrix[12], 7.0f);
    EXPECT_EQ(matrix[14], 9.0f);
}

TEST_F(GLProgramStateTest, reads_pointer_values_at_every_apply)
{
    Vec3 lights[2] = {Vec3(1, 2, 3), Vec3(4, 5, 6)};
    state->setUniformVec3v("u_lights", 2, lights);
    state->applyUniforms();
    // Changes the caller's array without calling the setter again. The state keeps the pointer,
    // not a copy, so the next apply must send 10 and the array has to outlive the applies.
    lights[0].x = 10.0f;
    state->applyUniforms();
    EXPECT_EQ(sent("u_lights")[0], 10.0f);
}

TEST_F(GLProgramStateTest, sends_unset_uniforms_as_zeros)
{
    // glUniform calls act on the program in use, so it is made current first. The 9 and 5 are
    // written past the state to stand for leftovers that it must overwrite with zeros.
    program->use();
    glUniform1f(program->getUniformLocation("u_strength"), 9.0f);
    glUniform1i(program->getUniformLocation("u_first"), 5);
    state->applyUniforms();
    EXPECT_EQ(sent("u_strength")[0], 0.0f);
    EXPECT_EQ(sentInt("u_first"), 0);
}

TEST_F(GLProgramStateTest, gives_each_sampler_name_its_own_texture_unit_from_four_on)
{
    const GLuint first = makeTexture();
    const GLuint second = makeTexture();
    state->setUniformTexture("u_first", first);
    state->setUniformTexture("u_second", second);
    // Units belong to names, not textures: u_first had 4 and u_second 5, and setting u_first again
    // swaps its texture without taking unit 6. Both units therefore end up holding the second
    // texture.
    state->setUniformTexture("u_first", second);  // keeps unit 4
    state->applyUniforms();

    EXPECT_EQ(sentInt("u_first"), 4);
    EXPECT_EQ(sentInt("u_second"), 5);
    EXPECT_EQ(textureOnUnit(4), static_cast<GLint>(second));
    EXPECT_EQ(textureOnUnit(5), static_cast<GLint>(second));
}

TEST_F(GLProgramStateTest, binds_cube_maps_on_their_unit)
{
    const GLuint cube = makeTexture();
    state->setUniformTexture("u_environment", cube);
    state->applyUniforms();
    EXPECT_EQ(sentInt("u_environment"), 4);
    // The cube map binding is queried for the active unit, so unit 4 has to be selected first.
    glActiveTexture(GL_TEXTURE4);
    EXPECT_EQ(integerState(GL_TEXTURE_BINDING_CUBE_MAP), static_cast<GLint>(cube));
    // The unit was switched with a plain GL call, so it is set back both in GL and through the
    // wrapper, leaving the two agreed on unit 0.
    glActiveTexture(GL_TEXTURE0);
    GL::activeTexture(GL_TEXTURE0);
}

TEST_F(GLProgramStateTest, a_clone_keeps_the_units_handed_out_and_continues_after_them)
{
    const GLuint texture = makeTexture();
    state->setUniformTexture("u_first", texture);
    GLProgramState* copy = state->clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getGLProgram(), program);
    // The copy already has unit 4 for u_first and must reuse it, then give u_second the next one,
    // 5.
    copy->setUniformTexture("u_first", texture);
    copy->setUniformTexture("u_second", texture);
    EXPECT_EQ(copy->getUniformValue("u_first")->getTextureUnit(), 4u);
    EXPECT_EQ(copy->getUniformValue("u_second")->getTextureUnit(), 5u);
    // With a counter shared between the two states this would be 6, as the copy has already taken
    // 5.
    state->setUniformTexture("u_second", texture);
    EXPECT_EQ(state->getUniformValue("u_second")->getTextureUnit(), 5u) << "independent numbering";
}

// Callback values are copied with the state; each copy owns its own callable.
TEST_F(GLProgramStateTest, clones_callback_uniforms_safely)
{
    int calls = 0;
    // The callback sends the value itself when the state is applied. It counts through a
    // reference, so calls made by the copy are added to the same total.
    state->setUniformCallback("u_strength", [&calls](GLProgram* p, GLProgram::Uniform* uniform) {
        ++calls;
        p->setUniformLocationWith1f(uniform->location, 2.0f);
    });
    GLProgramState* copy = state->clone();
    copy->retain();
    state->applyUniforms();
    copy->applyUniforms();
    copy->release();
    // Applies the original once more after the copy's reference is dropped: two calls on the
    // original and one on the copy make 3.
    state->applyUniforms();
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(sent("u_strength")[0], 2.0f);
}

TEST_F(GLProgramStateTest, applies_no_attributes_until_one_has_a_pointer)
{
    glEnableVertexAttribArray(GLProgram::kAttribNormal);  // behind the cache's back
    // With no pointer set, the state must leave the arrays alone rather than switch off those it
    // does not use.
    state->applyAttributes();
    EXPECT_TRUE(attribArrayEnabled(GLProgram::kAttribNormal)) << "nothing was touched";
    glDisableVertexAttribArray(GLProgram::kAttribNormal);
}

TEST_F(GLProgramStateTest, sets_attribute_pointers_and_enables_exactly_their_arrays)
{
    static const float vertices[8] = {};
    // Each vertex is three position floats and two texture floats, so the stride is 5 * 4 = 20
    // bytes and the texture coordinates start three floats in. Nothing is drawn, so the array's
    // length does not matter.
    state->setVertexAttribPointer("a_position", 3, GL_FLOAT, GL_FALSE, 20, vertices);
    state->setVertexAttribPointer("a_texCoord", 2, GL_FLOAT, GL_FALSE, 20, vertices + 3);
    EXPECT_EQ(state->getVertexAttribsFlags(),
              GL::kAttribFlagPosition | GL::kAttribFlagTexCoord);

    state->applyAttributes();
    EXPECT_TRUE(attribArrayEnabled(GLProgram::kAttribPosition));
    EXPECT_TRUE(attribArrayEnabled(GLProgram::kAttribTexCoord));
    // The shader declares a_normal too, but it was given no pointer, so its array must stay off.
    EXPECT_FALSE(attribArrayEnabled(GLProgram::kAttribNormal));
    GLint size = 0;
    GLint stride = 0;
    void* pointer = nullptr;
    glGetVertexAttribiv(GLProgram::kAttribTexCoord, GL_VERTEX_ATTRIB_ARRAY_SIZE, &size);
    glGetVertexAttribiv(GLProgram::kAttribTexCoord, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &stride);
    glGetVertexAttribPointerv(GLProgram::kAttribTexCoord, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
    EXPECT_EQ(size, 2);
    EXPECT_EQ(stride, 20);
    EXPECT_EQ(pointer, static_cast<const void*>(vertices + 3));
}

// The whole path of a sampler value: unit 4 is chosen, the texture is bound there and the
// sampler uniform points at it, so a full-screen draw shows the texture's colour.
TEST_F(GLProgramStateTest, draws_with_the_texture_given_to_a_sampler)
{
    // Samples at a fixed point, so the whole draw takes one colour and needs no texture
    // coordinates.
    GLProgram* sampling = GLProgram::createWithByteArrays(
        "attribute vec4 a_position;\nvoid main() { gl_Position = a_position; }\n",
        "uniform sampler2D u_picture;\n"
        "void main() { gl_FragColor = texture2D(u_picture, vec2(0.5)); }\n");
    ASSERT_NE(sampling, nullptr);
    GLProgramState* drawing = GLProgramState::create(sampling);
    auto* texture = new Texture2D();
    const unsigned char magenta[4] = {255, 0, 255, 255};
    ASSERT_TRUE(texture->initWithData(magenta, 4, Texture2D::PixelFormat::RGBA8888, 1, 1, Size(1, 1)));
    drawing->setUniformTexture("u_picture", texture);
    // Four corners in clip space, drawn as a strip that covers the whole viewport. GL reads them
    // from this array at the draw, so it must stay alive until then; stride 0 means tightly
    // packed.
    const float corners[8] = {-1, -1, 1, -1, -1, 1, 1, 1};
    drawing->setVertexAttribPointer("a_position", 2, GL_FLOAT, GL_FALSE, 0, corners);

    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    drawing->apply(Mat4::IDENTITY);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    EXPECT_EQ(readPixel(kGLTestWidth / 2, kGLTestHeight / 2), (Rgba{255, 0, 255, 255}));
    EXPECT_EQ(textureOnUnit(4), static_cast<GLint>(texture->getName()));
    // Drops the reference from new, after the last check that needs the texture.
    texture->release();
}

TEST(GLProgramStateSharing, shares_one_state_per_program)
{
    ASSERT_TRUE(ensureGLContext());
    GLProgram* program = GLProgram::createWithByteArrays(kGLProgramStateTestVertex,
                                                         kGLProgramStateTestFragment);
    ASSERT_NE(program, nullptr);
    GLProgramState* shared = GLProgramState::getOrCreateWithGLProgram(program);
    EXPECT_EQ(GLProgramState::getOrCreateWithGLProgram(program), shared);
    // Unlike the shared lookup, create() makes a separate state, so values set on it do not reach
    // other users of the program.
    EXPECT_NE(GLProgramState::create(program), shared);
    EXPECT_EQ(GLProgramState::create(nullptr), nullptr);
}

}  // namespace
}  // namespace engine::test
