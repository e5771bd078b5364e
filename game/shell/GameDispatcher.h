#pragma once

#include <string>

namespace engine {
class EventDispatcher;
}

namespace game {

/// The game's own event bus: "UPDATE_MOVES", "UPDATE_SCORE", "UI_UPDATE_DIALOG", "end_game",
/// "booster_choose" and "booster_use" travel on it (GameEvents.h). It is made on first use,
/// starts disabled (posting then delivers nothing) and lives for the whole run; the display
/// scene enables it when it is built.
engine::EventDispatcher* getGameDispatcher();

/// Dispatches a custom event named `name` with `payload` (may be null) on the game's bus.
void postGameEvent(const std::string& name, void* payload = nullptr);

}  // namespace game
