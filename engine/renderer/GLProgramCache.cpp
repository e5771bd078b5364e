/*
 * Builds the engine's built-in shader programs on demand and shares one object per key. A lookup
 * returns the stored program or finds the built-in type with that key, puts the needed defines
 * before its sources, compiles, links and stores it. The map holds one reference per entry, and a
 * separate key set tells programs the cache built from those callers added. When the configuration
 * file is loaded, the lit programs are rebuilt inside their existing objects.
 */
#include "renderer/GLProgramCache.h"

#include <cstdio>
#include <new>

#include "base/Log.h"
#include "renderer/BuiltinShaders.h"
#include "renderer/Configuration.h"
#include "renderer/GLFunctions.h"
#include "renderer/GLProgram.h"
#include "renderer/GLStateCache.h"
#include "renderer/RenderHost.h"

namespace engine {

namespace {
namespace gl_program_cache {

GLProgramCache* s_glProgramCache = nullptr;

// The lit programs rebuilt when the light counts may have changed, with their types.
struct GLProgramCacheLitProgram {
    // Key and type must name the same built-in shader: the key finds the cached object, and the
    // type selects the sources it is rebuilt from.
    const char* key;
    int type;
};
constexpr GLProgramCacheLitProgram kGLProgramCacheLitPrograms[] = {
    {kShader3DPositionNormal, 20},
    {kShader3DPositionNormalTexture, 21},
    {kShader3DSkinPositionNormalTexture, 22},
};

// Without a current context GL answers no strings (and builds nothing).
bool hasContext()
{
    return glGetString(GL_VERSION) != nullptr;
}

}  // namespace gl_program_cache
}  // namespace

GLProgramCache* GLProgramCache::getInstance()
{
    if (!gl_program_cache::s_glProgramCache) {
        gl_program_cache::s_glProgramCache = new (std::nothrow) GLProgramCache();
        if (gl_program_cache::s_glProgramCache && !gl_program_cache::s_glProgramCache->init()) safeRelease(gl_program_cache::s_glProgramCache);
    }
    return gl_program_cache::s_glProgramCache;
}

void GLProgramCache::destroyInstance()
{
    safeRelease(gl_program_cache::s_glProgramCache);
}

GLProgramCache::~GLProgramCache()
{
    // The listener captures this, so it is ended before the object goes. The function is empty
    // when the host offers no listen.
    if (_stopConfigListening) _stopConfigListening();
    for (auto& entry : _programs) entry.second->release();
}

bool GLProgramCache::init()
{
    const RenderHost& host = RenderHost::current();
    if (host.listen) {
        _stopConfigListening =
            host.listen("config_file_loaded", -1, [this] { reloadDefaultGLProgramsRelativeToLights(); });
    }
    return true;
}

GLProgram* GLProgramCache::getGLProgram(const std::string& key)
{
    auto found = _programs.find(key);
    if (found != _programs.end()) return found->second;
    // Stored programs are returned before this check, so only a build needs the context. The tried
    // bit is still clear here, which lets a later lookup build the program.
    if (!gl_program_cache::hasContext()) return nullptr;
    for (int type = 0; type < kBuiltinShaderCount; ++type) {
        if (_builtinTried[type] || key != builtinShader(type)->key) continue;
        // Set before the build so that a shader that fails is not compiled and logged again on
        // each lookup.
        _builtinTried[type] = true;
        auto* program = new (std::nothrow) GLProgram();
        if (!program) return nullptr;
        if (loadDefaultGLProgram(program, type)) addBuiltinGLProgram(program, key);
        // Drops the creation reference; a stored program lives on through the one addGLProgram
        // took.
        program->release();
        found = _programs.find(key);
        return found != _programs.end() ? found->second : nullptr;
    }
    return nullptr;
}

void GLProgramCache::addGLProgram(GLProgram* program, const std::string& key)
{
    auto found = _programs.find(key);
    if (found != _programs.end()) {
        // Storing the same object again stops here, as the release below could destroy it before
        // it is retained.
        if (found->second == program) return;
        found->second->release();
        _programs.erase(found);
        _builtinKeys.erase(key);
    }
    // A null program just removes the entry, which the light reload uses after a failed rebuild.
    if (!program) return;
    program->retain();
    _programs.emplace(key, program);
}

void GLProgramCache::addBuiltinGLProgram(GLProgram* program, const std::string& key)
{
    addGLProgram(program, key);
    // Must follow addGLProgram, which erases the key's mark when it replaces an entry.
    _builtinKeys.insert(key);
}

bool GLProgramCache::isBuiltinGLProgram(const GLProgram* program, const std::string& key) const
{
    const auto found = _programs.find(key);
    return program && found != _programs.end() && found->second == program && _builtinKeys.count(key) != 0;
}

void GLProgramCache::loadDefaultGLPrograms()
{
    _builtinTried.set();
    for (int type = 0; type < kBuiltinShaderCount; ++type) {
        auto* program = new (std::nothrow) GLProgram();
        if (!program) continue;
        if (loadDefaultGLProgram(program, type)) addBuiltinGLProgram(program, builtinShader(type)->key);
        program->release();
    }
}

bool GLProgramCache::loadDefaultGLProgram(GLProgram* program, int type)
{
    const BuiltinShader* shader = builtinShader(type);
    if (!program || !shader) return false;
    std::string vertex = shader->vertexSource;
    std::string fragment = shader->fragmentSource;
    // The define has to precede its use in the source. With a limit of 60, the text starts with
    // the line #define SKINNING_JOINT_COUNT 60.
    if (vertex.find("SKINNING_JOINT_COUNT") != std::string::npos) {
        vertex = "\n#define SKINNING_JOINT_COUNT " +
                 std::to_string(Configuration::getInstance()->getMaxSupportSkinningJoints()) + "\n" +
                 vertex;
    }
    if (shader->needsLightDefines) {
        const std::string lightDefines = getShaderMacrosForLight();
        vertex = lightDefines + vertex;
        fragment = lightDefines + fragment;
    }
    bool built = program->initWithByteArrays(vertex.c_str(), fragment.c_str());
    // GL applies an attribute binding at the next link, so this belongs between compiling and
    // linking.
    if (built && shader->extraAttribute) program->bindAttribLocation(shader->extraAttribute, 0);
    built = built && program->link();
    if (!built) {
        log("GLProgramCache: built-in program \"%s\" is unusable and is not cached", shader->key);
        return false;
    }
    program->updateUniforms();
    return true;
}

std::string GLProgramCache::getShaderMacrosForLight() const
{
    const Configuration* configuration = Configuration::getInstance();
    char text[256];
    // The buffer has room to spare: with three 11-character numbers such as -2147483648 the text
    // is 131 characters long.
    std::snprintf(text, sizeof(text),
                  "\n#define MAX_DIRECTIONAL_LIGHT_NUM %d \n"
                  "\n#define MAX_POINT_LIGHT_NUM %d \n"
                  "\n#define MAX_SPOT_LIGHT_NUM %d \n",
                  configuration->getMaxSupportDirLightInShader(),
                  configuration->getMaxSupportPointLightInShader(),
                  configuration->getMaxSupportSpotLightInShader());
    return text;
}

void GLProgramCache::reloadDefaultGLProgramsRelativeToLights()
{
    for (const gl_program_cache::GLProgramCacheLitProgram& lit : gl_program_cache::kGLProgramCacheLitPrograms) {
        // A program not built yet is built from the new configuration when it is first used.
        const auto found = _programs.find(lit.key);
        if (found == _programs.end()) continue;
        GLProgram* program = found->second;
        // The object keeps its identity for the program states that hold it; its old GL
        // program is deleted here because reset only forgets the names.
        if (program->getProgram() != 0) GL::deleteProgram(program->getProgram());
        program->reset();
        // The tried bits are left alone, so a lookup does not build a removed program again once
        // its type was tried.
        if (!loadDefaultGLProgram(program, lit.type)) addGLProgram(nullptr, lit.key);
    }
}

}  // namespace engine
