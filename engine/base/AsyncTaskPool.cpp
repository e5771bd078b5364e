#include "base/AsyncTaskPool.h"

namespace engine {

void AsyncTaskPool::destroyInstance()
{
    // No pool is ever created: there is nothing to stop.
}

}  // namespace engine
