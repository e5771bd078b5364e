/*
 * Supplies the view and projection matrices a scene is drawn with, and selects the frame buffer
 * and viewport for the camera's pass. The init functions write the projection and mark the derived
 * data dirty; the view comes from the node's world transform and is compared with the cached copy
 * whenever it is asked for. Project, unproject and frustum queries go through those lazily
 * refreshed matrices, so moving the camera needs no explicit notification. Entering or leaving the
 * stage adds the camera to or removes it from its scene's list, whose sorting relies on the render
 * order computed here.
 */
#include "scene/Camera.h"

#include "math/AABB.h"
#include "math/Quaternion.h"
#include "math/Vec4.h"
#include "renderer/FrameBuffer.h"
#include "renderer/GLStateCache.h"
#include "scene/CameraBackgroundBrush.h"
#include "scene/Director.h"
#include "scene/Scene.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace engine {

Camera* Camera::_visitingCamera = nullptr;
// Starts as (0, 0, 1, 1), which read as pixels is a single one, until setDefaultViewport supplies
// the real size.
experimental::Viewport Camera::_defaultViewport;

namespace {
namespace camera {

// Render order of cameras that draw to the screen, before their depth is added.
constexpr int kScreenRenderOrder = 127 << 8;
// Depth range of the orthographic default camera.
constexpr float kOrthographicNear = -1024.0f;
constexpr float kOrthographicFar = 1024.0f;
// The 3D default camera: a 60-degree field of view from a near plane at 10 points.
constexpr float kDefaultFieldOfView = 60.0f;
constexpr float kDefaultNearPlane = 10.0f;

}  // namespace camera
}  // namespace

// ---------------------------------------------------------------------------------------------
// Creation

Camera::Camera()
{
    // Depth 1 in clip space becomes window depth (1 + 1) / 2 = 1, the far plane. The brush arrives
    // autoreleased, so the camera takes its own reference to keep it past the pool's next drain.
    _clearBrush = CameraBackgroundBrush::createDepthBrush(1.0f);
    if (_clearBrush) _clearBrush->retain();
}

Camera::~Camera()
{
    setScene(nullptr);  // a camera destroyed without leaving the stage leaves its scene's list
    safeRelease(_fbo);
    safeRelease(_clearBrush);
}

Camera* Camera::create()
{
    auto* camera = new (std::nothrow) Camera();
    if (!camera) return nullptr;
    camera->initDefault();
    camera->autorelease();
    // Replaces the initial depth of -1, which the other two factories keep. On screen this camera
    // therefore gets order 32512 and theirs 32511, so theirs render before it unless their depth
    // is changed.
    camera->setDepth(0);
    return camera;
}

Camera* Camera::createPerspective(float fieldOfView, float aspectRatio, float nearPlane,
                                  float farPlane)
{
    auto* camera = new (std::nothrow) Camera();
    if (!camera) return nullptr;
    camera->initPerspective(fieldOfView, aspectRatio, nearPlane, farPlane);
    camera->autorelease();
    return camera;
}

Camera* Camera::createOrthographic(float zoomX, float zoomY, float nearPlane, float farPlane)
{
    auto* camera = new (std::nothrow) Camera();
    if (!camera) return nullptr;
    camera->initOrthographic(zoomX, zoomY, nearPlane, farPlane);
    camera->autorelease();
    return camera;
}

