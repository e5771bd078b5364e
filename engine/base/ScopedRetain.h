#pragma once

#include "base/Ref.h"

namespace engine {

/// Keeps an object alive for a scope, so that listeners called within it may remove or
/// release the object.
class ScopedRetain {
public:
    explicit ScopedRetain(Ref* object) : _object(object) { _object->retain(); }
    ~ScopedRetain() { _object->release(); }
    ScopedRetain(const ScopedRetain&) = delete;
    ScopedRetain& operator=(const ScopedRetain&) = delete;

private:
    Ref* _object;
};

}  // namespace engine
