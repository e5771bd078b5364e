#pragma once

#include "base/Color.h"
#include "base/Ref.h"
#include "renderer/PrimitiveCommand.h"
#include "renderer/RenderState.h"
#include "renderer/VertexTypes.h"

#include <string>

namespace engine {

class Camera;
class GLProgramState;
class Primitive;
class TextureCube;

/// Clears the area a camera draws, at the start of the camera's pass. The base brush draws
/// nothing; subclasses write depth, colour or a sky box.
class CameraBackgroundBrush : public Ref {
public:
    enum class BrushType {
        NONE = 0,
        DEPTH = 1,
        COLOR = 2,
        SKYBOX = 3,
    };

    /// A brush that draws nothing, autoreleased; null on failure.
    static CameraBackgroundBrush* createNoneBrush();
    /// A brush that writes `depth` (in the -1..1 clip range) over the viewport, autoreleased.
    static class CameraBackgroundDepthBrush* createDepthBrush(float depth = 1.0f);
    /// A brush that fills the viewport with `color` and writes `depth`, autoreleased.
    static class CameraBackgroundColorBrush* createColorBrush(const Color4F& color, float depth);
    /// A sky box of six face images (+X, -X, +Y, -Y, +Z, -Z), autoreleased; null when the cube
    /// texture cannot be made. Needs a current GL context.
    static class CameraBackgroundSkyBoxBrush* createSkyboxBrush(
        const std::string& positiveX, const std::string& negativeX, const std::string& positiveY,
        const std::string& negativeY, const std::string& positiveZ, const std::string& negativeZ);

    CameraBackgroundBrush() = default;
    ~CameraBackgroundBrush() override;

    /// What the brush draws.
    virtual BrushType getBrushType() const { return BrushType::NONE; }
    /// Clears the background for `camera` (its frame buffer and viewport are already applied).
    virtual void drawBackground(Camera* camera);
    /// Prepares the brush; returns false when its GL program is missing.
    virtual bool init() { return true; }

protected:
    GLProgramState* _glProgramState = nullptr;  // retained
};

/// Writes one depth value over the whole viewport, leaving colour and stencil untouched:
/// every camera starts with one of depth 1 (the far plane). It costs a clear of the viewport,
/// which has the same effect as drawing a quad there at that depth.
class CameraBackgroundDepthBrush : public CameraBackgroundBrush {
public:
    /// A brush writing `depth`, autoreleased; null when its GL program is missing.
    static CameraBackgroundDepthBrush* create(float depth);

    BrushType getBrushType() const override { return BrushType::DEPTH; }
    void drawBackground(Camera* camera) override;
    bool init() override;

    float getDepth() const { return _depth; }
    void setDepth(float depth) { _depth = depth; }

protected:
    float _depth = 0.0f;
    bool _clearColor = false;  // colour writes allowed while clearing
    V3F_C4B_T2F_Quad _quad{};  // the whole viewport in clip space
};

/// Fills the viewport with one colour and writes a depth value.
class CameraBackgroundColorBrush : public CameraBackgroundDepthBrush {
public:
    /// A brush filling with `color` and writing `depth`, autoreleased; null on failure.
    static CameraBackgroundColorBrush* create(const Color4F& color, float depth);

    BrushType getBrushType() const override { return BrushType::COLOR; }
    bool init() override;

    /// Sets the fill colour.
    void setColor(const Color4F& color);
    const Color4F& getColor() const { return _color; }

private:
    Color4F _color;
};

/// Draws a cube texture on the far plane, turned with the camera's rotation (its position plays
/// no part), and writes depth.
class CameraBackgroundSkyBoxBrush : public CameraBackgroundBrush {
public:
    /// See `CameraBackgroundBrush::createSkyboxBrush`.
    static CameraBackgroundSkyBoxBrush* create(const std::string& positiveX,
                                               const std::string& negativeX,
                                               const std::string& positiveY,
                                               const std::string& negativeY,
                                               const std::string& positiveZ,
                                               const std::string& negativeZ);

    CameraBackgroundSkyBoxBrush() = default;
    ~CameraBackgroundSkyBoxBrush() override;

    BrushType getBrushType() const override { return BrushType::SKYBOX; }
    void drawBackground(Camera* camera) override;
    /// Takes the sky-box program and builds the cube's buffers; false without the program.
    bool init() override;
    /// Builds (again) the cube's vertex and index buffers.
    void initBuffer();

    /// Shows `texture` (retained); null shows nothing.
    void setTexture(TextureCube* texture);
    TextureCube* getTexture() const { return _texture; }

private:
    Primitive* _cube = nullptr;              // retained: the cube's buffers
    RenderState::StateBlock* _state = nullptr;  // retained: depth always, back faces culled
    PrimitiveCommand _command;
    TextureCube* _texture = nullptr;  // retained
};

}  // namespace engine
