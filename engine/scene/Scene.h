#pragma once

#include "scene/Node.h"

#include <string>
#include <vector>

namespace engine {

class BaseLight;
class Camera;
class EventCustom;
class EventListenerCustom;
class Renderer;
class SceneStepHook;

/// The root of one screen's node tree. The director runs one scene at a time; each frame the
/// scene renders its whole tree once per visible camera, in ascending render order, flushing
/// the render queue after each camera. A scene owns a default camera that follows the
/// director's projection.
class Scene : public Node {
public:
    /// A scene the size of the director's window, autoreleased; null on failure.
    static Scene* create();

    Scene();
    ~Scene() override;

    /// Sets the content size to the director's window size; returns true.
    bool init() override;

    /// "<Scene | tag = N>".
    std::string getDescription() const override;

    /// Removes every child except the default camera, which stays a child and a camera.
    void removeAllChildren() override;

    /// The camera every scene makes for itself (camera flag 1); never null.
    Camera* getDefaultCamera() const { return _defaultCamera; }

    /// The cameras inside this scene's tree, sorted by render order (stable for equal orders).
    const std::vector<Camera*>& getCameras();

    /// The 3D lights inside this scene's tree.
    const std::vector<BaseLight*>& getLights() const { return _lights; }
    /// Appends a light (not retained) unless the list holds it; lights call this on entering.
    void addLight(BaseLight* light);
    /// Removes the first occurrence of a light; lights call this on exiting.
    void removeLight(BaseLight* light);

    /// Renders the tree once per visible camera (see the class comment); afterwards no camera
    /// is visiting and the default frame buffer is bound.
    void render(Renderer* renderer);

    /// Steps the 3D physics world, then the navigation mesh, when the scene has them.
    void stepPhysicsAndNavigation(float deltaTime);
    /// The 3D physics world stepped each frame (retained; null removes it).
    void setPhysics3DWorld(SceneStepHook* world);
    SceneStepHook* getPhysics3DWorld() const { return _physics3DWorld; }
    /// The navigation mesh updated each frame after physics (retained; null removes it).
    void setNavMesh(SceneStepHook* navMesh);
    SceneStepHook* getNavMesh() const { return _navMesh; }
    /// The camera whose pass shows the navigation debug drawing (not retained; the default
    /// camera when null).
    void setNavMeshDebugCamera(Camera* camera) { _navMeshDebugCamera = camera; }
    /// The camera whose view shows the physics debug drawing after every pass (not retained;
    /// when null or no longer in the scene, the last camera drawn with the default flag).
    void setPhysics3DDebugCamera(Camera* camera) { _physics3DDebugCamera = camera; }

    /// Re-initialises the default camera for the director's new projection.
    void onProjectionChanged(EventCustom* event);

protected:
    friend class Camera;

    /// Draws the physics world's debug lines into the physics debug camera's frame buffer and
    /// viewport with its view, or else with the last camera drawn with the default flag.
    void drawPhysics3DDebug(Renderer* renderer, Camera* passDefaultCamera);
    /// Marks the camera list for re-sorting before its next use.
    void setCameraOrderDirty() { _cameraOrderDirty = true; }

    std::vector<Camera*> _cameras;  // not retained: each camera adds and removes itself
    std::vector<Camera*> _camerasDrawn;  // the cameras a pass has drawn (kept for its storage)
    Camera* _defaultCamera = nullptr;  // retained, and a child until someone removes it
    bool _cameraOrderDirty = true;
    EventListenerCustom* _projectionListener = nullptr;  // retained
    std::vector<BaseLight*> _lights;
    SceneStepHook* _physics3DWorld = nullptr;  // retained
    SceneStepHook* _navMesh = nullptr;         // retained
    Camera* _navMeshDebugCamera = nullptr;
    Camera* _physics3DDebugCamera = nullptr;
};

}  // namespace engine
