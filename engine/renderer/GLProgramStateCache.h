#pragma once

#include <unordered_map>

namespace engine {

class GLProgram;
class GLProgramState;

/// The program states shared by everyone who uses a program with default values, one per
/// program; the cache holds the only reference to each state it creates. GL thread only.
class GLProgramStateCache {
public:
    /// The cache, created on first use.
    static GLProgramStateCache* getInstance();
    /// Releases every state and deletes the cache.
    static void destroyInstance();

    /// The shared state of `program`, created on first request; null for a null program.
    GLProgramState* getGLProgramState(GLProgram* program);

    /// Releases every stored state.
    void removeAllGLProgramState();

    ~GLProgramStateCache();

private:
    GLProgramStateCache() = default;

    std::unordered_map<GLProgram*, GLProgramState*> _states;
};

}  // namespace engine
