/*
 * Checks GLProgram against a live GL context: what it looks up when linking, which uniform sends
 * reach GL and which it drops as repeats, the built-in values it computes, and how building fails.
 * The fixture compiles one shader pair, keeps the program in use for the whole test and reads
 * uniforms back from GL, not from the program object. Tests of skipped sends write to GL directly
 * in between, so the value read back tells whether the program sent again. The building tests at
 * the end work without the fixture, because they need sources and defines of their own.
 */
#include "renderer/GLProgram.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "GLStateTestSupport.h"

namespace engine::test {
namespace {

// The sum has no visual meaning. It reads each built-in so that the GLSL compiler keeps it active;
// an unread uniform may be dropped and would then report location -1. The CC_ names are not
// declared here, so the program has to supply their declarations.
constexpr const char* kGLProgramTestVertex = R"(
attribute vec4 a_position;
attribute vec4 a_color;
varying vec4 v_color;
void main()
{
    v_color = a_color;
    gl_Position = CC_MVPMatrix * a_position + CC_MVMatrix * a_position + CC_PMatrix * a_position
        + vec4(CC_NormalMatrix * a_position.xyz, 0.0) + CC_Time + CC_SinTime + CC_CosTime
        + CC_Random01;
}
)";

// Reading all four weights keeps the array active at its full size. CC_Texture1 is sampled and
// CC_Texture0 is not, which gives the tests one sampler that is present and one that is absent.
constexpr const char* kGLProgramTestFragment = R"(
uniform vec4 u_tint;
uniform float u_weights[4];
varying vec4 v_color;
void main()
{
    gl_FragColor = v_color * u_tint * (u_weights[0] + u_weights[1] + u_weights[2] + u_weights[3])
        * texture2D(CC_Texture1, vec2(0.5));
}
)";

class GLProgramTest : public GLStateTestBase {
protected:
    void SetUp() override
    {
        // The base goes first: it puts GL and the state cache into the same known state, so that
        // use() below is not judged against leftovers of an earlier test.
        GLStateTestBase::SetUp();
        program = GLProgram::createWithByteArrays(kGLProgramTestVertex, kGLProgramTestFragment);
        ASSERT_NE(program, nullptr);
        // This is the fixture's own reference, given back in TearDown.
        program->retain();
        // glUniform calls write to the program in use, so overwriteUniform4 depends on this.
        program->use();
    }

    void TearDown() override
    {
        // Released before the base's TearDown, whose glGetError check then also covers errors
        // raised here.
        safeRelease(program);
        GLStateTestBase::TearDown();
    }

    // Asks GL for the stored value, so it shows what really arrived. A scalar such as u_weights[3]
    // comes back in element 0, with the other elements left at zero.
    std::array<float, 4> uniformValue(const char* name) const
    {
        return uniformFloats(program->getProgram(), program->getUniformLocation(name));
    }

    // Overwrites a uniform behind the program's back, so that a skipped send stays visible.
    void overwriteUniform4(const char* name, float value) const
    {
        glUniform4f(program->getUniformLocation(name), value, value, value, value);
    }

    GLProgram* program = nullptr;
};

TEST_F(GLProgramTest, binds_the_fixed_attribute_locations_and_lists_active_attributes)
{
    ASSERT_NE(program->getVertexAttrib("a_position"), nullptr);
    // A linker may number attributes as it likes, so fixed indices show that the locations were
    // bound before linking.
    EXPECT_EQ(program->getVertexAttrib("a_position")->index, 0u);
    ASSERT_NE(program->getVertexAttrib("a_color"), nullptr);
    EXPECT_EQ(program->getVertexAttrib("a_color")->index, 1u);
    EXPECT_EQ(program->getVertexAttrib("a_texCoord"), nullptr) << "not in the shader";
}

