#pragma once

#include <cstdint>

namespace engine {

/// Base of every shared engine and game object: an intrusive, non-atomic reference count.
///
/// Ownership rules: whoever creates an object owns one reference; retain() adds one,
/// release() drops one and deletes the object when none is left; autorelease() hands one
/// reference to the current AutoreleasePool, which drops it when the pool is cleared
/// (the director clears it once after every frame).
class Ref {
public:
    virtual ~Ref() = default;

    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    /// Adds a reference.
    void retain() { ++_referenceCount; }

    /// Drops a reference; deletes the object when it was the last one.
    void release();

    /// Hands one reference to the current autorelease pool; returns this object.
    Ref* autorelease();

    /// Number of owners; a fresh object has 1.
    std::uint32_t getReferenceCount() const { return _referenceCount; }

    /// Process-wide identity for diagnostics: the first object gets 1.
    std::uint32_t getObjectId() const { return _id; }

protected:
    Ref();

private:
    std::uint32_t _referenceCount = 1;
    std::uint32_t _id = 0;
};

/// Interface of value-like objects that hand out an autoreleased copy of themselves.
class Clonable {
public:
    virtual ~Clonable() = default;
    /// An autoreleased copy, or nullptr when copying failed.
    virtual Clonable* clone() const = 0;
};

/// Two-phase creation shared by every `create` function: allocates without throwing, runs
/// `init(args...)` and returns the object autoreleased, or nullptr when allocation or `init`
/// failed (the half-made object is deleted).
template <typename T, typename... Args>
T* createAutoreleased(Args&&... args);

/// Two-phase creation for classes with several initialisers: allocates a T without throwing,
/// runs `init(object)` (a callable that calls one of T's init functions) and returns the object
/// autoreleased, or nullptr (the half-made object deleted) when allocation or `init` failed.
template <typename T, typename Init>
T* createWithInitializer(Init&& init);

/// Retains `incoming`, releases `current`, and stores `incoming` in `current`; safe when the
/// two are the same object or either is null.
template <typename T>
void assignRetained(T*& current, T* incoming)
{
    if (current == incoming) return;
    if (incoming) incoming->retain();
    if (current) current->release();
    current = incoming;
}

/// Releases `object` when it is not null and sets it to null.
template <typename T>
void safeRelease(T*& object)
{
    if (object) {
        object->release();
        object = nullptr;
    }
}

}  // namespace engine

#include <new>
#include <utility>

namespace engine {

template <typename T, typename... Args>
T* createAutoreleased(Args&&... args)
{
    T* object = new (std::nothrow) T();
    if (object && object->init(std::forward<Args>(args)...)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

template <typename T, typename Init>
T* createWithInitializer(Init&& init)
{
    T* object = new (std::nothrow) T();
    if (object && init(object)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

}  // namespace engine
