/*
 * Pins down which calls the state cache passes on to GL and which it drops as repeats, for
 * blending, textures per unit, the current program, attribute arrays and vertex array objects. The
 * base fixture brings GL and the cache into agreement before each test, and the checks read GL
 * itself, not the cache. Deletion and invalidation get tests of their own, because a stale entry
 * would make the cache skip a call that GL needs.
 */
#include "renderer/GLStateCache.h"

#include "renderer/RenderState.h"
#include "GLStateTestSupport.h"

namespace engine::test {
namespace {

// Each test changes GL behind the cache's back after a cached call: a call the cache skips
// leaves that change visible, a call it makes overwrites it.
class GLStateCacheTest : public GLStateTestBase {
protected:
    void TearDown() override
    {
        // A direct delete leaves the cache naming dead textures, which is harmless because the
        // base restarts the cache right after.
        glDeleteTextures(2, textures);
        GLStateTestBase::TearDown();
    }

    void SetUp() override
    {
        GLStateTestBase::SetUp();
        glGenTextures(2, textures);
    }

    GLuint textures[2] = {};
};

TEST_F(GLStateCacheTest, blend_pair_one_zero_disables_blending_and_is_not_repeated)
{
    // Blending is switched on first so that the cached call has something visible to switch off.
    glEnable(GL_BLEND);
    GL::blendFunc(GL_ONE, GL_ZERO);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));

    glEnable(GL_BLEND);  // a direct call the cache does not see
    GL::blendFunc(GL_ONE, GL_ZERO);
    EXPECT_TRUE(glIsEnabled(GL_BLEND)) << "the same pair again is skipped";
}

TEST_F(GLStateCacheTest, other_blend_pairs_enable_blending_and_set_the_factors)
{
    GL::blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(integerState(GL_BLEND_SRC_RGB), GL_SRC_ALPHA);
    EXPECT_EQ(integerState(GL_BLEND_DST_RGB), GL_ONE_MINUS_SRC_ALPHA);

    GL::blendFunc(GL_ONE, GL_ONE);
    EXPECT_EQ(integerState(GL_BLEND_SRC_RGB), GL_ONE);
    EXPECT_EQ(integerState(GL_BLEND_DST_RGB), GL_ONE);
}

TEST_F(GLStateCacheTest, blending_is_mirrored_into_the_default_state_block)
{
    // Sets up the default block that the next line reads.
    RenderState::StateBlock::initialize();
    RenderState::StateBlock* block = RenderState::StateBlock::_defaultState;
    ASSERT_NE(block, nullptr);
    GL::setBlending(GL_SRC_ALPHA, GL_ONE);
    EXPECT_TRUE(block->isBlendEnabled());
    EXPECT_EQ(block->getBlendSrc(), static_cast<unsigned int>(GL_SRC_ALPHA));
    EXPECT_EQ(block->getBlendDst(), static_cast<unsigned int>(GL_ONE));
    GL::setBlending(GL_ONE, GL_ZERO);
    EXPECT_FALSE(block->isBlendEnabled());
}

TEST_F(GLStateCacheTest, binds_a_texture_once_until_it_is_deleted)
{
    GL::bindTexture2D(textures[0]);
    EXPECT_EQ(textureOnUnit(0), static_cast<GLint>(textures[0]));

    glBindTexture(GL_TEXTURE_2D, textures[1]);
    GL::bindTexture2D(textures[0]);
    EXPECT_EQ(textureOnUnit(0), static_cast<GLint>(textures[1])) << "skipped";

    // Must clear the cache entry as well: GL may hand the same name out again in glGenTextures
    // below, and a stale entry would then skip the bind and leave textures[1] on the unit.
    GL::deleteTexture(textures[0]);
    EXPECT_FALSE(glIsTexture(textures[0]));
    glGenTextures(1, &textures[0]);
    glBindTexture(GL_TEXTURE_2D, textures[1]);
    GL::bindTexture2D(textures[0]);
    EXPECT_EQ(textureOnUnit(0), static_cast<GLint>(textures[0])) << "bound again";
}

TEST_F(GLStateCacheTest, tracks_textures_per_unit)
{
    GL::bindTexture2DN(3, textures[0]);
    GL::bindTexture2DN(5, textures[1]);
    EXPECT_EQ(textureOnUnit(3), static_cast<GLint>(textures[0]));
    EXPECT_EQ(textureOnUnit(5), static_cast<GLint>(textures[1]));
    EXPECT_EQ(textureOnUnit(0), 0);
    // Binding to a unit leaves that unit active, so the last call decides.
    EXPECT_EQ(integerState(GL_ACTIVE_TEXTURE), GL_TEXTURE5);
}