TEST_F(GLProgramTest, keeps_engine_uniforms_apart_from_user_uniforms)
{
    EXPECT_NE(program->getUniform("u_tint"), nullptr);
    EXPECT_EQ(program->getUniform("CC_MVPMatrix"), nullptr);
    EXPECT_EQ(program->getUniform("CC_Texture1"), nullptr);
    // Walks the enumerators as consecutive integers; a built-in added between these two must also
    // be used in the test shader, or the -1 check below fails.
    for (int uniform = GLProgram::kUniformPMatrix; uniform <= GLProgram::kUniformRandom01; ++uniform) {
        const auto builtin = static_cast<GLProgram::BuiltinUniform>(uniform);
        EXPECT_EQ(program->getBuiltinUniformLocation(builtin),
                  program->getUniformLocation(GLProgram::builtinUniformName(uniform)))
            << GLProgram::builtinUniformName(uniform);
        // Without this check, two failed lookups would agree on -1 and pass the comparison above.
        EXPECT_NE(program->getBuiltinUniformLocation(builtin), -1);
    }
    EXPECT_EQ(program->getBuiltinUniformLocation(GLProgram::kUniformSampler0), -1) << "unused";
}

TEST_F(GLProgramTest, points_the_engine_samplers_at_their_texture_units)
{
    // Starts at -1 so that a failed query cannot pass. A sampler holds 0 after linking, so reading
    // 1 proves that the program assigned the unit.
    GLint unit = -1;
    glGetUniformiv(program->getProgram(),
                   program->getBuiltinUniformLocation(GLProgram::kUniformSampler1), &unit);
    EXPECT_EQ(unit, 1);
}

TEST_F(GLProgramTest, finds_an_array_uniform_under_its_bare_name)
{
    // GL reports an active array as "u_weights[0]". The program's table drops the suffix, so the
    // lookup with it returns null below, while the location query accepts both spellings.
    GLProgram::Uniform* weights = program->getUniform("u_weights");
    ASSERT_NE(weights, nullptr);
    EXPECT_EQ(weights->size, 4);
    EXPECT_EQ(weights->type, static_cast<unsigned int>(GL_FLOAT));
    EXPECT_EQ(weights->location, program->getUniformLocation("u_weights[0]"));
    EXPECT_EQ(program->getUniform("u_weights[0]"), nullptr);
}

TEST_F(GLProgramTest, sends_an_unchanged_uniform_only_once)
{
    const int tint = program->getUniformLocation("u_tint");
    program->setUniformLocationWith4f(tint, 0.25f, 0.5f, 0.75f, 1.0f);
    EXPECT_EQ(uniformValue("u_tint"), (std::array<float, 4>{0.25f, 0.5f, 0.75f, 1.0f}));

    overwriteUniform4("u_tint", 0.0f);
    program->setUniformLocationWith4f(tint, 0.25f, 0.5f, 0.75f, 1.0f);
    EXPECT_EQ(uniformValue("u_tint"), (std::array<float, 4>{0, 0, 0, 0})) << "skipped";

    // Only the last component differs, so this fails if the comparison stops before the end of the
    // vector.
    program->setUniformLocationWith4f(tint, 0.25f, 0.5f, 0.75f, 0.5f);
    EXPECT_EQ(uniformValue("u_tint"), (std::array<float, 4>{0.25f, 0.5f, 0.75f, 0.5f}));
}

TEST_F(GLProgramTest, a_longer_value_at_the_same_location_counts_as_changed)
{
    const int weights = program->getUniformLocation("u_weights");
    // Records a single float for this location. The array sent next starts with the same 1.0, so
    // comparing only the recorded length would find a match and lose elements 1 to 3.
    program->setUniformLocationWith1f(weights, 1.0f);
    const float four[4] = {1.0f, 2.0f, 3.0f, 4.0f};
    program->setUniformLocationWith1fv(weights, four, 4);
    EXPECT_EQ(uniformValue("u_weights[3]")[0], 4.0f);

    // Changes just the last element behind the program's back; it stays 0 only if the repeated
    // four-float send is skipped.
    glUniform1f(program->getUniformLocation("u_weights[3]"), 0.0f);
    program->setUniformLocationWith1fv(weights, four, 4);
    EXPECT_EQ(uniformValue("u_weights[3]")[0], 0.0f) << "the grown entry matched: skipped";
}

