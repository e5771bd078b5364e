#pragma once

#include <vector>

namespace engine {

class AutoreleasePool;

/// Process-wide stack of autorelease pools. Its first pool, "engine autorelease pool", is made
/// on first use and lives until destroyInstance().
class PoolManager {
public:
    /// The manager, created with its first pool on first use.
    static PoolManager* getInstance();

    /// Deletes the manager and its pools (each pool is cleared first).
    static void destroyInstance();

    /// The newest pool: where autorelease() puts objects.
    AutoreleasePool* getCurrentPool() const;

    /// Whether any pool on the stack holds `object`.
    bool isObjectInPools(const class Ref* object) const;

    // Called by AutoreleasePool's constructor and destructor.
    void push(AutoreleasePool* pool);
    void pop();

private:
    PoolManager();
    ~PoolManager();

    std::vector<AutoreleasePool*> _releasePoolStack;
};

}  // namespace engine
