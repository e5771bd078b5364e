#pragma once

#include "2d/Layer.h"

#include <string>

namespace game {

/// The level intro layer: the display scene adds it when a level starts and removes it in the
/// next frame. It draws nothing; while it is in the scene it claims and swallows every touch.
class Comics : public engine::Layer {
public:
    Comics(int locationId, const std::string& text) : locationId(locationId), text(text) {}

    /// A new autoreleased layer; null on failure.
    static Comics* create(int locationId, const std::string& text);

    bool init() override;

    int getLocationId() const { return locationId; }
    const std::string& getText() const { return text; }

private:
    int locationId;
    std::string text;
};

}  // namespace game
