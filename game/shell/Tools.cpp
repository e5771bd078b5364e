/*
 * Collects small helpers for time, random numbers, text, colours and files, and attaches tap
 * handling to scene nodes. Both listener functions end in addTouchListener2, which hit-tests the
 * touch against the node, scales the node while it is pressed and calls back on press or on
 * release depending on the press scale.
 */
#include "Tools.h"

#include "base/Clock.h"
#include "event/Event.h"
#include "event/EventDispatcher.h"
#include "event/EventListenerTouchOneByOne.h"
#include "event/Touch.h"
#include "scene/Director.h"
#include "scene/Node.h"
#include "shell/GameRandom.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>

namespace game {

// This is wall time, not a steady clock, so later calls can return smaller values.
std::uint64_t Tools::getCurrentMillis()
{
    const auto sinceEpoch = engine::Clock::current().wallNow().time_since_epoch();
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count());
}

std::string Tools::getDateString()
{
    const std::time_t now =
        std::chrono::system_clock::to_time_t(engine::Clock::current().wallNow());
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    // The tm fields count years from 1900 and months from 0, so a tm_mon of 2 prints as 03.
    std::snprintf(text, sizeof text, "%4d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday);
    return text;
}

float Tools::random()
{
    return GameRandom::nextFloat();
}

int Tools::randomInt(int n)
{
    // Drawn before n is examined, so every call uses up one random number, whatever n is.
    const int value = static_cast<int>(GameRandom::nextRaw());
    if (n == 0) {
        return value;
    }
    // Every remainder by -1 is 0, but the smallest int % -1 overflows, so the division is avoided.
    if (n == -1) {
        return 0;
    }
    // The remainder keeps the sign of the value: -7 % 5 is -2.
    return value % n;
}

std::string Tools::joinInts(const std::vector<int>& values, const std::string& separator)
{
    std::string text;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) {
            text += separator;
        }
        text += std::to_string(values[i]);
    }
    return text;
}

bool Tools::floatEquals(float a, float b)
{
    // The tolerance is absolute, about 1.2e-7. From 2.0 upwards neighbouring floats lie further
    // apart than that, so there only identical values compare equal.
    return std::fabs(a - b) <= std::numeric_limits<float>::epsilon();
}

// Takes 0xRRGGBB: 0xFF8000 gives 255, 128, 0. Bits above the lowest 24 are ignored.
engine::Color3B Tools::hexToColor3B(int rgb)
{
    engine::Color3B color;
    color.r = static_cast<std::uint8_t>((rgb >> 16) & 0xff);
    color.g = static_cast<std::uint8_t>((rgb >> 8) & 0xff);
    color.b = static_cast<std::uint8_t>(rgb & 0xff);
    return color;
}

bool Tools::fileExists(const std::string& path)
{
    // Tests by opening for reading, so a file that exists but cannot be read counts as absent.
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr) {
        return false;
    }
    std::fclose(file);
    return true;
}

void Tools::replaceAll(std::string& text, const std::string& search,
                       const std::string& replacement)
{
    // An empty search text matches at every position, so the loop below might never end.
    if (search.empty()) {
        return;
    }
    std::size_t position = 0;
    while ((position = text.find(search, position)) != std::string::npos) {
        text.replace(position, search.size(), replacement);
        // Skips the inserted text. Otherwise replacing "a" by "aa" would find its own output again
        // and never finish.
        position += replacement.size();
    }
}

namespace {
namespace tap_handling {

// A node counts as shown only if all its ancestors are visible too. Null gives true, so
// touchInside checks for it first.
bool isShown(const engine::Node* node)
{
    for (; node != nullptr; node = node->getParent()) {
        if (!node->isVisible()) {
            return false;
        }
    }
    return true;
}

// The touch in the target's node space when it lies inside the content rectangle.
bool touchInside(engine::Node* target, engine::Touch* touch, engine::Vec2& local)
{
    if (target == nullptr || !isShown(target)) {
        return false;
    }
    local = target->convertToNodeSpace(touch->getLocation());
    const auto& size = target->getContentSize();
    // All four edges belong to the node.
    return local.x >= 0 && local.y >= 0 && local.x <= size.width && local.y <= size.height;
}

}  // namespace tap_handling
}  // namespace

void Tools::addTouchListener(engine::Node* node, const std::function<void()>& callback,
                             bool swallow, float pressScale)
{
    // Must be checked here: the lambda below is never empty, so addTouchListener2 could not notice
    // a missing callback.
    if (!callback) {
        return;
    }
    addTouchListener2(node, [callback](const engine::Vec2&) { callback(); }, swallow, pressScale);
}

void Tools::addTouchListener2(engine::Node* node,
                              const std::function<void(const engine::Vec2&)>& callback,
                              bool swallow, float pressScale)
{
    if (node == nullptr || !callback) {
        return;
    }
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(swallow);
    // Taken once, when the listener is added; presses scale from this value and releases return to
    // it.
    const float baseScale = node->getScale();
    // A scale of 1.1 fires on release; 1.0 or 0.9 fires as soon as the node is touched.
    const bool firesOnRelease = pressScale > 1.0f;
    // A press scale of 1 keeps the node at its size: one sized since (a label shrunk to fit its
    // text) is not put back to the size it had when the listener was added.
    const bool pressResizes = pressScale != 1.0f;
    listener->onTouchBegan = [=](engine::Touch* touch, engine::Event* event) {
        engine::Node* target = event->getCurrentTarget();
        engine::Vec2 local;
        if (!tap_handling::touchInside(target, touch, local)) {
            return false;
        }
        if (pressResizes) target->setScale(baseScale * pressScale);
        if (!firesOnRelease) {
            callback(target->convertToWorldSpace(local));
        }
        return true;
    };
    listener->onTouchEnded = [=](engine::Touch* touch, engine::Event* event) {
        engine::Node* target = event->getCurrentTarget();
        // The size is restored before the callback, which therefore sees the node at rest.
        if (pressResizes) target->setScale(baseScale);
        if (firesOnRelease) {
            callback(target->convertToWorldSpace(target->convertToNodeSpace(touch->getLocation())));
        }
    };
    // A cancelled touch only restores the size; the callback is not called.
    listener->onTouchCancelled = [=](engine::Touch*, engine::Event* event) {
        if (pressResizes) event->getCurrentTarget()->setScale(baseScale);
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        listener, node);
}

}  // namespace game