TEST_F(GLStateCacheTest, binds_units_beyond_the_cached_range_every_time)
{
    const GLuint unit = GL::kMaxCachedUnits + 1;
    // Units count from 0, so unit n exists only if the limit is greater than n.
    if (integerState(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS) <= static_cast<GLint>(unit)) {
        GTEST_SKIP() << "the GPU has too few texture units";
    }
    GL::bindTexture2DN(unit, textures[0]);
    EXPECT_EQ(textureOnUnit(unit), static_cast<GLint>(textures[0]));
    // Lands on `unit`, which the cached bind left active; textureOnUnit restores the active unit
    // after reading.
    glBindTexture(GL_TEXTURE_2D, textures[1]);
    GL::bindTexture2DN(unit, textures[0]);
    EXPECT_EQ(textureOnUnit(unit), static_cast<GLint>(textures[0]));
    // Shows that the out-of-range unit was not mapped onto one of the cached ones.
    for (GLuint other = 0; other < GL::kMaxCachedUnits; ++other) {
        EXPECT_EQ(textureOnUnit(other), 0) << other;
    }
}

TEST_F(GLStateCacheTest, uses_a_program_once_and_forgets_it_when_deleted)
{
    const GLuint program = glCreateProgram();
    GL::useProgram(program);  // not linked: GL refuses it, but the cache records the call
    while (glGetError() != GL_NO_ERROR) {
    }
    GL::useProgram(program);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "skipped, so no second error";
    GL::deleteProgram(program);
    // The program never became current, so GL deletes it at once instead of waiting until it is
    // out of use.
    EXPECT_FALSE(glIsProgram(program));
    GL::useProgram(0);
    EXPECT_EQ(integerState(GL_CURRENT_PROGRAM), 0);
}

TEST_F(GLStateCacheTest, enables_exactly_the_requested_attribute_arrays)
{
    // Each bit stands for the attribute location of the same number. The masks go from locations 0
    // and 2 to 0, 1 and 2, then to 15 alone, and only bits that differ from the previous mask
    // cause GL calls.
    GL::enableVertexAttribs(GL::kAttribFlagPosition | GL::kAttribFlagTexCoord);
    EXPECT_TRUE(attribArrayEnabled(0));
    EXPECT_FALSE(attribArrayEnabled(1));
    EXPECT_TRUE(attribArrayEnabled(2));

    glDisableVertexAttribArray(0);  // behind the cache's back
    GL::enableVertexAttribs(GL::kAttribFlagPositionColorTexCoord);
    EXPECT_FALSE(attribArrayEnabled(0)) << "unchanged bit: untouched";
    EXPECT_TRUE(attribArrayEnabled(1));

    GL::enableVertexAttribs(1u << 15);
    EXPECT_FALSE(attribArrayEnabled(1));
    EXPECT_FALSE(attribArrayEnabled(2));
    EXPECT_TRUE(attribArrayEnabled(15));
}

TEST_F(GLStateCacheTest, enabling_attributes_unbinds_the_vertex_array_object)
{
    if (!Configuration::getInstance()->supportsShareableVAO()) GTEST_SKIP() << "no VAOs";
    GLuint vao = 0;
    GL::genVertexArrays(1, &vao);
    GL::bindVAO(vao);
    EXPECT_EQ(integerState(GL_VERTEX_ARRAY_BINDING_OES), static_cast<GLint>(vao));
    // Array enables are stored in the bound vertex array object, so without the unbinding this
    // call would alter `vao` instead of the default state.
    GL::enableVertexAttribs(GL::kAttribFlagPosition);
    EXPECT_EQ(integerState(GL_VERTEX_ARRAY_BINDING_OES), 0);
    GL::deleteVertexArrays(1, &vao);
}

TEST_F(GLStateCacheTest, invalidation_forgets_bindings_but_not_the_active_unit)
{
    GL::bindTexture2DN(2, textures[0]);
    glBindTexture(GL_TEXTURE_2D, textures[1]);  // unit 2 is active
    GL::invalidateStateCache();
    GL::bindTexture2DN(2, textures[0]);
    EXPECT_EQ(textureOnUnit(2), static_cast<GLint>(textures[0])) << "bound again";

    glActiveTexture(GL_TEXTURE0);  // behind the cache's back
    GL::invalidateStateCache();
    // The cache still holds unit 2 and skips this call, so GL stays on unit 0.
    GL::activeTexture(GL_TEXTURE2);
    EXPECT_EQ(integerState(GL_ACTIVE_TEXTURE), GL_TEXTURE0) << "the cached unit survived";
    // Moves GL back to the unit the cache believes in, so the two agree again.
    glActiveTexture(GL_TEXTURE2);
}

}  // namespace
}  // namespace engine::test