Camera* Camera::getDefaultCamera()
{
    Scene* scene = Director::getInstance()->getRunningScene();
    return scene ? scene->getDefaultCamera() : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Projections

bool Camera::initDefault()
{
    Director* director = Director::getInstance();
    const Size size = director->getWinSize();
    if (size.width <= 0.0f || size.height <= 0.0f) {
        // No window yet: keep identity matrices. The projection-changed event that follows the
        // GL view's arrival sets the default camera up for real.
        return true;
    }

    switch (director->getProjection()) {
    case Director::Projection::TWO_D:
        // With the camera at the origin and unrotated, world units equal window points: x = 0
        // lands on the left edge and x = size.width on the right. The negative near plane keeps
        // content on both sides of z = 0 visible.
        initOrthographic(size.width, size.height, camera::kOrthographicNear, camera::kOrthographicFar);
        setPosition3D(Vec3(0.0f, 0.0f, 0.0f));
        setRotation3D(Vec3(0.0f, 0.0f, 0.0f));
        break;
    case Director::Projection::THREE_D: {
        const float zEye = director->getZEye();
        // The eye stands at z = zEye and looks towards z = 0, so this far distance puts the far
        // plane at z = -height / 2. For a height of 640 that is z = -320.
        initPerspective(camera::kDefaultFieldOfView, size.width / size.height, camera::kDefaultNearPlane,
                        zEye + size.height / 2.0f);
        const Vec3 center(size.width / 2.0f, size.height / 2.0f, 0.0f);
        // The position has to be set before lookAt, which derives the viewing direction from it.
        setPosition3D(Vec3(center.x, center.y, zEye));
        lookAt(center, Vec3(0.0f, 1.0f, 0.0f));
        break;
    }
    case Director::Projection::CUSTOM:
        break;
    }
    return true;
}

bool Camera::initPerspective(float fieldOfView, float aspectRatio, float nearPlane, float farPlane)
{
    _fieldOfView = fieldOfView;
    _aspectRatio = aspectRatio;
    _nearPlane = nearPlane;
    _farPlane = farPlane;
    Mat4::createPerspective(fieldOfView, aspectRatio, nearPlane, farPlane, &_projection);
    _type = Type::PERSPECTIVE;
    setProjectionDirty();
    return true;
}

bool Camera::initOrthographic(float zoomX, float zoomY, float nearPlane, float farPlane)
{
    // Field of view and aspect ratio keep their former values here, just as initPerspective leaves
    // the zoom alone; check getType before relying on them.
    _zoom[0] = zoomX;
    _zoom[1] = zoomY;
    _nearPlane = nearPlane;
    _farPlane = farPlane;
    // The visible area starts at the camera's own origin instead of being centred on it: with
    // zoomX = 800, a view-space x of 0 maps to -1, 400 to 0 and 800 to 1.
    Mat4::createOrthographicOffCenter(0.0f, zoomX, 0.0f, zoomY, nearPlane, farPlane, &_projection);
    _type = Type::ORTHOGRAPHIC;
    setProjectionDirty();
    return true;
}

// To be called after each change of _projection. The frustum is built from the view-projection
// matrix, so both caches go stale together.
void Camera::setProjectionDirty()
{
    _viewProjectionDirty = true;
    _frustumDirty = true;
}

// Builds three perpendicular axes and stores them as the node's rotation. The camera looks along
// its negative z axis, so z points from the target back to the eye. From (0, 0, 10) towards the
// origin with up (0, 1, 0), z is (0, 0, 1), x is (1, 0, 0) and y is (0, 1, 0): no rotation. The
// target must differ from the position and up must not be parallel to the line of sight, or the
// cross product has no direction.
void Camera::lookAt(const Vec3& center, const Vec3& up)
{
    Vec3 upAxis = up;
    upAxis.normalize();
    Vec3 zAxis = getPosition3D() - center;
    zAxis.normalize();
    Vec3 xAxis;
    Vec3::cross(upAxis, zAxis, &xAxis);
    xAxis.normalize();
    Vec3 yAxis;
    // The given up vector need not be perpendicular to the viewing direction, so the real y axis
    // is recomputed from the other two.
    Vec3::cross(zAxis, xAxis, &yAxis);
    yAxis.normalize();

    Mat4 rotation;
    const Vec3* axes[3] = {&xAxis, &yAxis, &zAxis};
    for (int column = 0; column < 3; ++column) {
        rotation.m[column * 4 + 0] = axes[column]->x;
        rotation.m[column * 4 + 1] = axes[column]->y;
        rotation.m[column * 4 + 2] = axes[column]->z;
        rotation.m[column * 4 + 3] = 0.0f;
    }

    Quaternion quaternion;
    Quaternion::createFromRotationMatrix(rotation, &quaternion);
    quaternion.normalize();
    setRotationQuat(quaternion);
}

// ---------------------------------------------------------------------------------------------
// Matrices and queries

const Mat4& Camera::getViewMatrix() const
{
    // Fetches the current transform on each call and compares it byte by byte with the last one,
    // so the costly inversion runs only after a change. The caches are mutable because this
    // happens inside const queries.
    const Mat4 viewInverse = getNodeToWorldTransform();
    if (std::memcmp(viewInverse.m, _viewInv.m, sizeof(viewInverse.m)) != 0) {
        _viewProjectionDirty = true;
        _frustumDirty = true;
        _viewInv = viewInverse;
        _view = viewInverse.getInversed();
    }
    return _view;
}

const Mat4& Camera::getViewProjectionMatrix() const
{
    // Must come first: a moved camera sets the dirty flag tested next.
    getViewMatrix();
    if (_viewProjectionDirty) {
        _viewProjectionDirty = false;
        _viewProjection = _projection * _view;
    }
    return _viewProjection;
}

Vec2 Camera::project(const Vec3& worldPoint) const
{
    const Size window = Director::getInstance()->getWinSize();
    Vec4 clip;
    getViewProjectionMatrix().transformVector(Vec4(worldPoint.x, worldPoint.y, worldPoint.z, 1.0f),
                                              &clip);
    // The perspective divide yields -1..1, which is then scaled to the window: in a window 800
    // wide, 0 becomes (0 + 1) * 0.5 * 800 = 400.
    const float ndcX = clip.x / clip.w;
    const float ndcY = clip.y / clip.w;
    return Vec2((ndcX + 1.0f) * 0.5f * window.width, (ndcY + 1.0f) * 0.5f * window.height);
}

Vec3 Camera::unprojectGL(const Vec3& screenPoint) const
{
    const Size window = Director::getInstance()->getWinSize();
    // Reverses the mapping of project: x = 400 in a window 800 wide becomes 0, and a depth of 0..1
    // becomes -1..1.
    Vec4 point(screenPoint.x / window.width * 2.0f - 1.0f,
               screenPoint.y / window.height * 2.0f - 1.0f, screenPoint.z * 2.0f - 1.0f, 1.0f);
    getViewProjectionMatrix().getInversed().transformVector(&point);
    if (point.w != 0.0f) {
        point.x /= point.w;
        point.y /= point.w;
        point.z /= point.w;
    }
    return Vec3(point.x, point.y, point.z);
}

bool Camera::isVisibleInFrustum(const AABB& box) const
{
    getViewMatrix();  // a move since the last frame marks the frustum dirty
    // The frustum has a flag of its own because project or unprojectGL may already have refreshed
    // the matrix and cleared the other flag while the planes are still old.
    if (_frustumDirty) {
        _frustum.initFrustum(getViewProjectionMatrix());
        _frustumDirty = false;
    }
    return !_frustum.isOutOfFrustum(box);
}

float Camera::getDepthInView(const Mat4& transform) const
{
    const Mat4 view = getNodeToWorldTransform().getInversed();
    const float* v = view.m;
    const float* t = transform.m;
    // Only the z row of the view matrix is applied to the translation of `transform`, negated
    // because the view looks along negative z. An unrotated camera at z = 500 gives v[14] = -500,
    // so an origin at z = 0 has depth 500.
    return -(v[2] * t[12] + v[6] * t[13] + v[10] * t[14] + v[14]);
}

// ---------------------------------------------------------------------------------------------
// Order among cameras

void Camera::setDepth(std::int8_t depth)
{
    if (_depth == depth) return;
    _depth = depth;
    // Without a scene there is no order to update; setScene marks it when the camera joins one.
    if (_scene) _scene->setCameraOrderDirty();
}

int Camera::getRenderOrder() const
{
    // The shift leaves 256 values per buffer, enough for depths -128..127 without overlap: buffer
    // 2 ends at 512 + 127 = 639 and buffer 3 starts at 768 - 128 = 640. Buffers with ids below 127
    // sort before the screen.
    const int base =
        drawsOffscreen() ? static_cast<int>(_fbo->getFID()) << 8 : camera::kScreenRenderOrder;
    return base + _depth;
}

void Camera::setScene(Scene* scene)
{
    if (_scene == scene) return;
    if (_scene) {
        auto& cameras = _scene->_cameras;
        auto found = std::find(cameras.begin(), cameras.end(), this);
        // Removal leaves the remaining cameras in their relative order, so no re-sort is
        // requested.
        if (found != cameras.end()) cameras.erase(found);
        _scene = nullptr;
    }
    if (scene) {
        _scene = scene;
        auto& cameras = scene->_cameras;
        // Keeps the camera from being listed twice, which would give it two entries in the scene's
        // order.
        if (std::find(cameras.begin(), cameras.end(), this) == cameras.end()) {
            cameras.push_back(this);
            scene->setCameraOrderDirty();
        }
    }
}

void Camera::onEnter()
{
    // A scene assigned earlier through setScene is kept; onExit clears it, so the next entry looks
    // it up afresh.
    if (!_scene) {
        if (Scene* scene = Node::getScene()) setScene(scene);
    }
    Node::onEnter();
}

void Camera::onExit()
{
    setScene(nullptr);
    Node::onExit();
}

void Camera::visit(Renderer* renderer, const Mat4& parentTransform, std::uint32_t parentFlags)
{
    // Copied before Node::visit runs, so it holds the flag as it stood when the visit began. A
    // change of projection alone does not set it.
    _viewProjectionUpdated = _transformUpdated;
    Node::visit(renderer, parentTransform, parentFlags);
}

// ---------------------------------------------------------------------------------------------
// Drawing target and background

void Camera::setBackgroundBrush(CameraBackgroundBrush* brush)
{
    assignRetained(_clearBrush, brush);
}

void Camera::clearBackground()
{
    if (_clearBrush) {
        _clearBrush->drawBackground(this);
    }
}

void Camera::setFrameBufferObject(experimental::FrameBuffer* frameBuffer)
{
    assignRetained(_fbo, frameBuffer);
    if (_scene) _scene->setCameraOrderDirty();  // the render order depends on the buffer
}

void Camera::apply()
{
    applyFrameBufferObject();
    applyViewport();
}

void Camera::applyFrameBufferObject()
{
    if (_fbo) {
        _fbo->applyFBO();
    } else {
        experimental::FrameBuffer::applyDefaultFBO();
    }
}

void Camera::applyDefaultViewport()
{
    GL::viewport(static_cast<int>(_defaultViewport._left), static_cast<int>(_defaultViewport._bottom),
                 static_cast<int>(_defaultViewport._width), static_cast<int>(_defaultViewport._height));
}

bool Camera::drawsOffscreen() const
{
    // Render order and viewport share this test, so a camera given the default frame buffer is
    // sorted and sized like one without any.
    return _fbo && !_fbo->isDefaultFBO();
}

void Camera::applyViewport()
{
    if (!drawsOffscreen()) {
        applyDefaultViewport();
        return;
    }
    const auto width = static_cast<float>(_fbo->getWidth());
    const auto height = static_cast<float>(_fbo->getHeight());
    // The fractions are scaled by the buffer size and cut to whole pixels: (0.5, 0, 0.5, 1) on a
    // 512 by 256 buffer gives (256, 0, 256, 256).
    GL::viewport(static_cast<int>(_viewport._left * width),
                 static_cast<int>(_viewport._bottom * height),
                 static_cast<int>(_viewport._width * width),
                 static_cast<int>(_viewport._height * height));
}

}  // namespace engine
