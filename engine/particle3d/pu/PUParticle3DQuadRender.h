#pragma once

#include <cstdint>
#include <string>

#include "math/Vec2.h"
#include "particle3d/pu/PUParticle3DEntityRender.h"

namespace engine {

/// The billboard renderer: one flat quad per live particle of the technique's own pool, turned
/// by one of six billboard types, anchored by one of nine origins, textured from a grid of
/// cells and rotated by the particle's plane rotation in texture space or in geometry. One
/// draw holds at most 16,384 quads (16-bit indices); more are left out with one logged line.
class PUParticle3DQuadRender : public PUParticle3DEntityRender {
public:
    enum class Type { Point = 0, OrientedCommon = 1, OrientedSelf = 2, OrientedShape = 3, PerpendicularCommon = 4, PerpendicularSelf = 5 };
    enum class Origin { TopLeft = 0, TopCenter, TopRight, CenterLeft, Center, CenterRight, BottomLeft, BottomCenter, BottomRight };
    enum class RotateType { TexCoord = 0, Vertex = 1 };

    /// A billboard renderer drawing with `texFile` (the colour program when it is empty or does
    /// not load), autoreleased; null on failure.
    static PUParticle3DQuadRender* create(const std::string& texFile = "");

    void render(Renderer* renderer, const Mat4& transform, ParticleSystem3D* system) override;
    PURender* clone() override;
    void copyAttributesTo(PUParticle3DQuadRender* render) const;

    /// Sets the type; the perpendicular types draw both faces.
    void setType(Type type);
    Type getType() const { return _type; }
    void setOrigin(Origin origin) { _origin = origin; }
    void setRotateType(RotateType type) { _rotateType = type; }
    void setCommonDirection(const Vec3& direction) { _commonDirection = direction; }
    void setCommonUpVector(const Vec3& up) { _commonUpVector = up; }
    void setTextureCoordsRows(std::uint16_t rows);
    void setTextureCoordsColumns(std::uint16_t columns);

    /// The texture cell of the particle's index written to its texture corners (nothing for a
    /// one-cell grid).
    void determineUVCoords(PUParticle3D* particle) const;
    /// The origin's offset in half widths and half heights.
    Vec2 getOriginOffset() const;

private:
    PUParticle3DQuadRender();

    Type _type = Type::Point;
    Origin _origin = Origin::Center;
    RotateType _rotateType = RotateType::TexCoord;
    Vec3 _commonDirection{0.0f, 0.0f, 1.0f};
    Vec3 _commonUpVector{0.0f, 1.0f, 0.0f};
    std::uint16_t _textureCoordsRows = 1;
    std::uint16_t _textureCoordsColumns = 1;
    float _textureCoordsRowStep = 1.0f;
    float _textureCoordsColumnStep = 1.0f;
    bool _overflowLogged = false;
};

}  // namespace engine
