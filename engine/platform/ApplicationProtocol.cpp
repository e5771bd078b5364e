/*
 * Shuts down the script engine, then the autorelease pools, when the application object is
 * destroyed.
 */
#include "platform/ApplicationProtocol.h"

#include "base/PoolManager.h"
#include "base/ScriptEngineManager.h"

namespace engine {

ApplicationProtocol::~ApplicationProtocol()
{
    ScriptEngineManager::destroyInstance();
    PoolManager::destroyInstance();
}

}  // namespace engine
