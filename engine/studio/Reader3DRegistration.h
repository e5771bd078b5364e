#pragma once

namespace engine::studio {

/// Registers the 3D node readers ("Node3DReader", "Sprite3DReader", "Light3DReader",
/// "UserCameraReader", "Particle3DReader", "GameNode3DReader") with the class factory; a name
/// already registered keeps its reader.
void register3DReaders();

}  // namespace engine::studio
