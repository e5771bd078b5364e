#pragma once

#include <cstdint>
#include <string>

#include "base/BlendFunc.h"
#include "base/Ref.h"
#include "math/Vec4.h"

namespace engine {

/// Surface settings read from a ".material" script, looked up by name by techniques and renderers.
class PUMaterial : public Ref {
public:
    static constexpr std::uint32_t kClampToEdge = 0x812F;
    static constexpr std::uint32_t kRepeat = 0x2901;
    static constexpr std::uint32_t kMirroredRepeat = 0x8370;

    std::string fileName;
    std::string name;
    bool lightingEnabled = true;
    Vec4 ambient{1, 1, 1, 1};
    Vec4 diffuse{1, 1, 1, 1};
    Vec4 specular{0, 0, 0, 0};
    Vec4 emissive{0, 0, 0, 0};
    float shininess = 0.0f;
    BlendFunc blendFunc = BlendFunc::DISABLE;
    bool depthCheck = true;
    bool depthWrite = true;
    std::string textureFile;
    std::uint32_t wrapMode = kClampToEdge;
};

}  // namespace engine
