#include "GameEvents.h"

#include "base/NotificationCenter.h"
#include "base/__Integer.h"

namespace game {

void GameEvents::postCount(const char* name, int value)
{
    engine::__Integer* payload = engine::__Integer::create(value);
    payload->retain();
    engine::__NotificationCenter::getInstance()->postNotification(name, payload);
    payload->release();
}

}  // namespace game
