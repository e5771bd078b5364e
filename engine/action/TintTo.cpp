/*
 * Fades a node's colour from the one it has at the start to a fixed target colour. Starting stores
 * the node's colour, and each update computes all three channels from that stored colour and t, so
 * truncated values are never carried into the next frame.
 */
#include "action/TintTo.h"

#include "scene/Node.h"

namespace engine {

TintTo* TintTo::create(float duration, std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    const Color3B color(red, green, blue);
    return createWithInitializer<TintTo>([&](TintTo* action) { return action->initWithDuration(duration, color); });
}

bool TintTo::initWithDuration(float duration, const Color3B& color)
{
    ActionInterval::initWithDuration(duration);
    _to = color;
    return true;
}

TintTo* TintTo::clone() const
{
    return createWithInitializer<TintTo>([this](TintTo* action) { return action->initWithDuration(_duration, _to); });
}

void TintTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // A clone gets only the target colour and duration; it reads its own start colour here.
    if (target) _from = target->getColor();
}

void TintTo::update(float t)
{
    if (!_target) return;
    _target->setColor(
        Color3B(channelBetween(_from.r, _to.r, t), channelBetween(_from.g, _to.g, t), channelBetween(_from.b, _to.b, t)));
}

}  // namespace engine
