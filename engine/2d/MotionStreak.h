#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/BlendFunc.h"
#include "base/Color.h"
#include "renderer/CustomCommand.h"
#include "renderer/VertexTypes.h"
#include "scene/Node.h"

namespace engine {

class Texture2D;

/// A fading ribbon behind a moving point. Setting the streak's position moves its head (the
/// node itself stays at the origin); each frame the head is appended as a point when it moved
/// far enough, every point fades out over the fade time, and the points become a textured
/// triangle strip `stroke` wide. All arrays are sized once for fade × 60 + 2 points.
class MotionStreak : public Node {
public:
    /// A streak with the texture at `texturePath`, autoreleased; null on failure. A minSeg of -1
    /// means a fifth of the stroke.
    static MotionStreak* create(float fade, float minSeg, float stroke, const Color3B& color,
                                const std::string& texturePath);
    /// The same with a texture object (may be null: the ribbon is then drawn untextured).
    static MotionStreak* create(float fade, float minSeg, float stroke, const Color3B& color, Texture2D* texture);

    ~MotionStreak() override;

    /// Sets up the arrays and schedules the per-frame update. False when fade is not positive.
    bool initWithFade(float fade, float minSeg, float stroke, const Color3B& color, Texture2D* texture);

    // The position setters and getters speak of the head, not the node.
    void setPosition(const Vec2& position) override;
    void setPosition(float x, float y) override;
    void setPositionX(float x) override;
    void setPositionY(float y) override;
    const Vec2& getPosition() const override { return _positionR; }
    void getPosition(float* x, float* y) const override;
    float getPositionX() const override { return _positionR.x; }
    float getPositionY() const override { return _positionR.y; }
    Vec3 getPosition3D() const override;

    /// The streak has no opacity of its own: 0, and setting it does nothing.
    std::uint8_t getOpacity() const override { return 0; }
    void setOpacity(std::uint8_t /*opacity*/) override {}
    void setOpacityModifyRGB(bool /*value*/) override {}
    bool isOpacityModifyRGB() const override { return false; }

    Texture2D* getTexture() const { return _texture; }
    void setTexture(Texture2D* texture);
    const BlendFunc& getBlendFunc() const { return _blendFunc; }
    void setBlendFunc(const BlendFunc& blendFunc) { _blendFunc = blendFunc; }
    bool isFastMode() const { return _fastMode; }
    void setFastMode(bool fastMode) { _fastMode = fastMode; }
    /// Points alive.
    unsigned int getPointCount() const { return _nuPoints; }
    /// Room for points: integer part of fade × 60, plus 2.
    unsigned int getMaxPoints() const { return _maxPoints; }
    /// Alpha byte of vertex `index` (two per point).
    std::uint8_t getVertexAlpha(unsigned int index) const { return _colorPointer[index * 4 + 3]; }

    /// Fades, drops and appends points; nothing until a head position has been set.
    void update(float delta) override;
    /// Queues one custom command when at least two points exist.
    void draw(Renderer* renderer, const Mat4& transform, std::uint32_t flags) override;

private:
    void fadePoints(float delta);
    void appendHead();
    void updateTexCoords();
    void onDraw(const Mat4& transform);

    bool _fastMode = false;
    bool _startingPositionInitialized = false;
    Texture2D* _texture = nullptr;
    BlendFunc _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    Vec2 _positionR;
    float _stroke = 0;
    float _fadeDelta = 0;
    float _minSeg = 0;
    unsigned int _maxPoints = 0;
    unsigned int _nuPoints = 0;
    unsigned int _previousNuPoints = 0;
    std::vector<Vec2> _pointVertexes;
    std::vector<float> _pointState;
    std::vector<Vec2> _vertices;
    std::vector<std::uint8_t> _colorPointer;
    std::vector<Tex2F> _texCoords;
    std::vector<V2F_C4B_T2F> _drawVertices;  // interleaved copy made for each draw
    CustomCommand _customCommand;
};

}  // namespace engine
