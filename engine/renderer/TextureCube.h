#pragma once

#include "renderer/Texture2D.h"

#include <array>
#include <string>

namespace engine {

/// A six-face cube-map texture (its GL name is a GL_TEXTURE_CUBE_MAP), sampled by direction.
/// Sky boxes use it as the camera background.
class TextureCube : public Texture2D {
public:
    /// Loads the six face images (+X, -X, +Y, -Y, +Z, -Z; resolved through the search paths)
    /// and uploads them, autoreleased; null (logged) when a face cannot be loaded or the faces
    /// are not squares of one size.
    static TextureCube* create(const std::string& positiveX, const std::string& negativeX,
                               const std::string& positiveY, const std::string& negativeY,
                               const std::string& positiveZ, const std::string& negativeZ);

    TextureCube() = default;

    /// Loads and uploads the six faces; false (logged) on failure, leaving no GL texture.
    bool init(const std::string& positiveX, const std::string& negativeX,
              const std::string& positiveY, const std::string& negativeY,
              const std::string& positiveZ, const std::string& negativeZ);

    /// Sets filtering and wrapping (GL enums) on the cube map.
    void setTexParameters(const TexParams& params);

    /// The face image paths in face order (+X, -X, +Y, -Y, +Z, -Z).
    const std::array<std::string, 6>& getImagePaths() const { return _imgPath; }

private:
    std::array<std::string, 6> _imgPath;
};

}  // namespace engine
