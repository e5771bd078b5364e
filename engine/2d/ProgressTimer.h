#pragma once

#include <cstdint>
#include <vector>

#include "renderer/CustomCommand.h"
#include "renderer/VertexTypes.h"
#include "scene/Node.h"

namespace engine {

class Sprite;

/// Shows a part of a sprite proportional to a percentage: a radial sector swept clockwise from
/// twelve o'clock around the midpoint, or a bar growing from the midpoint. The sprite itself is
/// not drawn; its quad and texture feed the timer's own vertex list, drawn in one command.
class ProgressTimer : public Node {
public:
    enum class Type : std::int32_t { RADIAL = 0, BAR = 1 };

    /// A timer over `sprite` (must not be null), autoreleased; null on failure.
    static ProgressTimer* create(Sprite* sprite);

    ProgressTimer() = default;
    ~ProgressTimer() override;

    /// Radial, midpoint (0.5, 0.5), change rate (1, 1), percentage 0, anchor (0.5, 0.5).
    bool initWithSprite(Sprite* sprite);

    Type getType() const { return _type; }
    /// Changes the type; nothing is drawn until the next percentage change rebuilds the geometry.
    void setType(Type type);
    float getPercentage() const { return _percentage; }
    /// Stores the value clamped to [0, 100] and rebuilds the geometry; same value: nothing.
    void setPercentage(float percentage);
    Sprite* getSprite() const { return _sprite; }
    /// Retains the sprite, takes its content size, rebuilds existing geometry.
    void setSprite(Sprite* sprite);
    const Vec2& getMidpoint() const { return _midpoint; }
    /// Stores the point with each coordinate clamped to [0, 1]; applied at the next rebuild.
    void setMidpoint(const Vec2& point);
    const Vec2& getBarChangeRate() const { return _barChangeRate; }
    /// Per axis: 0 keeps the bar full along it, 1 scales it with the percentage.
    void setBarChangeRate(const Vec2& rate) { _barChangeRate = rate; }
    bool isReverseDirection() const { return _reverseDirection; }
    /// A change drops the vertices (a reversed bar has twice as many); the shape is rebuilt at
    /// the next update, and nothing is drawn until then.
    void setReverseDirection(bool reverse);

    /// The vertices last built (a fan for radial, a strip or two for bar).
    const std::vector<V2F_C4B_T2F>& getVertices() const { return _vertices; }

    void setAnchorPoint(const Vec2& anchorPoint) override { Node::setAnchorPoint(anchorPoint); }
    /// The sprite's colour, and recolours the vertices.
    void setColor(const Color3B& color) override;
    const Color3B& getColor() const override;
    void setOpacity(std::uint8_t opacity) override;
    std::uint8_t getOpacity() const override;
    void updateColor() override;
    void draw(Renderer* renderer, const Mat4& transform, std::uint32_t flags) override;

    /// Position of a point of the unit square over the sprite; (0, 0) without a sprite.
    Vec2 vertexFromAlphaPoint(const Vec2& alpha) const;
    /// Texture coordinates of a point of the unit square over the sprite; (0, 0) without one.
    Vec2 textureCoordFromAlphaPoint(const Vec2& alpha) const;

private:
    Vec2 boundaryTexCoord(int index) const;
    void updateProgress();
    void updateRadial();
    void updateBar();
    bool radialHit(const Vec2& top, const Vec2& sweep, float alpha, Vec2* hit, int* index) const;
    void setVertexAt(std::size_t index, const Vec2& alpha);
    void onDraw(const Mat4& transform);

    Type _type = Type::RADIAL;
    Vec2 _midpoint;
    Vec2 _barChangeRate;
    float _percentage = 0.0f;
    Sprite* _sprite = nullptr;
    std::vector<V2F_C4B_T2F> _vertices;
    CustomCommand _customCommand;
    bool _reverseDirection = false;
};

}  // namespace engine
