#pragma once

#include <bitset>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "base/Ref.h"
#include "renderer/BuiltinShaders.h"

namespace engine {

class GLProgram;

/// The 28 built-in programs under their keys ("ShaderPositionTextureColor", ...; see
/// BuiltinShaders.h). Each is built at the first lookup of its key made with a GL context
/// current, so that a start-up compiles only the programs its first frames draw with (a game
/// uses a handful of the 28). A program that does not
/// compile or link is logged and left out, so getGLProgram never hands out a broken program.
/// The three lit programs are rebuilt in place when the configuration file is loaded.
/// GL thread only.
class GLProgramCache : public Ref {
public:
    /// The cache, built on first use (needs a current GL context).
    static GLProgramCache* getInstance();
    /// Releases the cache and its programs.
    static void destroyInstance();

    ~GLProgramCache() override;

    /// Listens for "config_file_loaded"; true. Builds no program.
    bool init();

    /// The program stored under `key`, building the built-in program of that key the first time
    /// it is asked for (when a GL context is current); null when there is none.
    GLProgram* getGLProgram(const std::string& key);

    /// Stores `program` (retained) under `key`, replacing and releasing any previous one.
    void addGLProgram(GLProgram* program, const std::string& key);

    /// Whether `program` is stored under `key` as the built-in program the cache built for it
    /// (false for a program a caller added under that key).
    bool isBuiltinGLProgram(const GLProgram* program, const std::string& key) const;

    /// Builds the 28 built-in programs and stores those that work.
    void loadDefaultGLPrograms();

    /// Builds built-in program `type` (0-27) into `program`; false (logged) when the type is
    /// unknown or the program does not compile or link.
    bool loadDefaultGLProgram(GLProgram* program, int type);

    /// The light-count defines put in front of the lit programs' sources.
    std::string getShaderMacrosForLight() const;

    /// Rebuilds those of the three lit programs that are built in place (their objects keep
    /// their identity); a program that fails to rebuild is removed from the cache.
    void reloadDefaultGLProgramsRelativeToLights();

private:
    /// addGLProgram for a built-in program the cache built itself.
    void addBuiltinGLProgram(GLProgram* program, const std::string& key);

    std::unordered_map<std::string, GLProgram*> _programs;
    std::unordered_set<std::string> _builtinKeys;  // keys whose program the cache built itself
    std::bitset<kBuiltinShaderCount> _builtinTried;  // built-in types built (or found unusable)
    std::function<void()> _stopConfigListening;  // ends the "config_file_loaded" listener
};

}  // namespace engine
