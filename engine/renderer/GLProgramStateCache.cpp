/*
 * Keeps one shared state per program, creating it at the first request and holding a reference
 * until the cache is emptied or destroyed.
 */
#include "renderer/GLProgramStateCache.h"

#include <new>

#include "renderer/GLProgramState.h"

namespace engine {

namespace {
namespace gl_program_state_cache {

GLProgramStateCache* s_glProgramStateCache = nullptr;

}  // namespace gl_program_state_cache
}  // namespace

GLProgramStateCache* GLProgramStateCache::getInstance()
{
    if (!gl_program_state_cache::s_glProgramStateCache) gl_program_state_cache::s_glProgramStateCache = new (std::nothrow) GLProgramStateCache();
    return gl_program_state_cache::s_glProgramStateCache;
}

void GLProgramStateCache::destroyInstance()
{
    delete gl_program_state_cache::s_glProgramStateCache;
    // Cleared so that a later getInstance builds a new cache instead of returning the deleted one.
    gl_program_state_cache::s_glProgramStateCache = nullptr;
}

GLProgramStateCache::~GLProgramStateCache()
{
    removeAllGLProgramState();
}

GLProgramState* GLProgramStateCache::getGLProgramState(GLProgram* program)
{
    if (!program) return nullptr;
    auto found = _states.find(program);
    if (found != _states.end()) return found->second;
    auto* state = new (std::nothrow) GLProgramState();
    if (!state) return nullptr;
    if (!state->init(program)) {
        delete state;
        return nullptr;
    }
    // The state retains its program, so the address used as key cannot be reused by another
    // program while the entry exists.
    _states.emplace(program, state);  // the cache keeps the creation reference
    return state;
}

void GLProgramStateCache::removeAllGLProgramState()
{
    // Drops just the cache's reference; a state retained elsewhere lives on.
    for (auto& entry : _states) entry.second->release();
    _states.clear();
}

}  // namespace engine
