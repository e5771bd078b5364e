/*
 * Creates controllers as autoreleased objects whose fields are set once in the constructor; a
 * caller keeping one past the pool's next drain must retain it.
 */
#include "platform/GameController.h"

#include <new>
#include <utility>

namespace engine {

GameController* GameController::create(int id, const std::string& name, const std::string& guid)
{
    auto* controller = new (std::nothrow) GameController(id, name, guid);
    if (controller) controller->autorelease();
    return controller;
}

GameController::GameController(int id, std::string name, std::string guid)
    : _id(id), _name(std::move(name)), _guid(std::move(guid))
{
}

}  // namespace engine
