#pragma once

#include <new>

namespace engine {

/// Two-phase creation for classes with several initialisers: allocates a T without throwing,
/// runs `init(object)` and returns the object autoreleased, or null (the object deleted) when
/// allocation or `init` failed.
template <typename T, typename Init>
T* createWithInitializer(Init&& init)
{
    T* object = new (std::nothrow) T();
    if (!object) return nullptr;
    if (!init(object)) {
        delete object;
        return nullptr;
    }
    object->autorelease();
    return object;
}

}  // namespace engine
