#include "renderer/GLProgramCache.h"

#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "base/Log.h"
#include "event/EventDispatcher.h"
#include "event/EventListenerCustom.h"
#include "renderer/BuiltinShaders.h"
#include "renderer/Configuration.h"
#include "renderer/GLFunctions.h"
#include "renderer/GLProgram.h"
#include "renderer/GLStateCache.h"
#include "renderer/ProgramBinaryCache.h"
#include "scene/Director.h"
#include "storage/FileUtils.h"

namespace engine {

namespace {

GLProgramCache* s_glProgramCache = nullptr;

// The lit programs rebuilt when the light counts may have changed, with their types.
struct GLProgramCacheLitProgram {
    const char* key;
    int type;
};
constexpr GLProgramCacheLitProgram kGLProgramCacheLitPrograms[] = {
    {kShader3DPositionNormal, 20},
    {kShader3DPositionNormalTexture, 21},
    {kShader3DSkinPositionNormalTexture, 22},
};

// Without a current context GL answers no strings (and builds nothing).
bool glProgramCacheHasContext()
{
    return glGetString(GL_VERSION) != nullptr;
}

// File of the built-in programs' binaries in the caches directory.
constexpr const char* kGLProgramCacheBinaryFile = "programs.bin";

// Where the built-in programs' binaries are kept, or empty when the driver cannot give
// binaries or there is no caches directory.
std::string glProgramCacheBinaryPath()
{
    GLint formats = 0;
    if (!Configuration::getInstance()->checkForGLExtension("GL_OES_get_program_binary")) return "";
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS_OES, &formats);
    FileUtils* files = FileUtils::getInstance();
    const std::string directory = files ? files->getCachesPath() : std::string();
    if (formats <= 0 || directory.empty()) return "";
    return directory + kGLProgramCacheBinaryFile;
}

std::string glProgramCacheString(GLenum name)
{
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    return text ? text : "";
}

}  // namespace

GLProgramCache* GLProgramCache::getInstance()
{
    if (!s_glProgramCache) {
        s_glProgramCache = new (std::nothrow) GLProgramCache();
        if (s_glProgramCache && !s_glProgramCache->init()) safeRelease(s_glProgramCache);
    }
    return s_glProgramCache;
}

void GLProgramCache::destroyInstance()
{
    safeRelease(s_glProgramCache);
}

GLProgramCache::~GLProgramCache()
{
    if (_configListener && _configDispatcher) _configDispatcher->removeEventListener(_configListener);
    safeRelease(_configListener);
    safeRelease(_configDispatcher);
    for (auto& entry : _programs) entry.second->release();
}

bool GLProgramCache::init()
{
    if (glProgramCacheHasContext()) loadDefaultGLPrograms();
    _configListener = EventListenerCustom::create(
        "config_file_loaded", [this](EventCustom*) { reloadDefaultGLProgramsRelativeToLights(); });
    if (_configListener) {
        _configListener->retain();
        assignRetained(_configDispatcher, Director::getInstance()->getEventDispatcher());
        if (_configDispatcher) _configDispatcher->addEventListenerWithFixedPriority(_configListener, -1);
    }
    return true;
}

GLProgram* GLProgramCache::getGLProgram(const std::string& key)
{
    if (!_defaultsLoaded && glProgramCacheHasContext()) loadDefaultGLPrograms();
    auto found = _programs.find(key);
    return found != _programs.end() ? found->second : nullptr;
}

void GLProgramCache::addGLProgram(GLProgram* program, const std::string& key)
{
    auto found = _programs.find(key);
    if (found != _programs.end()) {
        if (found->second == program) return;
        found->second->release();
        _programs.erase(found);
    }
    if (!program) return;
    program->retain();
    _programs.emplace(key, program);
}

void GLProgramCache::loadDefaultGLPrograms()
{
    _defaultsLoaded = true;
    std::vector<std::string> sources;
    for (int type = 0; type < kBuiltinShaderCount; ++type) {
        BuiltinProgramSources program = builtinProgramSources(type);
        sources.push_back(program.vertex + '\0' + program.fragment + '\0' + program.extraAttribute);
    }
    const std::string driver = glProgramCacheString(GL_RENDERER) + '\0' + glProgramCacheString(GL_VERSION);
    ProgramBinaryCache binaries(ProgramBinaryCache::makeKey(driver, sources), kBuiltinShaderCount);
    const std::string binaryPath = glProgramCacheBinaryPath();
    if (!binaryPath.empty()) binaries.read(binaryPath);

    bool compiledAny = false;
    for (int type = 0; type < kBuiltinShaderCount; ++type) {
        auto* program = new (std::nothrow) GLProgram();
        if (!program) continue;
        bool loaded = loadCachedDefaultGLProgram(program, binaries.find(std::size_t(type)));
        if (!loaded && loadDefaultGLProgram(program, type)) {
            loaded = compiledAny = true;
            ProgramBinaryCache::Entry entry;
            if (!binaryPath.empty() && program->getProgramBinary(&entry.format, &entry.bytes)) {
                binaries.set(std::size_t(type), std::move(entry));
            }
        }
        if (loaded) addGLProgram(program, builtinShader(type)->key);
        program->release();
    }
    if (compiledAny && !binaryPath.empty()) binaries.write(binaryPath);
}

bool GLProgramCache::loadCachedDefaultGLProgram(GLProgram* program,
                                                const ProgramBinaryCache::Entry* binary)
{
    if (!binary || !program->initWithProgramBinary(binary->format, binary->bytes)) return false;
    program->updateUniforms();
    return true;
}

GLProgramCache::BuiltinProgramSources GLProgramCache::builtinProgramSources(int type) const
{
    BuiltinProgramSources sources;
    const BuiltinShader* shader = builtinShader(type);
    if (!shader) return sources;
    sources.vertex = shader->vertexSource;
    sources.fragment = shader->fragmentSource;
    if (shader->needsLightDefines) {
        const std::string lightDefines = getShaderMacrosForLight();
        sources.vertex = lightDefines + sources.vertex;
        sources.fragment = lightDefines + sources.fragment;
    }
    if (shader->extraAttribute) sources.extraAttribute = shader->extraAttribute;
    return sources;
}

bool GLProgramCache::loadDefaultGLProgram(GLProgram* program, int type)
{
    const BuiltinShader* shader = builtinShader(type);
    if (!program || !shader) return false;
    const BuiltinProgramSources sources = builtinProgramSources(type);
    bool built = program->initWithByteArrays(sources.vertex.c_str(), sources.fragment.c_str());
    if (built && !sources.extraAttribute.empty()) program->bindAttribLocation(sources.extraAttribute, 0);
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
    for (const GLProgramCacheLitProgram& lit : kGLProgramCacheLitPrograms) {
        GLProgram* program = getGLProgram(lit.key);
        if (!program) continue;
        // The object keeps its identity for the program states that hold it; its old GL
        // program is deleted here because reset only forgets the names.
        if (program->getProgram() != 0) GL::deleteProgram(program->getProgram());
        program->reset();
        if (!loadDefaultGLProgram(program, lit.type)) addGLProgram(nullptr, lit.key);
    }
}

}  // namespace engine
