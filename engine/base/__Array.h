#pragma once

#include <cstdint>

#include "base/DataVisitor.h"
#include "base/Ref.h"

namespace engine {

struct ccArray;

/// A reference-counted array of objects over a ccArray; every element holds one reference.
class __Array : public Ref, public Clonable {
public:
    __Array() = default;
    ~__Array() override;

    /// An autoreleased empty array with room for 7 objects; nullptr when memory runs out.
    static __Array* create();
    /// An autoreleased empty array with room for `capacity` objects (7 when 0); nullptr when
    /// memory runs out.
    static __Array* createWithCapacity(std::int64_t capacity);

    /// Allocates the storage; false when memory runs out.
    bool init() { return initWithCapacity(0); }
    bool initWithCapacity(std::int64_t capacity);
    bool init(std::int64_t capacity) { return initWithCapacity(capacity); }

    /// Number of objects.
    std::int64_t count() const;
    /// Number of objects there is room for.
    std::int64_t capacity() const;
    /// The object at `index`, or nullptr when the index is out of range.
    Ref* getObjectAtIndex(std::int64_t index) const;
    /// The last object, or nullptr when empty.
    Ref* getLastObject() const;
    /// Index of the first occurrence of `object`, or -1.
    std::int64_t getIndexOfObject(const Ref* object) const;
    /// Whether `object` is held.
    bool containsObject(const Ref* object) const;

    /// Appends and retains `object`, growing as needed.
    void addObject(Ref* object);
    /// Appends (and retains) every object of `other`, growing as needed; nothing for nullptr.
    void addObjectsFromArray(const __Array* other);
    /// Removes the first occurrence of `object`, releasing it when `release` is true; nothing
    /// (and no release) when absent.
    void removeObject(Ref* object, bool release = true);
    /// Removes the object at `index`, releasing it when `release` is true; nothing when out of range.
    void removeObjectAtIndex(std::int64_t index, bool release = true);
    /// Releases and removes every object.
    void removeAllObjects();

    /// The underlying C array (read-only).
    const ccArray* data() const { return _data; }

    /// Hands this object to the visitor's array operation.
    virtual void acceptVisitor(DataVisitor& visitor) const { visitor.visit(this); }

    /// An autoreleased array of clones of the elements that are Clonable, in order, up to the
    /// first null slot; other elements are skipped. nullptr when memory runs out.
    __Array* clone() const override;

private:
    ccArray* _data = nullptr;
};

}  // namespace engine