TEST_F(GLProgramTest, sends_again_after_reset)
{
    const int tint = program->getUniformLocation("u_tint");
    // Saved because reset() makes getProgram() return 0 while the GL program itself lives on. The
    // test needs the name to read the uniform and to delete the program.
    const GLuint name = program->getProgram();
    program->setUniformLocationWith4f(tint, 1.0f, 1.0f, 1.0f, 1.0f);
    overwriteUniform4("u_tint", 0.0f);

    // Forgets the values already sent, so the same four ones go out again instead of being
    // skipped. The location in `tint` stays valid because the GL program was not relinked.
    program->reset();
    EXPECT_EQ(program->getProgram(), 0u);
    EXPECT_EQ(program->getBuiltinUniformLocation(GLProgram::kUniformMVPMatrix), -1);
    program->setUniformLocationWith4f(tint, 1.0f, 1.0f, 1.0f, 1.0f);  // GL still uses `name`
    EXPECT_EQ(uniformFloats(name, tint), (std::array<float, 4>{1, 1, 1, 1}));
    EXPECT_NE(program->getUniform("u_tint"), nullptr) << "tables survive a reset";
    GL::deleteProgram(name);
}

TEST_F(GLProgramTest, ignores_the_absent_location)
{
    // -1 is what a failed location lookup returns, so its result can be passed straight to these
    // setters without raising a GL error.
    program->setUniformLocationWith1f(-1, 3.0f);
    program->setUniformLocationWith1i(-1, 3);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GLProgramTest, builtins_combine_the_directors_projection_with_the_model_view)
{
    Mat4 projection;
    Mat4::createOrthographic(200.0f, 100.0f, -10.0f, 10.0f, &projection);
    // The director is shared between tests; the base SetUp loads identity again before the next
    // one.
    Director::getInstance()->loadMatrix(MatrixStackType::PROJECTION, projection);
    Mat4 modelView;
    Mat4::createTranslation(3.0f, 4.0f, 0.0f, &modelView);
    modelView.scale(2.0f);

    program->setUniformsForBuiltins(modelView);
    const GLuint name = program->getProgram();
    float sent[16];
    glGetUniformfv(name, program->getBuiltinUniformLocation(GLProgram::kUniformMVPMatrix), sent);
    const Mat4 expected = projection * modelView;
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(sent[i], expected.m[i]) << i;
    glGetUniformfv(name, program->getBuiltinUniformLocation(GLProgram::kUniformPMatrix), sent);
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(sent[i], projection.m[i]) << i;
    // The normal matrix undoes the uniform scale of 2 and ignores the translation.
    float normal[9];
    glGetUniformfv(name, program->getBuiltinUniformLocation(GLProgram::kUniformNormalMatrix), normal);
    // The normal matrix is the inverse transpose of the upper 3x3 block: 2 on the diagonal becomes
    // 1/2. A plain copy of the block would show 2 here.
    const float expectedNormal[9] = {0.5f, 0, 0, 0, 0.5f, 0, 0, 0, 0.5f};
    for (int i = 0; i < 9; ++i) EXPECT_FLOAT_EQ(normal[i], expectedNormal[i]) << i;
}

TEST_F(GLProgramTest, time_follows_the_frame_count_and_random_changes_every_call)
{
    Director* director = Director::getInstance();
    program->setUniformsForBuiltins(Mat4::IDENTITY);
    // Time is derived from frames and the nominal interval, not from a clock, so the test can
    // compute the same number. CC_Time carries t and 2t in components 1 and 2; the last component
    // of the sine and cosine vectors uses t itself.
    const float t = static_cast<float>(director->getTotalFrames()) * director->getAnimationInterval();
    const std::array<float, 4> time = uniformValue("CC_Time");
    EXPECT_FLOAT_EQ(time[1], t);
    EXPECT_FLOAT_EQ(time[2], 2.0f * t);
    EXPECT_FLOAT_EQ(uniformValue("CC_SinTime")[3], std::sin(t));
    EXPECT_FLOAT_EQ(uniformValue("CC_CosTime")[3], std::cos(t));

    const std::array<float, 4> firstRandom = uniformValue("CC_Random01");
    program->setUniformsForBuiltins(Mat4::IDENTITY);
    const std::array<float, 4> secondRandom = uniformValue("CC_Random01");
    // Compares all four components at once, which makes a chance match very unlikely.
    EXPECT_NE(firstRandom, secondRandom);
    for (float r : secondRandom) {
        EXPECT_GE(r, 0.0f);
        EXPECT_LT(r, 1.0f);
    }
}

