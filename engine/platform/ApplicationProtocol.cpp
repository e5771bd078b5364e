#include "platform/ApplicationProtocol.h"

#include "base/PoolManager.h"

namespace engine {

ApplicationProtocol::~ApplicationProtocol()
{
    PoolManager::destroyInstance();
}

}  // namespace engine
