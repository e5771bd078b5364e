/*
 * Runs the engine's frame loop and holds the services behind it: scheduler, action manager, event
 * dispatcher, renderer, texture cache, matrix stacks and the stack of scenes. The platform calls
 * mainLoop, which purges, restarts or draws one frame through drawScene. Scene calls such as
 * pushScene or popScene change the stack at once but only note the next scene; the running one is
 * exchanged by setNextScene inside the following frame. In the same way end and restart just raise
 * flags, so that teardown happens between frames. The stack holds one reference per entry and the
 * running scene has one more of its own, while the pending scene is borrowed from the stack.
 */
#include "scene/Director.h"

#include "action/ActionManager.h"
#include "base/AsyncTaskPool.h"
#include "base/AutoreleasePool.h"
#include "base/Log.h"
#include "base/PoolManager.h"
#include "base/StringUtils.h"
#include "event/EventCustom.h"
#include "event/EventDispatcher.h"
#include "image/Image.h"
#include "math/Vec3.h"
#include "math/Vec4.h"
#include "platform/Application.h"
#include "platform/GLView.h"
#include "renderer/Configuration.h"
#include "renderer/FrameBuffer.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramStateCache.h"
#include "renderer/GLStateCache.h"
#include "renderer/RenderState.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "renderer/Renderer.h"
#include "scene/Camera.h"
#include "scene/Console.h"
#include "scene/DirectorRenderHost.h"
#include "scene/DirectorStats.h"
#include "scene/Scene.h"
#include "scene/Scheduler.h"
#include "storage/FileUtils.h"
#include "storage/UserDefault.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <climits>
#include <new>

