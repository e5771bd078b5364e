/*
 * Checks the configuration record before and after it gathers GPU facts. A new record already
 * answers for the engine's own keys and returns defaults, while GPU limits read as zero and flags
 * as false until gatherGPUInfo runs with a current GL context. The record is shared by the whole
 * process, so the fixture replaces it before each test and leaves a gathered one afterwards. GPU
 * names and limits are compared with direct GL queries, so they may differ between machines.
 */
#include "renderer/Configuration.h"

#include <cstring>
#include <string>

#include "GLStateTestSupport.h"

namespace engine::test {
namespace {

class ConfigurationTest : public GLTestFixture {
protected:
    void SetUp() override
    {
        GLTestFixture::SetUp();
        Configuration::destroyInstance();
        configuration = Configuration::getInstance();
    }

    void TearDown() override
    {
        Configuration::destroyInstance();
        Configuration::getInstance()->gatherGPUInfo();  // leave the process's record complete
    }

    static std::string glString(GLenum name)
    {
        // Needs a current context: glGetString returns null without one, and a std::string cannot
        // be built from null.
        return reinterpret_cast<const char*>(glGetString(name));
    }

    static GLint glInteger(GLenum name)
    {
        // Starts at zero because a failed query leaves the variable unwritten.
        GLint value = 0;
        glGetIntegerv(name, &value);
        return value;
    }

