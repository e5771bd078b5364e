#pragma once

#include "base/Ref.h"

#include <string>

namespace engine {

/// A game controller as the platform reports it: the object the controller connection
/// notifications carry. On Linux it is one GLFW joystick slot.
class GameController : public Ref {
public:
    /// An autoreleased controller for platform slot `id`; never null unless out of memory.
    static GameController* create(int id, const std::string& name, const std::string& guid);

    /// The platform's slot number, stable while the controller stays connected.
    int getId() const { return _id; }
    /// The name the device reports ("" when unknown).
    const std::string& getName() const { return _name; }
    /// The platform's identifier of the device model ("" when unknown).
    const std::string& getGuid() const { return _guid; }

private:
    GameController(int id, std::string name, std::string guid);

    int _id;
    std::string _name;
    std::string _guid;
};

}  // namespace engine
