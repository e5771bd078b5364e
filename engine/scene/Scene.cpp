#include "scene/Scene.h"

#include "base/ScopedRetain.h"
#include "base/StringUtils.h"
#include "event/EventCustom.h"
#include "event/EventDispatcher.h"
#include "event/EventListenerCustom.h"
#include "renderer/FrameBuffer.h"
#include "renderer/Renderer.h"
#include "scene/Camera.h"
#include "scene/Director.h"
#include "scene/SceneStepHook.h"

#include <algorithm>

namespace engine {

Scene* Scene::create()
{
    return createAutoreleased<Scene>();
}

Scene::Scene()
{
    _ignoreAnchorPointForPosition = true;
    setAnchorPoint(Vec2(0.5f, 0.5f));

    // The scene keeps a reference of its own: the camera stays valid (and follows projection
    // changes) even when a caller takes it out of the children.
    _defaultCamera = Camera::create();
    if (_defaultCamera) {
        _defaultCamera->retain();
        addChild(_defaultCamera);
    }

    if (_eventDispatcher) {
        _projectionListener = _eventDispatcher->addCustomEventListener(
            Director::EVENT_PROJECTION_CHANGED, [this](EventCustom* event) { onProjectionChanged(event); });
        if (_projectionListener) _projectionListener->retain();
    }
    Camera::setVisitingCamera(nullptr);
}

Scene::~Scene()
{
    safeRelease(_physics3DWorld);
    safeRelease(_navMesh);
    // Cameras may outlive the scene (something else retains them): they forget it here.
    const std::vector<Camera*> cameras = _cameras;
    for (Camera* camera : cameras) camera->setScene(nullptr);

    if (_projectionListener) {
        if (_eventDispatcher) _eventDispatcher->removeEventListener(_projectionListener);
        safeRelease(_projectionListener);
    }
    safeRelease(_defaultCamera);
}

bool Scene::init()
{
    if (!Node::init()) return false;
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

std::string Scene::getDescription() const
{
    return StringUtils::format("<Scene | tag = %d>", _tag);
}

void Scene::onProjectionChanged(EventCustom* /*event*/)
{
    if (_defaultCamera) {
        _defaultCamera->initDefault();
    }
}

const std::vector<Camera*>& Scene::getCameras()
{
    if (_cameraOrderDirty) {
        std::stable_sort(_cameras.begin(), _cameras.end(), [](const Camera* a, const Camera* b) {
            return a->getRenderOrder() < b->getRenderOrder();
        });
        _cameraOrderDirty = false;
    }
    return _cameras;
}

void Scene::removeAllChildren()
{
    Camera* camera = _defaultCamera;
    if (camera) camera->retain();
    Node::removeAllChildren();
    if (camera) {
        addChild(camera);
        camera->release();
    }
}

void Scene::render(Renderer* renderer)
{
    Director* director = Director::getInstance();
    const Mat4 transform = getNodeToParentTransform();

    getCameras();  // sorts the list when needed
    Camera* passDefaultCamera = nullptr;  // the last camera drawn with the default flag
    bool drewIntoFrameBuffer = false;
    // Over the live list, taking each time the first camera not drawn yet: a camera that leaves
    // the scene during a pass (and may be destroyed) is never touched again, the cameras after
    // it still draw although the list moved up, and one that joins draws in this pass too.
    std::vector<Camera*>& drawn = _camerasDrawn;
    drawn.clear();
    for (;;) {
        const auto next = std::find_if(_cameras.begin(), _cameras.end(), [&drawn](Camera* camera) {
            return std::find(drawn.begin(), drawn.end(), camera) == drawn.end();
        });
        if (next == _cameras.end()) break;
        Camera* camera = *next;
        drawn.push_back(camera);
        if (!camera->isVisible()) continue;

        Camera::setVisitingCamera(camera);
        if (camera->getCameraFlag() == static_cast<std::uint16_t>(CameraFlag::DEFAULT)) {
            passDefaultCamera = camera;
        }
        director->pushMatrix(MatrixStackType::PROJECTION);
        director->loadMatrix(MatrixStackType::PROJECTION, camera->getViewProjectionMatrix());

        camera->apply();
        drewIntoFrameBuffer = drewIntoFrameBuffer || camera->getFrameBufferObject() != nullptr;
        camera->clearBackground();

        // Nodes skip drawing outside the window only in the default camera's pass.
        if (camera == _defaultCamera && director->getRunningScene() == this) {
            renderer->setVisibilityCulling(camera->getViewProjectionMatrix(), director->getWinSize(),
                                           Rect(director->getVisibleOrigin(), director->getVisibleSize()));
        }
        visit(renderer, transform, 0);
        Camera* navigationCamera = _navMeshDebugCamera ? _navMeshDebugCamera : _defaultCamera;
        if (_navMesh && _navMesh->isDebugDrawEnabled() && camera == navigationCamera) {
            _navMesh->debugDraw(renderer);
        }
        renderer->clearVisibilityCulling();
        renderer->render();

        director->popMatrix(MatrixStackType::PROJECTION);
    }

    Camera::setVisitingCamera(nullptr);
    drawPhysics3DDebug(renderer, passDefaultCamera);
    experimental::FrameBuffer::applyDefaultFBO();
    // A pass into a frame buffer set the buffer's viewport: what is drawn on the screen after the
    // scene (the notification node, the statistics) needs the screen's again.
    if (drewIntoFrameBuffer) Camera::applyDefaultViewport();
}

void Scene::addLight(BaseLight* light)
{
    if (light && std::find(_lights.begin(), _lights.end(), light) == _lights.end()) {
        _lights.push_back(light);
    }
}

void Scene::removeLight(BaseLight* light)
{
    auto found = std::find(_lights.begin(), _lights.end(), light);
    if (found != _lights.end()) _lights.erase(found);
}

void Scene::stepPhysicsAndNavigation(float deltaTime)
{
    // A callback of the step may take the hook off this scene: it is kept until its step ends.
    if (_physics3DWorld) {
        const ScopedRetain keep(_physics3DWorld);
        _physics3DWorld->step(deltaTime);
    }
    if (_navMesh) {
        const ScopedRetain keep(_navMesh);
        _navMesh->step(deltaTime);
    }
}

void Scene::setPhysics3DWorld(SceneStepHook* world) { assignRetained(_physics3DWorld, world); }

void Scene::setNavMesh(SceneStepHook* navMesh) { assignRetained(_navMesh, navMesh); }

void Scene::drawPhysics3DDebug(Renderer* renderer, Camera* passDefaultCamera)
{
    if (!_physics3DWorld || !_physics3DWorld->isDebugDrawEnabled()) return;
    // The chosen camera counts only while it is in this scene (the pointer is not retained).
    const bool chosenInScene = _physics3DDebugCamera &&
                               std::find(_cameras.begin(), _cameras.end(), _physics3DDebugCamera) != _cameras.end();
    Camera* camera = chosenInScene ? _physics3DDebugCamera : passDefaultCamera;
    if (!camera) return;
    Director* director = Director::getInstance();
    director->pushMatrix(MatrixStackType::PROJECTION);
    director->loadMatrix(MatrixStackType::PROJECTION, camera->getViewProjectionMatrix());
    camera->apply();  // its frame buffer and viewport, not those of the last pass
    _physics3DWorld->debugDraw(renderer);
    renderer->render();
    director->popMatrix(MatrixStackType::PROJECTION);
}

}  // namespace engine
