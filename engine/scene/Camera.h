#pragma once

#include "math/Frustum.h"
#include "math/Mat4.h"
#include "math/Vec2.h"
#include "math/Vec3.h"
#include "renderer/Viewport.h"
#include "scene/Node.h"

#include <cstdint>

namespace engine {

class AABB;
class CameraBackgroundBrush;
class Scene;
namespace experimental {
class FrameBuffer;
}

/// Bits of a camera's flag. A node draws itself in a camera's pass, and its scene-graph
/// listeners see touches for that camera, only when its camera mask shares a bit with it.
enum class CameraFlag : std::uint16_t {
    DEFAULT = 1,
    USER1 = 1 << 1,
    USER2 = 1 << 2,
    USER3 = 1 << 3,
    USER4 = 1 << 4,
    USER5 = 1 << 5,
    USER6 = 1 << 6,
    USER7 = 1 << 7,
    USER8 = 1 << 8,
};

/// A node that supplies the view and projection with which a scene is drawn. Every scene has
/// a default camera that reproduces the director's projection; further cameras render in
/// ascending render order (frame buffer id × 256, or 0x7F00 for the screen, plus the depth).
class Camera : public Node {
public:
    enum class Type {
        PERSPECTIVE = 1,
        ORTHOGRAPHIC = 2,
    };

    /// A camera for the director's current projection with depth 0, autoreleased; null on
    /// failure.
    static Camera* create();
    /// A perspective camera (field of view in degrees) with depth -1, autoreleased; null on
    /// failure.
    static Camera* createPerspective(float fieldOfView, float aspectRatio, float nearPlane,
                                     float farPlane);
    /// An orthographic camera over x 0..zoomX, y 0..zoomY with depth -1, autoreleased; null on
    /// failure.
    static Camera* createOrthographic(float zoomX, float zoomY, float nearPlane, float farPlane);

    /// The running scene's default camera, or null when no scene runs.
    static Camera* getDefaultCamera();
    /// The camera whose pass is being visited or whose touch pass is being dispatched; null
    /// outside those passes.
    static Camera* getVisitingCamera() { return _visitingCamera; }
    /// Sets the visiting camera (the scene renderer and the event dispatcher do this).
    static void setVisitingCamera(Camera* camera) { _visitingCamera = camera; }
    /// The viewport in pixels used by passes that draw to the screen.
    static const experimental::Viewport& getDefaultViewport() { return _defaultViewport; }
    /// Sets the screen viewport in pixels (the GL view does this with its design viewport).
    static void setDefaultViewport(const experimental::Viewport& viewport)
    {
        _defaultViewport = viewport;
    }
    /// Sets the GL viewport to the default viewport.
    static void applyDefaultViewport();

    Camera();
    ~Camera() override;

    /// Sets the camera up for the director's projection (2D or 3D; custom changes nothing);
    /// returns true.
    bool initDefault();
    /// A perspective projection; returns true.
    bool initPerspective(float fieldOfView, float aspectRatio, float nearPlane, float farPlane);
    /// An orthographic projection over x 0..zoomX, y 0..zoomY; returns true.
    bool initOrthographic(float zoomX, float zoomY, float nearPlane, float farPlane);

    Type getType() const { return _type; }

    /// The camera's flag (a `CameraFlag` bit set).
    std::uint16_t getCameraFlag() const { return _cameraFlag; }
    void setCameraFlag(std::uint16_t flag) { _cameraFlag = flag; }
    void setCameraFlag(CameraFlag flag) { _cameraFlag = static_cast<std::uint16_t>(flag); }

    /// Turns the camera so that it looks from its 3D position at `center` with `up` upwards.
    virtual void lookAt(const Vec3& center, const Vec3& up = Vec3(0.0f, 1.0f, 0.0f));

    /// The projection matrix.
    const Mat4& getProjectionMatrix() const { return _projection; }
    /// The view matrix: the inverse of the camera's node-to-world transform.
    const Mat4& getViewMatrix() const;
    /// Projection × view, recomputed when either changed.
    const Mat4& getViewProjectionMatrix() const;

