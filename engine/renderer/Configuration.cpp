/*
 * Collects engine facts and GPU capabilities in one dictionary and keeps the limits and flags as
 * plain members too. Creation writes only the engine keys; gatherGPUInfo later saves the extension
 * string before readExtensions searches it, and that step also passes the format support on to
 * Image. getValue and setValue work on the dictionary alone, so storing a "gl." key does not
 * change the matching member.
 */
#include "renderer/Configuration.h"

#include "image/Image.h"

#include <new>

#include "renderer/GLFunctions.h"
#include "renderer/GLStateCache.h"

namespace engine {

namespace {
namespace configuration {

Configuration* s_configuration = nullptr;

// GL_MAX_SAMPLES_APPLE: answered only where multisample resolve is supported.
constexpr GLenum kConfigurationMaxSamples = 0x8D57;

std::string glString(GLenum name)
{
    // A null answer becomes an empty string, because std::string must not be built from a null
    // pointer.
    const GLubyte* text = glGetString(name);
    return text ? reinterpret_cast<const char*>(text) : std::string();
}

// Reads one integer limit; a query the context rejects leaves 0 and no pending GL error.
int glInteger(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    if (GL::clearErrors()) value = 0;
    return value;
}

}  // namespace configuration
}  // namespace

Configuration* Configuration::getInstance()
{
    if (!configuration::s_configuration) {
        configuration::s_configuration = new (std::nothrow) Configuration();
        // When allocation fails the pointer stays null, so this call returns null and the next one
        // tries again.
        if (configuration::s_configuration) configuration::s_configuration->init();
    }
    return configuration::s_configuration;
}

void Configuration::destroyInstance()
{
    safeRelease(configuration::s_configuration);
    // The support that readExtensions handed to Image is held outside this record, so it is put
    // back to its defaults separately.
    Image::setTextureFormatSupport(TextureFormatSupport{});
}

bool Configuration::init()
{
    _valueDict["engine.version"] = Value(std::string("Copper engine ") + COPPER_VERSION);
    _valueDict["engine.compiled_with_profiler"] = Value(false);
    _valueDict["engine.compiled_with_gl_state_cache"] = Value(true);
    _valueDict["engine.build_type"] = Value("RELEASE");
    return true;
}

void Configuration::gatherGPUInfo()
{
    // An error still pending from earlier GL calls would make glInteger treat its first limit as
    // rejected and store 0.
    GL::clearErrors();
    _valueDict["gl.vendor"] = Value(configuration::glString(GL_VENDOR));
    _valueDict["gl.renderer"] = Value(configuration::glString(GL_RENDERER));
    _valueDict["gl.version"] = Value(configuration::glString(GL_VERSION));
    _glExtensions = configuration::glString(GL_EXTENSIONS);
    readLimits();
    readExtensions();
    GL::clearErrors();
}

void Configuration::readLimits()
{
    _maxTextureSize = configuration::glInteger(GL_MAX_TEXTURE_SIZE);
    _valueDict["gl.max_texture_size"] = Value(_maxTextureSize);
    _maxTextureUnits = configuration::glInteger(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS);
    _maxVertexUniformVectors = configuration::glInteger(GL_MAX_VERTEX_UNIFORM_VECTORS);
    _valueDict["gl.max_vertex_uniform_vectors"] = Value(_maxVertexUniformVectors);
    _valueDict["gl.max_texture_units"] = Value(_maxTextureUnits);
    _maxSamplesAllowed = configuration::glInteger(configuration::kConfigurationMaxSamples);
    _valueDict["gl.max_samples_allowed"] = Value(_maxSamplesAllowed);
}

// Divides the vectors left after the reserved ones by three, one joint's share, and keeps the
// result within 1 to 60. With one point and one spot light, 34 are reserved: 128 vectors give 94 /
// 3 = 31 joints, while 256 give 74, cut to 60.
int Configuration::getMaxSupportSkinningJoints() const
{
    constexpr int kMaxJoints = 60;
    constexpr int kMinimumVertexUniformVectors = 128;  // what every ES 2.0 device offers
    // The lit skinning program's other vertex uniforms: four matrices, the time and random
    // vectors, and one position per point and spot light, with some room to spare.
    const int reserved = 32 + _maxPointLightInShader + _maxSpotLightInShader;
    // The limit is 0 both before gatherGPUInfo and after a rejected query.
    const int vectors = _maxVertexUniformVectors > 0 ? _maxVertexUniformVectors
                                                     : kMinimumVertexUniformVectors;
    const int joints = (vectors - reserved) / 3;
    // High light counts can reserve more vectors than there are, which makes the quotient zero or
    // negative; the answer is then 1.
    return joints < 1 ? 1 : (joints > kMaxJoints ? kMaxJoints : joints);
}

void Configuration::readExtensions()
{
    // Information key, the text that must occur in the extension string (null: always
    // supported here), and the flag it sets, in the order the keys are written.
    struct ExtensionFlag {
        const char* key;
        const char* extension;
        bool Configuration::*flag;
    };
    // The vertex array entry carries no vendor prefix, so the substring search accepts the
    // extension under any vendor's name.
    static const ExtensionFlag kExtensionFlags[] = {
        {"gl.supports_ETC1", "GL_OES_compressed_ETC1_RGB8_texture", &Configuration::_supportsETC1},
        {"gl.supports_S3TC", "GL_EXT_texture_compression_s3tc", &Configuration::_supportsS3TC},
        {"gl.supports_ATITC", "GL_AMD_compressed_ATC_texture", &Configuration::_supportsATITC},
        {"gl.supports_PVRTC", "GL_IMG_texture_compression_pvrtc", &Configuration::_supportsPVRTC},
        {"gl.supports_NPOT", nullptr, &Configuration::_supportsNPOT},
        {"gl.supports_BGRA8888", "GL_IMG_texture_format_BGRA888", &Configuration::_supportsBGRA8888},
        {"gl.supports_discard_framebuffer", "GL_EXT_discard_framebuffer",
         &Configuration::_supportsDiscardFramebuffer},
        {"gl.supports_vertex_array_object", "vertex_array_object",
         &Configuration::_supportsShareableVAO},
    };
    for (const ExtensionFlag& entry : kExtensionFlags) {
        // A null extension short-circuits to true before the search, so no string is ever built
        // from it.
        this->*entry.flag = !entry.extension || checkForGLExtension(entry.extension);
        _valueDict[entry.key] = Value(this->*entry.flag);
    }
    // Image decoding converts what this GPU cannot take as it is.
    Image::setTextureFormatSupport(TextureFormatSupport{supportsPVRTC(), supportsETC(), supportsBGRA8888()});
}

// Also moves the result of getMaxSupportSkinningJoints, which reserves one vector per point and
// spot light but none per directional light.
void Configuration::setMaxSupportLightsInShader(int directional, int point, int spot)
{
    _maxDirLightInShader = directional;
    _maxPointLightInShader = point;
    _maxSpotLightInShader = spot;
}

bool Configuration::checkForGLExtension(const std::string& extensionName) const
{
    // Finds a substring, not a whole word, so part of an extension name is enough. Until
    // gatherGPUInfo has run the string is empty and the answer is false.
    return !_glExtensions.empty() && _glExtensions.find(extensionName) != std::string::npos;
}

std::string Configuration::getInfo() const
{
    return Value(_valueDict).getDescription();
}

Value Configuration::getValue(const std::string& key, const Value& defaultValue) const
{
    auto found = _valueDict.find(key);
    return found != _valueDict.end() ? found->second : defaultValue;
}

void Configuration::setValue(const std::string& key, const Value& value)
{
    if (value.isNull()) {
        _valueDict.erase(key);
    } else {
        _valueDict[key] = value;
    }
}

}  // namespace engine