    Configuration* configuration = nullptr;
};

TEST_F(ConfigurationTest, knows_no_gpu_facts_before_gathering)
{
    EXPECT_EQ(configuration->getMaxTextureSize(), 0);
    EXPECT_FALSE(configuration->supportsNPOT());
    EXPECT_FALSE(configuration->supportsShareableVAO());
    EXPECT_TRUE(configuration->getValue("gl.renderer").isNull());
    // The engine's own keys are filled without a GL context, so they can be read before gathering.
    EXPECT_EQ(configuration->getValue("engine.build_type").asString(), "RELEASE");
    EXPECT_TRUE(configuration->getValue("engine.compiled_with_gl_state_cache").asBool());
    EXPECT_FALSE(configuration->getValue("engine.compiled_with_profiler").asBool());
    // Searches for the version macro instead of comparing, so the value may hold other text around
    // it.
    EXPECT_NE(configuration->getValue("engine.version").asString().find(COPPER_VERSION),
              std::string::npos);
}

TEST_F(ConfigurationTest, setting_keys_fall_back_to_the_callers_defaults)
{
    // The record has no value for these keys, so the second argument comes back, whatever its
    // type: integer, string or boolean.
    EXPECT_EQ(configuration->getValue("engine.fps", Value(60)).asInt(), 60);
    EXPECT_EQ(configuration->getValue("engine.gl.projection", Value("3d")).asString(), "3d");
    EXPECT_FALSE(configuration->getValue("engine.display_fps", Value(false)).asBool());
}

TEST_F(ConfigurationTest, gathers_the_gpu_facts_from_the_current_context)
{
    GLint ignored = 0;
    // GL keeps an error until glGetError reads it, so the check after gathering also fails if this
    // older error is still pending.
    glGetIntegerv(0xFFFF, &ignored);  // an error left pending by someone else
    configuration->gatherGPUInfo();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "queries leave no error behind";

    EXPECT_EQ(configuration->getValue("gl.vendor").asString(), glString(GL_VENDOR));
    EXPECT_EQ(configuration->getValue("gl.renderer").asString(), glString(GL_RENDERER));
    EXPECT_EQ(configuration->getValue("gl.version").asString(), glString(GL_VERSION));
    EXPECT_EQ(configuration->getMaxTextureSize(), glInteger(GL_MAX_TEXTURE_SIZE));
    EXPECT_GT(configuration->getMaxTextureSize(), 0);
    // The limit is available both by key and by getter, and the two must agree.
    EXPECT_EQ(configuration->getValue("gl.max_texture_size").asInt(), configuration->getMaxTextureSize());
    EXPECT_EQ(configuration->getMaxTextureUnits(), glInteger(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS));
    // Zero is accepted, for a context that offers no multisampling.
    EXPECT_GE(configuration->getValue("gl.max_samples_allowed").asInt(), 0);
    EXPECT_TRUE(configuration->supportsNPOT());
    EXPECT_TRUE(configuration->getValue("gl.supports_NPOT").asBool());
}

// Every extension flag follows the extension string; ETC and S3TC are never used here even
// when the GPU offers them.
TEST_F(ConfigurationTest, extension_keys_follow_the_extension_string)
{
    configuration->gatherGPUInfo();
    const std::string extensions = glString(GL_EXTENSIONS);
    const auto has = [&extensions](const char* name) {
        return extensions.find(name) != std::string::npos;
    };
    struct Case {
        const char* key;
        const char* extension;
    };
    // The last entry leaves out the prefix, so the search finds the extension under more than one
    // name, such as GL_OES_vertex_array_object or GL_ARB_vertex_array_object.
    const Case cases[] = {
        {"gl.supports_ETC1", "GL_OES_compressed_ETC1_RGB8_texture"},
        {"gl.supports_S3TC", "GL_EXT_texture_compression_s3tc"},
        {"gl.supports_ATITC", "GL_AMD_compressed_ATC_texture"},
        {"gl.supports_PVRTC", "GL_IMG_texture_compression_pvrtc"},
        {"gl.supports_BGRA8888", "GL_IMG_texture_format_BGRA888"},
        {"gl.supports_discard_framebuffer", "GL_EXT_discard_framebuffer"},
        {"gl.supports_vertex_array_object", "vertex_array_object"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(configuration->getValue(c.key).asBool(), has(c.extension)) << c.key;
    }
    EXPECT_EQ(configuration->supportsShareableVAO(), has("vertex_array_object"));
    EXPECT_EQ(configuration->supportsPVRTC(), has("GL_IMG_texture_compression_pvrtc"));
    // The keys for ETC1 and S3TC still report what the GPU offers, as checked in the loop; it is
    // these two getters that stay false regardless. Code choosing a texture format gets a
    // different answer from each.
    EXPECT_FALSE(configuration->supportsETC());
    EXPECT_FALSE(configuration->supportsS3TC());
}

TEST_F(ConfigurationTest, describes_the_four_engine_keys_and_the_fourteen_gl_keys)
{
    configuration->gatherGPUInfo();
    const std::string info = configuration->getInfo();
    const char* keys[] = {
        "engine.version", "engine.compiled_with_profiler", "engine.compiled_with_gl_state_cache",
        "engine.build_type", "gl.vendor", "gl.renderer", "gl.version", "gl.max_texture_size",
        "gl.max_texture_units", "gl.max_samples_allowed", "gl.supports_ETC1", "gl.supports_S3TC",
        "gl.supports_ATITC", "gl.supports_PVRTC", "gl.supports_NPOT", "gl.supports_BGRA8888",
        "gl.supports_discard_framebuffer", "gl.supports_vertex_array_object",
    };
    // Looks for the key names alone; the values and their layout in the text are not checked.
    for (const char* key : keys) EXPECT_NE(info.find(key), std::string::npos) << key;
}

TEST_F(ConfigurationTest, a_destroyed_record_is_created_afresh)
{
    configuration->gatherGPUInfo();
    // The fixture's pointer belongs to the record destroyed here, so the next line asks
    // getInstance again. A limit of zero shows that the new record has not taken over the gathered
    // facts.
    Configuration::destroyInstance();
    EXPECT_EQ(Configuration::getInstance()->getMaxTextureSize(), 0);
}

TEST_F(ConfigurationTest, lit_shaders_default_to_one_light_of_each_kind)
{
    // Read from a new record without gathering, so these defaults do not depend on the GPU.
    EXPECT_EQ(configuration->getMaxSupportDirLightInShader(), 1);
    EXPECT_EQ(configuration->getMaxSupportPointLightInShader(), 1);
    EXPECT_EQ(configuration->getMaxSupportSpotLightInShader(), 1);
    EXPECT_EQ(configuration->getAnimate3DQuality(), 1);
}

}  // namespace
}  // namespace engine::test
