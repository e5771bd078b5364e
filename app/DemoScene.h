#pragma once

// A scene that shows what the engine draws before the game takes over: sprites cut from a
// sprite sheet generated in memory (plain, rotated, flipped, trimmed and polygon frames, some
// drawn alone and some through a batch node) on a gradient layer. It needs no resource files,
// so a headless run can show and screenshot it.

namespace engine {
class Scene;
}

namespace demo {

/// Builds the demo scene (autoreleased); null when its texture could not be made.
engine::Scene* createDemoScene();

}  // namespace demo
