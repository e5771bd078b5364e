/*
 * Keeps a stack of autorelease pools behind one lazily built manager. Pools enter and leave it
 * through push() and pop(). The last one pushed is the current one.
 */
#include "base/PoolManager.h"

#include "base/AutoreleasePool.h"

namespace engine {

namespace {
namespace pool_manager {
PoolManager* g_poolManager = nullptr;
constexpr std::size_t kReservedPools = 10;
}  // namespace pool_manager
}  // namespace

PoolManager* PoolManager::getInstance()
{
    if (!pool_manager::g_poolManager) {
        // The pointer is set before the first pool is built, since that pool's constructor needs a
        // manager to push itself on.
        pool_manager::g_poolManager = new PoolManager();
        // The first pool pushes itself on the stack.
        new AutoreleasePool("engine autorelease pool");
    }
    return pool_manager::g_poolManager;
}

void PoolManager::destroyInstance()
{
    // The pointer is cleared only after the delete, so getInstance() calls made while the pools
    // are destroyed still reach this manager.
    delete pool_manager::g_poolManager;
    pool_manager::g_poolManager = nullptr;
}

PoolManager::PoolManager()
{
    _releasePoolStack.reserve(pool_manager::kReservedPools);
}

PoolManager::~PoolManager()
{
    while (!_releasePoolStack.empty()) {
        // The pool's destructor clears it and pops it from this stack.
        delete _releasePoolStack.back();
    }
}

AutoreleasePool* PoolManager::getCurrentPool() const
{
    return _releasePoolStack.back();
}

bool PoolManager::isObjectInPools(const Ref* object) const
{
    for (const AutoreleasePool* pool : _releasePoolStack) {
        if (pool->contains(object)) return true;
    }
    return false;
}

void PoolManager::push(AutoreleasePool* pool)
{
    _releasePoolStack.push_back(pool);
}

void PoolManager::pop()
{
    if (!_releasePoolStack.empty()) _releasePoolStack.pop_back();
}

}  // namespace engine