    /// A world point in GL screen points (origin bottom-left) of the director's window.
    Vec2 project(const Vec3& worldPoint) const;
    /// A GL screen point with a depth in 0..1 (0 near plane, 1 far plane) in world space.
    Vec3 unprojectGL(const Vec3& screenPoint) const;

    /// Whether `box` is at least partly inside the view volume.
    bool isVisibleInFrustum(const AABB& box) const;

    /// How far in front of the camera the origin of `transform` lies.
    float getDepthInView(const Mat4& transform) const;

    float getFieldOfView() const { return _fieldOfView; }
    float getAspectRatio() const { return _aspectRatio; }
    float getNearPlane() const { return _nearPlane; }
    float getFarPlane() const { return _farPlane; }

    /// Ordering among cameras: lower depth renders earlier.
    std::int8_t getDepth() const { return _depth; }
    /// Changes the depth and marks the scene's camera order for re-sorting.
    void setDepth(std::int8_t depth);
    /// (frame buffer id << 8, or 0x7F00 without one) + depth.
    int getRenderOrder() const;

    /// Whether the camera's transform changed in this frame's visit.
    bool isViewProjectionUpdated() const { return _viewProjectionUpdated; }

    /// The brush that clears the camera's area before its pass (retained); null clears nothing.
    void setBackgroundBrush(CameraBackgroundBrush* brush);
    CameraBackgroundBrush* getBackgroundBrush() const { return _clearBrush; }
    /// Draws the background with the brush, if any.
    void clearBackground();

    /// Draws into `frameBuffer` (retained) instead of the screen; null, or the default frame
    /// buffer (which is the screen's), means the screen.
    void setFrameBufferObject(experimental::FrameBuffer* frameBuffer);
    experimental::FrameBuffer* getFrameBufferObject() const { return _fbo; }
    /// The viewport as fractions of the frame buffer (used only with a frame buffer).
    void setViewport(const experimental::Viewport& viewport) { _viewport = viewport; }
    const experimental::Viewport& getViewport() const { return _viewport; }

    /// Binds the frame buffer (or the default one) and sets the GL viewport.
    void apply();
    /// Binds the camera's frame buffer, or the default one.
    void applyFrameBufferObject();
    /// Sets the GL viewport: the default viewport on screen, else the fractions of the buffer.
    void applyViewport();

    /// Moves this camera to `scene`'s camera list (null removes it from its scene).
    void setScene(Scene* scene);

    /// Joins the scene above it (its camera list), then enters like any node.
    void onEnter() override;
    /// Leaves its scene's camera list, then exits like any node.
    void onExit() override;
    /// Records whether its transform changed this frame, then visits like any node.
    void visit(Renderer* renderer, const Mat4& parentTransform, std::uint32_t parentFlags) override;

private:
    void setProjectionDirty();
    /// Whether the camera draws into a frame buffer of its own rather than onto the screen.
    bool drawsOffscreen() const;

    static Camera* _visitingCamera;
    static experimental::Viewport _defaultViewport;

    Scene* _scene = nullptr;
    Mat4 _projection;
    mutable Mat4 _view;
    mutable Mat4 _viewInv;
    mutable Mat4 _viewProjection;
    float _fieldOfView = 0.0f;
    float _zoom[2] = {0.0f, 0.0f};
    float _aspectRatio = 0.0f;
    float _nearPlane = 0.0f;
    float _farPlane = 0.0f;
    Type _type = Type::ORTHOGRAPHIC;
    mutable bool _viewProjectionDirty = true;
    bool _viewProjectionUpdated = false;
    std::uint16_t _cameraFlag = 1;
    mutable Frustum _frustum;
    mutable bool _frustumDirty = true;
    std::int8_t _depth = -1;
    CameraBackgroundBrush* _clearBrush = nullptr;
    experimental::Viewport _viewport;
    experimental::FrameBuffer* _fbo = nullptr;
};

}  // namespace engine
