#include "base/AutoreleasePool.h"

#include <algorithm>
#include <utility>

#include "base/PoolManager.h"
#include "base/Ref.h"

namespace engine {

namespace {
namespace autorelease_pool {
constexpr std::size_t kReservedObjects = 150;
}  // namespace autorelease_pool
}

AutoreleasePool::AutoreleasePool(std::string name) : _name(std::move(name))
{
    _managedObjects.reserve(autorelease_pool::kReservedObjects);
    PoolManager::getInstance()->push(this);
}

AutoreleasePool::~AutoreleasePool()
{
    // There is no later clear for this pool: objects autoreleased by destructors while it
    // clears are released here too, rather than leaked.
    while (!_managedObjects.empty()) clear();
    PoolManager::getInstance()->pop();
}

void AutoreleasePool::addObject(Ref* object)
{
    _managedObjects.push_back(object);
}

void AutoreleasePool::clear()
{
    std::vector<Ref*> releasing;
    releasing.swap(_managedObjects);
    for (Ref* object : releasing) {
        object->release();
    }
}

bool AutoreleasePool::contains(const Ref* object) const
{
    return std::find(_managedObjects.begin(), _managedObjects.end(), object) !=
           _managedObjects.end();
}

}  // namespace engine
