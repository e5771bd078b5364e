/*
 * Checks that the program cache builds the built-in shaders on the current GPU, hands them out by
 * key and rebuilds the lit ones when the configured light counts change. The cache and the
 * configuration are shared singletons, so the fixture puts the light counts back and destroys the
 * cache after each test. A rebuild keeps the same program object, which lets states made earlier
 * go on using it, but its uniforms and their locations may change. Most checks therefore ask GL
 * what was linked or sent as well as looking at the wrappers.
 */
#include "renderer/GLProgramCache.h"

#include <set>
#include <string>
#include <thread>

#include "event/EventCustom.h"
#include "event/EventDispatcher.h"
#include "math/Vec3.h"
#include "renderer/BuiltinShaders.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "GLStateTestSupport.h"

namespace engine::test {
namespace {

class GLProgramCacheTest : public GLStateTestBase {
protected:
    void TearDown() override
    {
        // The counts are reset before the base class tears down, and with the cache gone too, the
        // next test builds its programs afresh for one light of each kind.
        Configuration::getInstance()->setMaxSupportLightsInShader(1, 1, 1);
        GLProgramCache::destroyInstance();
        GLStateTestBase::TearDown();
    }

    // Asks GL directly instead of relying on the wrapper. The status starts as GL_FALSE, so a
    // query that fails counts as not linked.
    static GLint linkStatus(const GLProgram* program)
    {
        GLint status = GL_FALSE;
        glGetProgramiv(program->getProgram(), GL_LINK_STATUS, &status);
        return status;
    }
};

TEST_F(GLProgramCacheTest, builds_every_builtin_program_on_this_gpu)
{
    GLProgramCache* cache = GLProgramCache::getInstance();
    ASSERT_NE(cache, nullptr);
    std::set<std::string> keys;
    // Types run from 0 to kBuiltinShaderCount - 1 without gaps, since each table entry is
    // dereferenced here without a null check.
    for (int type = 0; type < kBuiltinShaderCount; ++type) {
        const char* key = builtinShader(type)->key;
        keys.insert(key);
        GLProgram* program = cache->getGLProgram(key);
        ASSERT_NE(program, nullptr) << key;
        EXPECT_NE(program->getProgram(), 0u) << key;
        EXPECT_EQ(linkStatus(program), GL_TRUE) << key;
    }
    // The set drops duplicates, so two types sharing a key would make it smaller than the number
    // of types.
    EXPECT_EQ(keys.size(), static_cast<std::size_t>(kBuiltinShaderCount)) << "keys are unique";
    // One past the last type and one before the first must both give null rather than read outside
    // the table.
    EXPECT_EQ(builtinShader(kBuiltinShaderCount), nullptr);
    EXPECT_EQ(builtinShader(-1), nullptr);
}

// Spot checks of the table against the programs' documented interfaces.
TEST_F(GLProgramCacheTest, builtin_programs_expose_their_documented_uniforms_and_attributes)
{
    // One program with the names to look for in it. A null name skips that check, and
    // kBuiltinUniformCount, which is no uniform itself, stands for no built-in uniform to check.
    struct Case {
        const char* key;
        const char* uniform;    // a user uniform the program has, or null
        const char* attribute;  // an attribute bound to a fixed location, or null
        GLProgram::BuiltinUniform builtin;
    };
    const Case cases[] = {
        {kShaderPositionTextureColor, nullptr, "a_color", GLProgram::kUniformMVPMatrix},
        {kShaderPositionTextureColorNoMVP, nullptr, "a_texCoord", GLProgram::kUniformPMatrix},
        {kShaderPositionUColor, "u_color", "a_position", GLProgram::kUniformMVPMatrix},
        {kShaderLabelOutline, "u_effectColor", "a_color", GLProgram::kUniformSampler0},
        {kShader3DSkinPositionTexture, "u_matrixPalette", "a_texCoord", GLProgram::kUniformMVPMatrix},
        {kShader3DPositionNormal, "u_PointLightSourceColor", "a_normal", GLProgram::kUniformNormalMatrix},
        {kShader3DSkybox, "u_Env", nullptr, GLProgram::kBuiltinUniformCount},
        {kShader3DTerrain, "u_detailSize", "a_normal", GLProgram::kUniformMVPMatrix},
        {kShaderCameraClear, "depth", "a_color", GLProgram::kBuiltinUniformCount},
    };
    GLProgramCache* cache = GLProgramCache::getInstance();
    for (const Case& c : cases) {
        GLProgram* program = cache->getGLProgram(c.key);
        ASSERT_NE(program, nullptr) << c.key;
        if (c.uniform) {
            EXPECT_NE(program->getUniform(c.uniform), nullptr) << c.key << " " << c.uniform;
        }
        if (c.attribute) {
            GLProgram::VertexAttrib* attrib = program->getVertexAttrib(c.attribute);
            ASSERT_NE(attrib, nullptr) << c.key << " " << c.attribute;
            // Goes from name to index and back to name. An attribute bound to a location other
            // than its fixed one would come back under another name.
            EXPECT_STREQ(GLProgram::attributeName(attrib->index), c.attribute) << c.key;
        }
        if (c.builtin != GLProgram::kBuiltinUniformCount) {
            // GL gives location -1 for a uniform that is not active in the linked program.
            EXPECT_NE(program->getBuiltinUniformLocation(c.builtin), -1) << c.key;
        }
    }
}

TEST_F(GLProgramCacheTest, light_defines_carry_the_configured_light_counts)
{
    // Three different numbers, so counts swapped between the kinds of light would show in the
    // text.
    Configuration::getInstance()->setMaxSupportLightsInShader(2, 3, 4);
    EXPECT_EQ(GLProgramCache::getInstance()->getShaderMacrosForLight(),
              "\n#define MAX_DIRECTIONAL_LIGHT_NUM 2 \n"
              "\n#define MAX_POINT_LIGHT_NUM 3 \n"
              "\n#define MAX_SPOT_LIGHT_NUM 4 \n");
}

TEST_F(GLProgramCacheTest, config_file_loaded_rebuilds_the_lit_programs_in_place)
{
    GLProgramCache* cache = GLProgramCache::getInstance();
    GLProgram* lit = cache->getGLProgram(kShader3DPositionNormalTexture);
    ASSERT_NE(lit, nullptr);
    GLProgramState* state = GLProgramState::getOrCreateWithGLProgram(lit);
    // Starts from one directional light, the count that the fixture's teardown restores, so that
    // the size of 2 further down can come only from the rebuild.
    ASSERT_EQ(lit->getUniform("u_DirLightSourceColor")->size, 1);

    Configuration::getInstance()->setMaxSupportLightsInShader(2, 1, 0);
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    // A disabled dispatcher would drop the event. The test makes no reload call of its own, so the
    // rebuild depends on the cache listening for it.
    dispatcher->setEnabled(true);
    dispatcher->dispatchCustomEvent("config_file_loaded");

    // The pointer must stay the same because states and other holders keep it; only the GL program
    // inside is replaced.
    EXPECT_EQ(cache->getGLProgram(kShader3DPositionNormalTexture), lit) << "same object";
    EXPECT_EQ(linkStatus(lit), GL_TRUE);
    EXPECT_EQ(lit->getUniform("u_DirLightSourceColor")->size, 2);
    EXPECT_EQ(state->getGLProgram(), lit);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Fewer lights leave the lit program without the uniforms of the lights it lost, and their
// old locations may now belong to the lights it kept. A state made before the rebuild and one
// made after it send the kept lights and nothing else.
TEST_F(GLProgramCacheTest, a_lit_program_rebuilt_for_fewer_lights_drops_the_uniforms_it_lost)
{
    GLProgramCache* cache = GLProgramCache::getInstance();
    GLProgram* lit = cache->getGLProgram(kShader3DPositionNormalTexture);
    ASSERT_NE(lit, nullptr);
    // create() gives a state of its own rather than the shared one. It is retained because it has
    // to outlive the rebuild and is used until the end of the test.
    GLProgramState* before = GLProgramState::create(lit);
    before->retain();

    // One directional light and no others: the point and spot arrays vanish from the shader, so
    // their uniforms must be gone from the program's table too.
    Configuration::getInstance()->setMaxSupportLightsInShader(1, 0, 0);
    cache->reloadDefaultGLProgramsRelativeToLights();
    ASSERT_EQ(cache->getGLProgram(kShader3DPositionNormalTexture), lit);
    EXPECT_EQ(lit->getUniform("u_PointLightSourceColor"), nullptr);
    EXPECT_EQ(lit->getUniform("u_SpotLightSourcePosition"), nullptr);
    EXPECT_EQ(lit->getUniform("u_SpotLightSourceRangeInverse"), nullptr);
    GLProgramState* after = GLProgramState::create(lit);
    EXPECT_EQ(after->getUniformCount(), 4u) << "directional colour and direction, ambient, colour";

    // The two states send different values, so the second pass cannot succeed on what the first
    // left in GL. The fractions are exact in binary, which allows comparing them for equality
    // after the round trip.
    const struct {
        const char* name;
        GLProgramState* state;
        Vec3 light;
        Vec3 ambient;
    } uses[] = {{"made before", before, Vec3(0.25f, 0.5f, 0.75f), Vec3(0.125f, 0.0f, 0.0f)},
                {"made after", after, Vec3(0.75f, 0.5f, 0.25f), Vec3(0.0f, 0.125f, 0.0f)}};
    for (const auto& use : uses) {
        // The array setter keeps the pointer and reads it when applied, so the vector must stay
        // alive until applyUniforms(); it lives in the array being looped over.
        use.state->setUniformVec3v("u_DirLightSourceColor", 1, &use.light);
        use.state->setUniformVec3("u_AmbientLightSourceColor", use.ambient);
        use.state->applyGLProgram(Mat4::IDENTITY);
        use.state->applyUniforms();
        // Sending a value to an old location that now belongs to a uniform of another type or size
        // would raise a GL error here.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << use.name;
        const std::array<float, 4> light =
            uniformFloats(lit->getProgram(), lit->getUniformLocation("u_DirLightSourceColor"));
        const std::array<float, 4> ambient =
            uniformFloats(lit->getProgram(), lit->getUniformLocation("u_AmbientLightSourceColor"));
        EXPECT_EQ(Vec3(light[0], light[1], light[2]), use.light) << use.name;
        EXPECT_EQ(Vec3(ambient[0], ambient[1], ambient[2]), use.ambient) << use.name;
    }
    before->release();
}

// A built-in program that cannot be built on this GPU (here: far more lights than the shader
// limits allow) is logged and left out of the cache instead of being handed out half-made.
TEST_F(GLProgramCacheTest, leaves_out_a_builtin_program_that_does_not_build)
{
    GLProgramCache* cache = GLProgramCache::getInstance();
    // The program must be present first, so that the null after the reload shows a cached entry
    // being removed.
    ASSERT_NE(cache->getGLProgram(kShader3DPositionNormal), nullptr);
    Configuration::getInstance()->setMaxSupportLightsInShader(5000, 0, 0);

    cache->reloadDefaultGLProgramsRelativeToLights();
    EXPECT_EQ(cache->getGLProgram(kShader3DPositionNormal), nullptr);
    EXPECT_EQ(cache->getGLProgram(kShader3DPositionNormalTexture), nullptr);
    EXPECT_NE(cache->getGLProgram(kShaderPositionTextureColor), nullptr) << "others stay";

    // Repeats the check on a new cache, where the failing programs are met during the first build
    // instead of a reload.
    GLProgramCache::destroyInstance();
    cache = GLProgramCache::getInstance();
    EXPECT_EQ(cache->getGLProgram(kShader3DSkinPositionNormalTexture), nullptr);
    EXPECT_NE(cache->getGLProgram(kShader3DPosition), nullptr);
    // Failed builds can leave errors queued, and glGetError hands out one per call, so they are
    // drained before later checks look for GL_NO_ERROR.
    while (glGetError() != GL_NO_ERROR) {
    }
}

// A cache first used where no context is current (here: another thread) builds nothing there
// and builds its programs at the first lookup made with a context.
TEST_F(GLProgramCacheTest, builds_the_programs_once_a_context_is_current)
{
    GLProgramCache::destroyInstance();
    // Starts as a non-null marker that is never dereferenced, so a null afterwards must have been
    // written by the thread.
    GLProgram* withoutContext = reinterpret_cast<GLProgram*>(1);
    // A GL context is current per thread, and a new thread starts with none. The join comes before
    // the result is read, so the two threads do not race on it.
    std::thread([&withoutContext] {
        withoutContext = GLProgramCache::getInstance()->getGLProgram(kShaderPositionColor);
    }).join();
    EXPECT_EQ(withoutContext, nullptr);

    // The first lookup already created the cache without programs. This one must build them then,
    // instead of remembering the earlier miss.
    GLProgram* program = GLProgramCache::getInstance()->getGLProgram(kShaderPositionColor);
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(linkStatus(program), GL_TRUE);
}

TEST_F(GLProgramCacheTest, refuses_unknown_builtin_types)
{
    GLProgram* program = new GLProgram();
    // Both calls must fail before any GL program is created, which is why the program's id is
    // still 0 afterwards.
    EXPECT_FALSE(GLProgramCache::getInstance()->loadDefaultGLProgram(program, 28));
    EXPECT_FALSE(GLProgramCache::getInstance()->loadDefaultGLProgram(program, -1));
    EXPECT_EQ(program->getProgram(), 0u);
    program->release();
}

TEST_F(GLProgramCacheTest, shared_state_comes_from_the_cache_by_key)
{
    GLProgramState* first = GLProgramState::getOrCreateWithGLProgramName(kShaderPositionColor);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GLProgramState::getOrCreateWithGLProgramName(kShaderPositionColor), first);
    EXPECT_EQ(first->getGLProgram(), GLProgramCache::getInstance()->getGLProgram(kShaderPositionColor));
    // An unknown key gives null, not a state without a program.
    EXPECT_EQ(GLProgramState::getOrCreateWithGLProgramName("NoSuchShader"), nullptr);
}

}  // namespace
}  // namespace engine::test