TEST_F(GLProgramTest, describes_itself_with_its_gl_names)
{
    // The fixed text takes 51 characters and an unsigned name at most 10, so 62 bytes with the
    // terminator fit.
    char expected[64];
    std::snprintf(expected, sizeof(expected), "| Program = %u, VertexShader = 0, FragmentShader = 0>",
                  program->getProgram());
    const std::string description = program->getDescription();
    // rfind with position 0 tests only the start of the string. What follows the prefix is not
    // compared, since it can differ between runs.
    EXPECT_EQ(description.rfind("<GLProgram = ", 0), 0u);
    EXPECT_NE(description.find(expected), std::string::npos) << description;
}

// ---- Building ---------------------------------------------------------------------------

constexpr const char* kGLProgramTestPlainVertex = R"(
attribute vec4 a_position;
void main() { gl_Position = a_position; }
)";

TEST(GLProgramBuilding, turns_semicolon_separated_defines_into_define_lines)
{
    // There is no fixture here, so the test has to make sure of a context itself.
    ASSERT_TRUE(ensureGLContext());
    struct Case {
        const char* defines;
        const char* fragment;
    };
    // Each fragment shader hits #error when the defines are wrong, which turns a preprocessing
    // mistake into a null program. "FIRST;SECOND 2" must become one define without a value and one
    // with the value 2; the empty string must define nothing.
    const Case cases[] = {
        {"", "#ifdef FIRST\n#error defined\n#endif\nvoid main() { gl_FragColor = vec4(1.0); }\n"},
        {"FIRST;SECOND 2",
         "#if !defined(FIRST) || SECOND != 2\n#error missing\n#endif\n"
         "void main() { gl_FragColor = vec4(1.0); }\n"},
    };
    for (const Case& c : cases) {
        GLProgram* program = GLProgram::createWithByteArrays(kGLProgramTestPlainVertex, c.fragment,
                                                             c.defines);
        EXPECT_NE(program, nullptr) << "defines \"" << c.defines << "\"";
    }
}

TEST(GLProgramBuilding, reports_sources_that_do_not_compile_or_link)
{
    ASSERT_TRUE(ensureGLContext());
    struct Case {
        const char* what;
        const char* vertex;
        const char* fragment;
        // Tells compile errors from link errors: the first two cases fail in initWithByteArrays,
        // while the undeclared varying passes compilation and fails only in link().
        bool initSucceeds;
    };
    const Case cases[] = {
        {"vertex syntax", "void main() { gl_Position = ; }", "void main() { gl_FragColor = vec4(1.0); }", false},
        {"fragment type", kGLProgramTestPlainVertex, "void main() { gl_FragColor = 1; }", false},
        {"missing varying", kGLProgramTestPlainVertex,
         "varying vec4 v_missing;\nvoid main() { gl_FragColor = v_missing; }", true},
    };
    for (const Case& c : cases) {
        GLProgram* program = new GLProgram();
        const bool initialised = program->initWithByteArrays(c.vertex, c.fragment);
        EXPECT_EQ(initialised, c.initSucceeds) << c.what;
        if (initialised) {
            EXPECT_FALSE(program->link()) << c.what;
        }
        program->release();
        // The factory compiles and links in one go, so it returns null for all three cases,
        // whichever step fails.
        EXPECT_EQ(GLProgram::createWithByteArrays(c.vertex, c.fragment), nullptr) << c.what;
    }
    // Drains the errors the broken sources may have left, which would otherwise fail a later
    // test's glGetError check.
    while (glGetError() != GL_NO_ERROR) {
    }
}

}  // namespace
}  // namespace engine::test
