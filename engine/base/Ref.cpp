/*
 * Drops references, deleting the object at zero, and numbers objects from 1 in construction order;
 * autorelease() leaves handling of the reference to the newest pool.
 */
#include "base/Ref.h"

#include "base/PoolManager.h"
#include "base/AutoreleasePool.h"

namespace engine {

namespace {
namespace ref {
std::uint32_t g_lastObjectId = 0;
}  // namespace ref
}

Ref::Ref() : _id(++ref::g_lastObjectId) {}

void Ref::release()
{
    if (--_referenceCount == 0) {
        delete this;
    }
}

Ref* Ref::autorelease()
{
    PoolManager::getInstance()->getCurrentPool()->addObject(this);
    return this;
}

}  // namespace engine
