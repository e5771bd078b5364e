#pragma once

#include <memory>

namespace engine {

/// Holds one reference to a reference-counted `object` for as long as any copy of the holder
/// lives. A callback that keeps its object this way lets go of it whether it runs or is dropped
/// unrun (its action stopped with a node that left the scene).
template <typename T>
std::shared_ptr<T> holdReference(T* object)
{
    object->retain();
    return std::shared_ptr<T>(object, [](T* held) { held->release(); });
}

}  // namespace engine
