#pragma once

namespace engine {

/// The pool of worker threads for background tasks. Nothing in this engine queues work on it
/// (the texture cache has its own loader thread), so no pool is ever created; the teardown the
/// director calls at reset is kept so that a pool added later is stopped in the right place.
class AsyncTaskPool {
public:
    /// Stops the workers and deletes the pool when one exists; with none (always, for now) it
    /// does nothing.
    static void destroyInstance();
};

}  // namespace engine
