/*
 * Carries integers through the notification centre as reference-counted objects, holding a
 * reference for the whole post so that the payload outlives every listener's turn.
 */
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

bool GameEvents::readBalance(engine::Ref* payload, std::uint32_t& balance)
{
    // A null payload also yields null here, leaving balance unchanged.
    const auto* count = dynamic_cast<const engine::__Integer*>(payload);
    if (count == nullptr) return false;
    balance = static_cast<std::uint32_t>(count->getValue());
    return true;
}

}  // namespace game
