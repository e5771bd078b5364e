#pragma once

#include <utility>

namespace engine {

/// Calls `callback` when it is set, through a copy. A callback that replaces or clears itself
/// while it runs (through its owner's setter or public member) would otherwise be destroyed
/// mid-call, with everything it captured. Costs one copy of the callback per call.
template <typename Callback, typename... Args>
void callReplaceable(const Callback& callback, Args&&... args)
{
    if (!callback) return;
    const Callback running = callback;
    running(std::forward<Args>(args)...);
}

}  // namespace engine