namespace engine {

const char* const Director::EVENT_PROJECTION_CHANGED = "director_projection_changed";
const char* const Director::EVENT_AFTER_DRAW = "director_after_draw";
const char* const Director::EVENT_AFTER_VISIT = "director_after_visit";
const char* const Director::EVENT_BEFORE_UPDATE = "director_before_update";
const char* const Director::EVENT_AFTER_UPDATE = "director_after_update";

namespace {
namespace director {

// Null until the first getInstance() and again once the destructor has run, after which the next
// getInstance() builds a new director.
Director* s_sharedDirector = nullptr;

// Interval of the display link while the director is paused: four frames a second.
constexpr float kPausedAnimationInterval = 1.0f / 4.0f;
// The 3D projection's eye stands at window height / kZEyeDivisor above the z = 0 plane.
constexpr float kZEyeDivisor = 1.1566f;
// Only a starting capacity: a deeper stack still works, at the price of a reallocation.
constexpr std::size_t kReservedScenes = 15;

// The renderer layer asks the director through these hooks from the start of the program.
[[maybe_unused]] const bool s_directorRenderHostInstalled = [] {
    installDirectorRenderHost();
    return true;
}();

// The cache-releasing hooks of the modules above the director, shared by every director.
std::vector<Director::PurgeHook>& purgeHooks()
{
    // Being local to the function, the list is built on first use, so a hook can be registered
    // from another source file's static initializer whatever order those run in.
    static std::vector<Director::PurgeHook> hooks;
    return hooks;
}

// The caller owns the returned event and gives it back through deleteEvent. One event object
// serves every frame, and its user data lets a listener reach the director.
EventCustom* makeFrameEvent(const char* name, Director* director)
{
    auto* event = new EventCustom(name);
    event->setUserData(director);
    return event;
}

// Takes the pointer by reference so that the member itself becomes null, which makes a second call
// do nothing.
void deleteEvent(EventCustom*& event)
{
    if (event) {
        event->release();
        event = nullptr;
    }
}

}  // namespace director
}  // namespace

// =============================================================================================
// Creation and destruction

void Director::addPurgeHook(PurgeHook hook)
{
    // Empty hooks are dropped here because reset() calls each entry without testing it. The list
    // outlives any one director, and a hook added twice is called twice per reset.
    if (hook) director::purgeHooks().push_back(std::move(hook));
}

Director* Director::getInstance()
{
    if (!director::s_sharedDirector) {
        auto* director = new (std::nothrow) DisplayLinkDirector();
        if (!director) return nullptr;
        director::s_sharedDirector = director;  // recorded first: services made by init may ask for it
        director->init();
    }
    return director::s_sharedDirector;
}

// Purges at once instead of waiting for mainLoop as end() does, so it must not be called from
// inside a frame that still goes on using the director. No director is created just to be
// destroyed.
void Director::destroyInstance()
{
    if (director::s_sharedDirector) {
        director::s_sharedDirector->purgeDirector();
    }
}

Director::Director() : _stats(std::make_unique<DirectorStats>()) {}

// The order matters: scheduleActionManager uses the scheduler through its pointer, and the frame
// events must exist before anything sets a projection, since setProjection dispatches one of them.
bool Director::init()
{
    readConfiguration();

    _scenesStack.reserve(director::kReservedScenes);
    _lastUpdate = Clock::current().now();

    _scheduler = new Scheduler();
    scheduleActionManager();

    _eventDispatcher = new EventDispatcher();

    _eventAfterDraw = director::makeFrameEvent(EVENT_AFTER_DRAW, this);
    _eventAfterVisit = director::makeFrameEvent(EVENT_AFTER_VISIT, this);
    _eventBeforeUpdate = director::makeFrameEvent(EVENT_BEFORE_UPDATE, this);
    _eventAfterUpdate = director::makeFrameEvent(EVENT_AFTER_UPDATE, this);
    _eventProjectionChanged = director::makeFrameEvent(EVENT_PROJECTION_CHANGED, this);

    initTextureCache();
    initMatrixStack();
    _renderer = new Renderer();
    RenderState::StateBlock::initialize();
    _console = new Console();
    return true;
}

Director::~Director()
{
    safeRelease(_runningScene);
    safeRelease(_notificationNode);
    safeRelease(_scheduler);
    // Entries retain their nodes and nodes retain the manager: drop the entries first.
    if (_actionManager) _actionManager->removeAllActions();
    safeRelease(_actionManager);
    safeRelease(_defaultFBO);

    director::deleteEvent(_eventBeforeUpdate);
    director::deleteEvent(_eventAfterUpdate);
    director::deleteEvent(_eventAfterDraw);
    director::deleteEvent(_eventAfterVisit);
    director::deleteEvent(_eventProjectionChanged);

    delete _renderer;
    _renderer = nullptr;
    safeRelease(_eventDispatcher);

    safeRelease(_console);
    Configuration::destroyInstance();
    // Cleared last: with a null pointer during the releases above, a getInstance() call made by
    // one of those services would build a second director. The comparison leaves the pointer alone
    // when another director is the shared one.
    if (director::s_sharedDirector == this) {
        director::s_sharedDirector = nullptr;
    }
}

// Fills in start values before any service exists, so it writes the fields directly; the interval
// reaches the application later, in startAnimation. An unusable value is logged and leaves the
// field as it was.
void Director::readConfiguration()
{
    const Configuration* conf = Configuration::getInstance();

    const double fps = conf->getValue("engine.fps", Value(60)).asDouble();
    // Zero and negative rates are refused, as is NaN, which fails the comparison too. A rate of 60
    // gives an interval of about 0.0167 seconds.
    if (fps > 0.0) {
        _animationInterval = static_cast<float>(1.0 / fps);
    } else {
        log("Director: ignoring \"engine.fps\" = %g", fps);
    }
    _oldAnimationInterval = _animationInterval;

    _displayStats = conf->getValue("engine.display_fps", Value(false)).asBool();

    const std::string projection = conf->getValue("engine.gl.projection", Value("3d")).asString();
    if (projection == "3d") {
        _projection = Projection::THREE_D;
    } else if (projection == "2d") {
        _projection = Projection::TWO_D;
    } else if (projection == "custom") {
        _projection = Projection::CUSTOM;
    } else {
        log("Director: unknown \"engine.gl.projection\" \"%s\", keeping 3d", projection.c_str());
    }
    readTextureConfiguration(*conf);
}

void Director::readTextureConfiguration(const Configuration& conf)
{
    static const struct {
        const char* text;
        Texture2D::PixelFormat format;
    } kPngPixelFormats[] = {
        {"rgba8888", Texture2D::PixelFormat::RGBA8888},
        {"rgba4444", Texture2D::PixelFormat::RGBA4444},
        {"rgba5551", Texture2D::PixelFormat::RGB5A1},
    };
    const std::string pngFormat =
        conf.getValue("engine.texture.pixel_format_for_png", Value("rgba8888")).asString();
    // A text matching no entry changes nothing and is not logged, so the default format set
    // earlier stays. "rgba5551", for example, selects RGB5A1.
    for (const auto& entry : kPngPixelFormats) {
        if (pngFormat == entry.text) Texture2D::setDefaultAlphaPixelFormat(entry.format);
    }

    Image::setPvrPremultipliedAlpha(
        conf.getValue("engine.texture.pvrv2_has_alpha_premultiplied", Value(false)).asBool());
}

// Called by init and again by restartDirector. The second time the manager still exists and only
// has to be scheduled anew, because reset() has unscheduled everything.
void Director::scheduleActionManager()
{
    if (!_actionManager) {
        _actionManager = new ActionManager();
    }
    // Actions advance before every other per-frame update.
    _scheduler->scheduleUpdate(_actionManager, kPrioritySystem, false);
}

void Director::initTextureCache()
{
    _textureCache = new TextureCache();
}

void Director::destroyTextureCache()
{
    if (_textureCache) {
        _textureCache->waitForQuit();  // stops and joins the loader thread
        safeRelease(_textureCache);
    }
}

// =============================================================================================
// GL view, window and projection

void Director::setOpenGLView(GLView* view)
{
    // Setting the present view again is a no-op. A null view drops the old one but leaves the
    // window size and the matrices as they were.
    if (view == _openGLView) return;

    Configuration::getInstance()->gatherGPUInfo();

    assignRetained(_openGLView, view);
    if (!_openGLView) return;

    // The size has to be copied before setGLDefaultValues, whose setProjection builds the matrices
    // from it and would load none for an empty size.
    _winSizeInPoints = _openGLView->getDesignResolutionSize();
    _isStatusLabelUpdated = true;
    setGLDefaultValues();
    _renderer->initGLView();
    _eventDispatcher->setEnabled(true);
    assignRetained(_defaultFBO, experimental::FrameBuffer::getOrCreateDefaultFBO(_openGLView));
}

// Does not rebuild the projection: the matrices and the viewport take the new size at the next
// setProjection call.
void Director::setWinSize(const Size& size)
{
    _winSizeInPoints = size;
    _isStatusLabelUpdated = true;
}

// For example, 480 x 320 points at a content scale factor of 2 give 960 x 640 pixels.
Size Director::getWinSizeInPixels() const
{
    return Size(_winSizeInPoints.width * _contentScaleFactor,
                _winSizeInPoints.height * _contentScaleFactor);
}

Size Director::getVisibleSize() const
{
    return _openGLView ? _openGLView->getVisibleSize() : Size::ZERO;
}

Vec2 Director::getVisibleOrigin() const
{
    return _openGLView ? _openGLView->getVisibleOrigin() : Vec2::ZERO;
}

// With the 60 degree field of view used in setProjection, this distance makes the z = 0 plane fill
// the window height almost exactly. A height of 640 puts the eye at about 553.3, from where 2 *
// 553.3 * tan(30 degrees), about 639 units, are visible.
float Director::getZEye() const
{
    return _winSizeInPoints.height / director::kZEyeDivisor;
}

void Director::setGLDefaultValues()
{
    // Source colour is added unscaled and the destination is weakened by source alpha, which is
    // the blending for colours already multiplied by their alpha.
    GL::blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    _renderer->setDepthTest(false);
    setProjection(_projection);
}

void Director::setProjection(Projection projection)
{
    const Size size = _winSizeInPoints;
    if (_openGLView) {
        _openGLView->setViewPortInPoints(0, 0, size.width, size.height);
    }

    // Without a window size there is nothing to project onto: the matrices stay as they are
    // until the GL view brings its design size.
    const bool hasWindow = size.width > 0.0f && size.height > 0.0f;
    // An empty window takes the CUSTOM branch, which loads nothing; this also keeps the width /
    // height division below away from a zero height.
    switch (hasWindow ? projection : Projection::CUSTOM) {
    case Projection::TWO_D: {
        Mat4 orthographic;
        Mat4::createOrthographicOffCenter(0, size.width, 0, size.height, -1024, 1024, &orthographic);
        loadMatrix(MatrixStackType::PROJECTION, orthographic);
        loadIdentityMatrix(MatrixStackType::MODELVIEW);
        break;
    }
    case Projection::THREE_D: {
        const float zEye = getZEye();
        Mat4 perspective;
        Mat4 lookAt;
        // The far plane lies half a window height behind z = 0. At height 640 the depth range runs
        // from 10 to about 873.3 in front of the eye, so content is visible from z of about 543
        // down to -320.
        Mat4::createPerspective(60, size.width / size.height, 10, zEye + size.height / 2,
                                &perspective);
        Mat4::createLookAt(Vec3(size.width / 2, size.height / 2, zEye),
                           Vec3(size.width / 2, size.height / 2, 0), Vec3(0, 1, 0), &lookAt);
        // The camera transform is folded into the projection matrix, so the modelview stack can
        // start from identity and node coordinates are window points.
        loadMatrix(MatrixStackType::PROJECTION, perspective * lookAt);
        loadIdentityMatrix(MatrixStackType::MODELVIEW);
        break;
    }
    case Projection::CUSTOM:
        break;
    }

    // Records the projection asked for, not the branch taken, so that a later setGLDefaultValues
    // can apply it once a view brings a size. The event follows the assignment and is sent for
    // CUSTOM as well, where a listener can load its own matrices.
    _projection = projection;
    _eventDispatcher->dispatchEvent(_eventProjectionChanged);
}

Mat4 Director::getGLToClipTransform() const
{
    return getMatrix(MatrixStackType::PROJECTION) * getMatrix(MatrixStackType::MODELVIEW);
}

// Undoes the projection for a point whose y grows downwards. On a 960 x 640 design, (480, 160)
// becomes clip x = 0 and y = 0.5, which the inverse matrix then turns into world coordinates.
// Without a view the point comes back unchanged.
Vec2 Director::convertToGL(const Vec2& point) const
{
    if (!_openGLView) return point;

    const Mat4 transform = getGLToClipTransform();
    // The clip depth of the world origin. It stands for the whole z = 0 plane as long as the
    // camera looks straight at that plane, as both built-in projections do.
    const float zClip = transform.m[14] / transform.m[15];
    const Size designSize = _openGLView->getDesignResolutionSize();
    const Vec4 clip(2.0f * point.x / designSize.width - 1.0f,
                    1.0f - 2.0f * point.y / designSize.height, zClip, 1.0f);

    Vec4 gl;
    transform.getInversed().transformVector(clip, &gl);
    // The inverse of a perspective matrix leaves w different from 1, so x and y must be divided by
    // it.
    return Vec2(gl.x / gl.w, gl.y / gl.w);
}

// The reverse of convertToGL, for a point on z = 0. Normalised coordinates (0, 0.5) on a 960 x 640
// design give 960 * 0.5 = 480 and 640 * 0.25 = 160; the minus sign turns y to grow downwards
// again.
Vec2 Director::convertToUI(const Vec2& point) const
{
    if (!_openGLView) return point;

    Vec4 clip;
    getGLToClipTransform().transformVector(Vec4(point.x, point.y, 0.0f, 1.0f), &clip);
    const float ndcX = clip.x / clip.w;
    const float ndcY = clip.y / clip.w;
    const Size designSize = _openGLView->getDesignResolutionSize();
    return Vec2(designSize.width * (ndcX * 0.5f + 0.5f),
                designSize.height * (-ndcY * 0.5f + 0.5f));
}

// =============================================================================================
// Matrix stacks

MatrixStack* Director::stackFor(MatrixStackType type)
{
    switch (type) {
    case MatrixStackType::MODELVIEW: return &_modelViewMatrixStack;
    case MatrixStackType::PROJECTION: return &_projectionMatrixStack;
    case MatrixStackType::TEXTURE: return &_textureMatrixStack;
    }
    return nullptr;
}

void Director::pushMatrix(MatrixStackType type)
{
    if (auto* stack = stackFor(type)) stack->push();
}

void Director::popMatrix(MatrixStackType type)
{
    auto* stack = stackFor(type);
    if (stack && !stack->pop()) {
        log("Director: popMatrix on a stack holding only its base matrix (type %d)",
            static_cast<int>(type));
    }
}

void Director::loadIdentityMatrix(MatrixStackType type)
{
    if (auto* stack = stackFor(type)) stack->load(Mat4::IDENTITY);
}

void Director::loadMatrix(MatrixStackType type, const Mat4& matrix)
{
    if (auto* stack = stackFor(type)) stack->load(matrix);
}

void Director::multiplyMatrix(MatrixStackType type, const Mat4& matrix)
{
    if (auto* stack = stackFor(type)) stack->multiply(matrix);
}

const Mat4& Director::getMatrix(MatrixStackType type) const
{
    switch (type) {
    case MatrixStackType::PROJECTION: return _projectionMatrixStack.top();
    case MatrixStackType::TEXTURE: return _textureMatrixStack.top();
    default: return _modelViewMatrixStack.top();
    }
}

void Director::initMatrixStack()
{
    for (auto* stack : {&_modelViewMatrixStack, &_projectionMatrixStack, &_textureMatrixStack}) {
        stack->reset();
    }
}

void Director::resetMatrixStack()
{
    initMatrixStack();
}

// =============================================================================================
// Scene stack

void Director::pushSceneOnStack(Scene* scene)
{
    scene->retain();
    _scenesStack.push_back(scene);
    // Borrowed without a retain: the stack entry keeps the scene alive until setNextScene takes a
    // reference of its own.
    _nextScene = scene;
}

void Director::runWithScene(Scene* scene)
{
    if (!scene) {
        log("Director: runWithScene needs a scene");
        return;
    }
    if (!_scenesStack.empty()) {
        log("Director: runWithScene while a scene runs; replacing it instead");
        replaceScene(scene);
        return;
    }
    // Nothing is drawn yet; the scene enters in the first frame after startAnimation.
    _sendCleanupToScene = false;
    pushSceneOnStack(scene);
    startAnimation();
}

void Director::replaceScene(Scene* scene)
{
    if (!scene) {
        log("Director: replaceScene needs a scene");
        return;
    }
    if (_scenesStack.empty()) {
        runWithScene(scene);
        return;
    }
    // Both tests catch a request for what is already on its way or already on top, which would
    // otherwise exit and re-enter a scene for nothing.
    if (scene == _nextScene) return;
    if (scene == _runningScene && !_nextScene && _scenesStack.back() == scene) return;

    if (_nextScene) {
        // Replaced twice before a frame was drawn: the first replacement never runs (one pushed
        // again over its own lower place waits there to run, and keeps its actions).
        if (std::count(_scenesStack.begin(), _scenesStack.end(), _nextScene) == 1) {
            if (_nextScene->isRunning()) {
                _nextScene->onExit();
            }
            _nextScene->cleanup();
        }
        _nextScene = nullptr;
    }

    // The stack's reference passes from the old top to the new scene. If the old top is the
    // running scene, its own reference keeps it alive until setNextScene has exited it.
    scene->retain();
    _scenesStack.back()->release();
    _scenesStack.back() = scene;
    _sendCleanupToScene = runningSceneLeftStack();
    // Back to the running scene before the switch: it keeps running, untouched.
    _nextScene = scene == _runningScene ? nullptr : scene;
}

void Director::pushScene(Scene* scene)
{
    if (!scene) {
        log("Director: pushScene needs a scene");
        return;
    }
    pushSceneOnStack(scene);
    _sendCleanupToScene = runningSceneLeftStack();
}

void Director::popScene()
{
    if (_scenesStack.empty()) return;
    popScenesAbove(_scenesStack.size() - 1);
}

void Director::popToRootScene()
{
    popToSceneStackLevel(1);
}

// The level is the number of scenes to keep. At or above the present depth nothing happens, so
// popToRootScene on a single scene is a no-op, while level 0 ends the director.
void Director::popToSceneStackLevel(int level)
{
    if (level < 0 || static_cast<std::size_t>(level) >= _scenesStack.size()) return;
    popScenesAbove(static_cast<std::size_t>(level));
}

// With A, B, C stacked and C running, level 1 cleans up B here, leaves C for the switch, makes A
// the next scene and asks for C's cleanup.
void Director::popScenesAbove(std::size_t level)
{
    if (level == 0) {
        end();
        return;
    }
    // A popped scene that never became the running one only needs its cleanup; the running
    // one is exited and cleaned up at the switch (its own reference keeps it alive until then).
    while (_scenesStack.size() > level) {
        Scene* top = _scenesStack.back();
        _scenesStack.pop_back();
        // One pushed again over its own lower place waits there to run: it keeps its actions.
        if (top != _runningScene && !isOnStack(top)) {
            if (top->isRunning()) top->onExit();
            top->cleanup();
        }
        top->release();
    }
    Scene* newTop = _scenesStack.back();
    _nextScene = newTop == _runningScene ? nullptr : newTop;
    _sendCleanupToScene = runningSceneLeftStack();
}

bool Director::isOnStack(const Scene* scene) const
{
    return std::find(_scenesStack.begin(), _scenesStack.end(), scene) != _scenesStack.end();
}

// Must be called after the stack has been changed. With A running on the stack [A],
// replaceScene(B) leaves [B] and yields true; pushScene(A) before the next frame makes it [B, A]
// and yields false.
bool Director::runningSceneLeftStack() const
{
    // Several calls may come before the switch (a replace then a push, a pop then a push): the
    // running scene is cleaned up when it is off the stack, whichever call came last, and kept
    // whole while it waits on the stack to run again.
    return _runningScene && !isOnStack(_runningScene);
}

void Director::setNextScene()
{
    // No transition scenes exist in this engine, so the old scene always exits fully and the
    // new one always enters fully.
    if (_runningScene) {
        _runningScene->onExitTransitionDidStart();
        _runningScene->onExit();
        // Without cleanup the old scene is merely suspended: it is still on the stack and keeps
        // its actions for its return.
        if (_sendCleanupToScene) {
            _runningScene->cleanup();
        }
    }
    safeRelease(_runningScene);
    _runningScene = _nextScene;
    _runningScene->retain();
    _nextScene = nullptr;

    _runningScene->onEnter();
    _runningScene->onEnterTransitionDidFinish();
}

void Director::setNotificationNode(Node* node)
{
    assignRetained(_notificationNode, node);
}

// =============================================================================================
// Frame

void Director::calculateDeltaTime()
{
    // The frame clock is monotonic: a change of the calendar clock never makes a frame's
    // delta time negative or zero, and time read here never goes backwards.
    const Clock::TimePoint now = Clock::current().now();
    // Set by startAnimation and resume, so that time spent stopped or paused does not reach the
    // updates as one large step.
    if (_nextDeltaTimeZero) {
        _deltaTime = 0.0f;
        _nextDeltaTimeZero = false;
    } else {
        _deltaTime = std::max(0.0f, static_cast<float>(Clock::secondsBetween(_lastUpdate, now)));
    }
    _lastUpdate = now;
}

void Director::dispatchFrameEvent(EventCustom* event)
{
    _eventDispatcher->dispatchEvent(event);
}

void Director::drawScene()
{
    calculateDeltaTime();

    if (_openGLView) {
        _openGLView->pollEvents();
    }

    // A paused director still polls input, switches scenes and draws, but sends no update events
    // and does not advance the scheduler.
    if (!_paused) {
        dispatchFrameEvent(_eventBeforeUpdate);
        _scheduler->update(_deltaTime);
        dispatchFrameEvent(_eventAfterUpdate);
    }

    _renderer->clear();
    experimental::FrameBuffer::clearAllFBOs();

    // Switching after the update lets a scene change requested there take effect in this very
    // frame, and switching before rendering means the old scene is not visited once more.
    if (_nextScene) {
        setNextScene();
    }

    pushMatrix(MatrixStackType::MODELVIEW);

    if (_runningScene) {
        _runningScene->stepPhysicsAndNavigation(_deltaTime);
        _renderer->clearDrawStats();
        _runningScene->render(_renderer);
        dispatchFrameEvent(_eventAfterVisit);
    }

    if (_notificationNode) {
        _notificationNode->visit(_renderer, Mat4::IDENTITY, 0);
    }

    if (_displayStats) {
        showStats();
    }
    // Comes after the scene, the notification node and the statistics have all been given the
    // renderer, so one pass covers them. The after-draw event follows while the frame has not been
    // swapped out yet.
    _renderer->render();

    dispatchFrameEvent(_eventAfterDraw);

    popMatrix(MatrixStackType::MODELVIEW);

    ++_totalFrames;

    if (_openGLView) {
        _openGLView->swapBuffers();
    }

    if (_displayStats) {
        calculateMPF();
    }
}

// =============================================================================================
// Pause, end, reset

void Director::pause()
{
    // A second pause must not get past this test: it would save the paused interval of 0.25 as the
    // one to restore.
    if (_paused) return;
    _oldAnimationInterval = _animationInterval;
    setAnimationInterval(director::kPausedAnimationInterval);
    _paused = true;
}

void Director::resume()
{
    if (!_paused) return;
    setAnimationInterval(_oldAnimationInterval);
    _paused = false;
    _deltaTime = 0.0f;
    setNextDeltaTimeZero(true);
}

void Director::end()
{
    _purgeDirectorInNextLoop = true;
}

void Director::restart()
{
    _restartDirectorInNextLoop = true;
}

// Shared by purge and restart. Scenes go first, while the scheduler, dispatcher and caches they
// may use in onExit and cleanup still exist; the caches follow. Scheduler, dispatcher, action
// manager, renderer and console survive.
void Director::reset()
{
    Scene* const cleanedUp = _runningScene;
    if (_runningScene) {
        _runningScene->onExit();
        _runningScene->cleanup();
        safeRelease(_runningScene);
    }
    _nextScene = nullptr;

    _scheduler->unscheduleAll();
    if (_eventDispatcher) {
        _eventDispatcher->removeAllEventListeners();
    }

    // The scenes waiting on the stack (suspended or never run) end too: their cleanup takes
    // their actions out of the action manager, which outlives a restart and would otherwise
    // keep them for the rest of the session.
    for (Scene* scene : _scenesStack) {
        if (scene != cleanedUp) scene->cleanup();
    }
    // A separate pass, so that all stacked scenes are still held while any of them is being
    // cleaned up. A scene stacked twice is released twice, once per entry.
    for (Scene* scene : _scenesStack) {
        scene->release();
    }
    _scenesStack.clear();

    stopAnimation();

    // A picture still being read or decoded would read through the file utilities and caches
    // let go below: the texture loader stops first.
    if (_textureCache) _textureCache->waitForQuit();

    safeRelease(_notificationNode);
    _stats->releaseLabels();
    if (const auto& purgeTextCaches = DirectorStats::getTextLayerHooks().purgeCaches) purgeTextCaches();
    for (const PurgeHook& hook : director::purgeHooks()) hook();
    GLProgramCache::destroyInstance();
    GLProgramStateCache::destroyInstance();
    FileUtils::destroyInstance();
    AsyncTaskPool::destroyInstance();
    UserDefault::destroyInstance();
    GL::invalidateStateCache();
    resetMatrixStack();
    RenderState::StateBlock::finalize();
    destroyTextureCache();
}

void Director::purgeDirector()
{
    reset();
    if (_openGLView) {
        // Ending the view closes its surface and drops the reference the director held.
        GLView* view = _openGLView;
        _openGLView = nullptr;
        view->end();
    }
    // Gives up the reference that came from the creation in getInstance. This may destroy the
    // director, so no member may be touched afterwards.
    release();
}

// Rebuilds only what reset() took away. The animation stays stopped and the scene stack empty
// until runWithScene is called again.
void Director::restartDirector()
{
    reset();
    RenderState::StateBlock::initialize();
    // The reset emptied the matrix stacks: set the projection up again for the view, so that
    // touches keep mapping onto the window.
    if (_openGLView) setGLDefaultValues();
    initTextureCache();
    scheduleActionManager();
    PoolManager::getInstance()->getCurrentPool()->clear();
}

// =============================================================================================
// Statistics

void Director::createStatsLabel()
{
    _stats->markForRebuild();
}

void Director::showStats()
{
    if (_isStatusLabelUpdated) {
        createStatsLabel();
        _isStatusLabelUpdated = false;
    }
    _stats->show(_deltaTime, _displayStats, _renderer, getVisibleOrigin(), _contentScaleFactor);
}

// _lastUpdate was taken at the start of the frame and this runs after the buffer swap, so the
// measured time covers the whole frame.
void Director::calculateMPF()
{
    _stats->calculateMPF(Clock::secondsBetween(_lastUpdate, Clock::current().now()));
}

float Director::getFrameRate() const { return _stats->getFrameRate(); }
float Director::getSecondsPerFrame() const { return _stats->getSecondsPerFrame(); }
const std::string& Director::getStatsFrameRateText() const { return _stats->getFrameRateText(); }
const std::string& Director::getStatsDrawCallText() const { return _stats->getDrawCallText(); }
const std::string& Director::getStatsVertexText() const { return _stats->getVertexText(); }

// =============================================================================================
// DisplayLinkDirector

void DisplayLinkDirector::setAnimationInterval(float interval)
{
    _animationInterval = interval;
    if (!_invalid) {
        stopAnimation();
        startAnimation();
    }
}

void DisplayLinkDirector::stopAnimation()
{
    // Just a flag: mainLoop may go on being called and then draws nothing, but it still carries
    // out a requested purge or restart.
    _invalid = true;
}

void DisplayLinkDirector::startAnimation()
{
    _lastUpdate = Clock::current().now();
    _invalid = false;
    // The thread that starts the animation is recorded as the engine thread, so this has to be
    // called from the thread that runs mainLoop.
    _engineThreadId = std::this_thread::get_id();
    if (Application* application = Application::getInstance()) {
        application->setAnimationInterval(_animationInterval);
    }
    _nextDeltaTimeZero = true;
}

void DisplayLinkDirector::mainLoop()
{
    // Purge wins over restart, and either takes the place of that turn's frame. The flag is
    // cleared first because purgeDirector may destroy this object.
    if (_purgeDirectorInNextLoop) {
        _purgeDirectorInNextLoop = false;
        purgeDirector();
    } else if (_restartDirectorInNextLoop) {
        _restartDirectorInNextLoop = false;
        restartDirector();
    } else if (!_invalid) {
        drawScene();
        // Objects autoreleased during the frame stay alive until here, after drawing has finished.
        PoolManager::getInstance()->getCurrentPool()->clear();
    }
}

}  // namespace engine
