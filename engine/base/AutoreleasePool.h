#pragma once

#include <string>
#include <vector>

namespace engine {

class Ref;

/// Holds objects handed over by Ref::autorelease and releases each once per hand-over when
/// cleared. A pool pushes itself on the PoolManager's stack when made and pops itself when
/// destroyed; autorelease always goes to the newest pool.
class AutoreleasePool {
public:
    explicit AutoreleasePool(std::string name);
    /// Clears the pool (until objects autoreleased by the released ones are released too) and
    /// pops it from the PoolManager's stack.
    ~AutoreleasePool();

    AutoreleasePool(const AutoreleasePool&) = delete;
    AutoreleasePool& operator=(const AutoreleasePool&) = delete;

    /// Appends `object` without retaining it; the same object may be added more than once.
    void addObject(Ref* object);

    /// Releases every managed object once per time it was added, first arrival first.
    /// Objects autoreleased while the clear runs wait for the next clear.
    void clear();

    /// Whether `object` is waiting in this pool.
    bool contains(const Ref* object) const;

    /// Number of pending hand-overs.
    std::size_t size() const { return _managedObjects.size(); }

    const std::string& getName() const { return _name; }

private:
    std::vector<Ref*> _managedObjects;
    std::string _name;
};

}  // namespace engine
