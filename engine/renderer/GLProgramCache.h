#pragma once

#include <string>
#include <unordered_map>

#include "base/Ref.h"

namespace engine {

class EventDispatcher;
class EventListenerCustom;
class GLProgram;

/// The 28 built-in programs under their keys ("ShaderPositionTextureColor", ...; see
/// BuiltinShaders.h), built when the cache is first used with a GL context current (a cache
/// made without one builds them at the first lookup that has one). A program that does not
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

    /// Builds every built-in program (when a GL context is current) and listens for
    /// "config_file_loaded"; true.
    bool init();

    /// The program stored under `key`; null when there is none.
    GLProgram* getGLProgram(const std::string& key);

    /// Stores `program` (retained) under `key`, replacing and releasing any previous one.
    void addGLProgram(GLProgram* program, const std::string& key);

    /// Builds the 28 built-in programs and stores those that work.
    void loadDefaultGLPrograms();

    /// Builds built-in program `type` (0-27) into `program`; false (logged) when the type is
    /// unknown or the program does not compile or link.
    bool loadDefaultGLProgram(GLProgram* program, int type);

    /// The light-count defines put in front of the lit programs' sources.
    std::string getShaderMacrosForLight() const;

    /// Rebuilds the three lit programs in place (their objects keep their identity); a program
    /// that fails to rebuild is removed from the cache.
    void reloadDefaultGLProgramsRelativeToLights();

private:
    std::unordered_map<std::string, GLProgram*> _programs;
    bool _defaultsLoaded = false;
    EventListenerCustom* _configListener = nullptr;  // retained
    EventDispatcher* _configDispatcher = nullptr;    // retained, to unregister the listener
};

}  // namespace engine
