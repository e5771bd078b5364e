/*
 * Implements a reference-counted object list as a thin layer over a heap-allocated ccArray.
 * Methods forward to the ccArray functions or read its fields through _data, which is null until
 * initWithCapacity succeeds, so that call must come before any element access. Copying goes
 * through createWithCapacity and addObject, so the new array holds its own references.
 */
#include "base/__Array.h"

#include "base/ccArray.h"

namespace engine {

__Array::~__Array()
{
    ccArrayFree(_data);
}

__Array* __Array::create()
{
    return createAutoreleased<__Array>();
}

__Array* __Array::createWithCapacity(std::int64_t capacity)
{
    return createAutoreleased<__Array>(capacity);
}

bool __Array::initWithCapacity(std::int64_t capacity)
{
    // Storage from an earlier initialisation goes first, so a repeated call drops the old contents
    // instead of leaking them.
    ccArrayFree(_data);
    _data = ccArrayNew(capacity);
    return _data != nullptr;
}

std::int64_t __Array::count() const
{
    return _data->count;
}

std::int64_t __Array::capacity() const
{
    return _data->capacity;
}

Ref* __Array::getObjectAtIndex(std::int64_t index) const
{
    return index >= 0 && index < _data->count ? _data->objects[index] : nullptr;
}

Ref* __Array::getLastObject() const
{
    // An empty array asks for index -1, which getObjectAtIndex rejects with nullptr.
    return getObjectAtIndex(_data->count - 1);
}

std::int64_t __Array::getIndexOfObject(const Ref* object) const
{
    return ccArrayGetIndexOfObject(_data, object);
}

bool __Array::containsObject(const Ref* object) const
{
    return ccArrayContainsObject(_data, object);
}

void __Array::addObject(Ref* object)
{
    ccArrayAppendObjectWithResize(_data, object);
}

void __Array::addObjectsFromArray(const __Array* other)
{
    if (other) ccArrayAppendArrayWithResize(_data, other->_data);
}

void __Array::removeObject(Ref* object, bool release)
{
    ccArrayRemoveObject(_data, object, release);
}

void __Array::removeObjectAtIndex(std::int64_t index, bool release)
{
    ccArrayRemoveObjectAtIndex(_data, index, release);
}

void __Array::removeAllObjects()
{
    ccArrayRemoveAllObjects(_data);
}

__Array* __Array::clone() const
{
    // At least 1 is requested because 0 would select the default room for 7.
    __Array* copy = createWithCapacity(_data->count > 0 ? _data->count : 1);
    if (!copy) return nullptr;
    for (std::int64_t i = 0; i < _data->count && _data->objects[i]; ++i) {
        const auto* clonable = dynamic_cast<const Clonable*>(_data->objects[i]);
        if (!clonable) continue;
        if (auto* cloned = dynamic_cast<Ref*>(clonable->clone())) copy->addObject(cloned);
    }
    return copy;
}

}  // namespace engine
