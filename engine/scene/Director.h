#pragma once

#include "base/Clock.h"
#include "base/Ref.h"
#include "math/Mat4.h"
#include "math/Size.h"
#include "math/Vec2.h"
#include "scene/MatrixStack.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace engine {

class ActionManager;
class Configuration;
class DirectorStats;
class Console;
class EventCustom;
class EventDispatcher;
class GLView;
class Node;
class Renderer;
class Scene;
class Scheduler;
class TextureCache;
namespace experimental {
class FrameBuffer;
}

/// The director's three matrix stacks. Nodes push, load and pop the model-view stack while
/// they are visited; scenes load each camera's view-projection into the projection stack.
enum class MatrixStackType {
    MODELVIEW = 0,
    PROJECTION = 1,
    TEXTURE = 2,
};

/// The engine's one coordinator: owns the services every node uses (scheduler, action manager,
/// event dispatcher, renderer, texture cache), the scene stack, the frame clock and the matrix
/// stacks, and draws one frame per call of `mainLoop` on the engine (GL) thread.
///
/// A frame, in order: delta time; the view's event poll; unless paused "director_before_update",
/// the scheduler's pass and "director_after_update"; clear; switch to a pending scene; push the
/// model-view matrix; render the running scene camera by camera and "director_after_visit";
/// the notification node; statistics; flush what was queued after the scene;
/// "director_after_draw"; pop the matrix; count the frame; swap buffers.
class Director : public Ref {
public:
    /// The projection the director sets up for the window.
    enum class Projection {
        TWO_D = 0,    ///< orthographic over the window in points
        THREE_D = 1,  ///< 60-degree perspective whose z = 0 plane fills the window
        CUSTOM = 2,   ///< the matrices are left as the game set them
    };

    /// Names of the frame events dispatched through the director's event dispatcher; each
    /// carries the director as its user data.
    static const char* const EVENT_PROJECTION_CHANGED;  // "director_projection_changed"
    static const char* const EVENT_AFTER_DRAW;          // "director_after_draw"
    static const char* const EVENT_AFTER_VISIT;         // "director_after_visit"
    static const char* const EVENT_BEFORE_UPDATE;       // "director_before_update"
    static const char* const EVENT_AFTER_UPDATE;        // "director_after_update"

    /// The director, created (as a DisplayLinkDirector) and initialised on first use.
    static Director* getInstance();

    /// Resets and releases the director (as `end` does on the next frame, but at once).
    /// The next `getInstance` creates a new one.
    static void destroyInstance();

    /// Releases one module's caches; modules above the director register one each.
    using PurgeHook = std::function<void()>;

    /// Registers `hook` to run at every later reset of the director (`end`, `restartDirector`,
    /// `destroyInstance`), after the scenes are gone; hooks run in registration order.
    static void addPurgeHook(PurgeHook hook);

    ~Director() override;

    /// Creates the services and the matrix stacks; returns true.
    virtual bool init();

    // ----- Services ---------------------------------------------------------------------------

    /// The scheduler (never null after init).
    Scheduler* getScheduler() const { return _scheduler; }
    /// The action manager (never null after init); its update runs first in every frame.
    ActionManager* getActionManager() const { return _actionManager; }
    /// The event dispatcher; it delivers nothing until a GL view is set.
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }
    /// The renderer; null before init.
    Renderer* getRenderer() const { return _renderer; }
    /// The texture cache; null while no texture module is present.
    TextureCache* getTextureCache() const { return _textureCache; }
    /// The debug console, created at init and kept for the director's life.
    Console* getConsole() const { return _console; }

    /// The GL view, or null before one is set.
    GLView* getOpenGLView() const { return _openGLView; }
    /// Makes `view` the GL view (retained; ending the view at purge drops that reference):
    /// takes its design size as window size, sets the GL defaults and the projection, sets up
    /// the renderer and enables event delivery.
    void setOpenGLView(GLView* view);

    // ----- Window and projection ----------------------------------------------------------------

    /// The window (design) size in points; zero before a GL view is set.
    const Size& getWinSize() const { return _winSizeInPoints; }
    /// The window size times the content scale factor.
    Size getWinSizeInPixels() const;
    /// The GL view's visible size; zero without a view.
    Size getVisibleSize() const;
    /// The GL view's visible origin; zero without a view.
    Vec2 getVisibleOrigin() const;
    /// Stores the window size (the GL view calls this when its design resolution changes, then
    /// `setGLDefaultValues`); marks the statistics for rebuilding.
    void setWinSize(const Size& size);

    float getContentScaleFactor() const { return _contentScaleFactor; }
    void setContentScaleFactor(float scale) { _contentScaleFactor = scale; }

    /// Distance of the 3D projection's eye from the z = 0 plane: window height / 1.1566.
    float getZEye() const;

    Projection getProjection() const { return _projection; }
    /// Sets the viewport (with a view) and, for 2D and 3D, the projection and model-view
    /// tops; stores `projection` and dispatches "director_projection_changed".
    void setProjection(Projection projection);

    /// Blending (one, one-minus-source-alpha), no depth test, then the current projection.
    void setGLDefaultValues();

    /// A point of the view (origin top-left, y down, design points) in GL coordinates
    /// (origin bottom-left, y up) through the current matrices. Needs a GL view; without one
    /// the point is returned unchanged.
    Vec2 convertToGL(const Vec2& point) const;
    /// The inverse of `convertToGL`: a GL point in view coordinates. Without a GL view the
    /// point is returned unchanged.
    Vec2 convertToUI(const Vec2& point) const;

    // ----- Matrix stacks ------------------------------------------------------------------------

    /// Pushes a copy of the top of stack `type`; unknown types do nothing.
    void pushMatrix(MatrixStackType type);
    /// Pops stack `type` (its last matrix is never popped); unknown types do nothing.
    void popMatrix(MatrixStackType type);
    /// Replaces the top of stack `type` with the identity.
    void loadIdentityMatrix(MatrixStackType type);
    /// Replaces the top of stack `type` with `matrix`.
    void loadMatrix(MatrixStackType type, const Mat4& matrix);
    /// Replaces the top of stack `type` with top × `matrix`.
    void multiplyMatrix(MatrixStackType type, const Mat4& matrix);
    /// The top of the projection stack for PROJECTION, of the texture stack for TEXTURE, of
    /// the model-view stack otherwise.
    const Mat4& getMatrix(MatrixStackType type) const;
    /// Pushes `matrix` onto the model-view stack: a push and a load in one copy, for visits.
    void pushModelView(const Mat4& matrix) { _modelViewMatrixStack.push(matrix); }
    /// Pops the model-view stack (its last matrix is never popped); for visits.
    void popModelView() { _modelViewMatrixStack.pop(); }
    /// Empties the three stacks and pushes one identity on each.
    void initMatrixStack();
    /// The same as `initMatrixStack` (the GL state cache's invalidation calls it).
    void resetMatrixStack();

    // ----- Scenes -------------------------------------------------------------------------------

    /// The scene being drawn, or null.
    Scene* getRunningScene() const { return _runningScene; }
    /// Runs the first scene: pushes it and starts the animation. Use `replaceScene` after.
    void runWithScene(Scene* scene);
    /// Replaces the current scene on the next frame; the old one is cleaned up. Without a
    /// running scene this is `runWithScene`; the running scene itself keeps running untouched.
    void replaceScene(Scene* scene);
    /// Suspends the running scene and runs `scene` on top of it from the next frame.
    void pushScene(Scene* scene);
    /// Drops the top scene and returns to the one below on the next frame; with only one
    /// scene left, ends the director.
    void popScene();
    /// Pops every scene but the root.
    void popToRootScene();
    /// Pops scenes until `level` remain (level 0 ends the director; 1 is the root); a level
    /// at or above the stack size does nothing.
    void popToSceneStackLevel(int level);
    /// Number of scenes on the stack.
    std::size_t getSceneStackSize() const { return _scenesStack.size(); }
    /// Whether the old scene receives `cleanup` at the next switch.
    bool isSendCleanupToScene() const { return _sendCleanupToScene; }

    /// An optional node drawn on top of every scene (retained); null removes it.
    void setNotificationNode(Node* node);
    Node* getNotificationNode() const { return _notificationNode; }

    // ----- Clock and life cycle ---------------------------------------------------------------

    /// Seconds between the last two frames (0 for the first frame after a start or resume).
    float getDeltaTime() const { return _deltaTime; }
    float getAnimationInterval() const { return _animationInterval; }
    /// Sets the time between frames and restarts the animation unless it is stopped.
    virtual void setAnimationInterval(float interval) = 0;
    /// Frames drawn so far.
    std::uint32_t getTotalFrames() const { return _totalFrames; }
    bool isPaused() const { return _paused; }
    /// Forces the next frame's delta time to 0.
    void setNextDeltaTimeZero(bool zero) { _nextDeltaTimeZero = zero; }
    bool isNextDeltaTimeZero() const { return _nextDeltaTimeZero; }
    /// The thread that last started the animation (the engine thread).
    std::thread::id getEngineThreadId() const { return _engineThreadId; }

    /// Skips updates and slows the frame rate to 4 per second; nothing when already paused.
    void pause();
    /// Undoes `pause`; the next frame's delta time is 0. Nothing when not paused.
    void resume();
    /// Asks the main loop to reset and release the director on its next turn.
    void end();
    /// Asks the main loop to reset and restart the director on its next turn.
    void restart();

    /// Stops frames from being drawn (the display link keeps calling `mainLoop`).
    virtual void stopAnimation() = 0;
    /// Starts drawing frames; the next frame's delta time is 0.
    virtual void startAnimation() = 0;
    /// Called by the display link once per frame: draws a frame unless stopped.
    virtual void mainLoop() = 0;

    /// Draws one frame (see the class comment).
    void drawScene();

    /// Drops the scenes, every scheduled update, every listener and the cached services, and
    /// stops the animation.
    void reset();

    // ----- Statistics ---------------------------------------------------------------------------

    bool isDisplayStats() const { return _displayStats; }
    void setDisplayStats(bool display) { _displayStats = display; }
    /// Filtered frames per second shown by the statistics.
    float getFrameRate() const;
    /// Filtered seconds per frame shown by the statistics.
    float getSecondsPerFrame() const;
    /// The three statistics texts: frame rate, GL calls, GL vertices.
    const std::string& getStatsFrameRateText() const;
    const std::string& getStatsDrawCallText() const;
    const std::string& getStatsVertexText() const;
    /// The statistics (counters, texts and the labels drawing them).
    DirectorStats& getStats() const { return *_stats; }

protected:
    Director();

    /// Resets, ends the GL view and releases the director.
    void purgeDirector();
    /// Resets and sets the services (and, with a view, the projection) up again.
    void restartDirector();
    /// Exits (and, when asked, cleans up) the running scene and enters the pending one.
    void setNextScene();
    /// Seconds since the last frame from the monotonic clock; 0 when asked for.
    void calculateDeltaTime();
    /// Updates the frame-rate, draw-call and vertex texts of the statistics.
    void showStats();
    /// Filters the time the frame took into the seconds per frame.
    void calculateMPF();
    /// Starts the statistics texts.
    void createStatsLabel();
    /// Reads "engine.fps", "engine.display_fps" and "engine.gl.projection".
    void readConfiguration();
    /// Reads the default pixel format for images with alpha and the PVR premultiplication.
    void readTextureConfiguration(const Configuration& conf);
    void initTextureCache();
    void destroyTextureCache();
    /// Creates the action manager when needed and schedules it before every other update.
    void scheduleActionManager();
    void dispatchFrameEvent(EventCustom* event);
    /// Projection top × model-view top.
    Mat4 getGLToClipTransform() const;
    /// The stack of `type`, or null for an unknown type.
    MatrixStack* stackFor(MatrixStackType type);

    bool _purgeDirectorInNextLoop = false;
    bool _restartDirectorInNextLoop = false;

    MatrixStack _modelViewMatrixStack;
    MatrixStack _projectionMatrixStack;
    MatrixStack _textureMatrixStack;

    Scheduler* _scheduler = nullptr;
    ActionManager* _actionManager = nullptr;
    EventDispatcher* _eventDispatcher = nullptr;

    EventCustom* _eventAfterDraw = nullptr;
    EventCustom* _eventAfterVisit = nullptr;
    EventCustom* _eventBeforeUpdate = nullptr;
    EventCustom* _eventAfterUpdate = nullptr;
    EventCustom* _eventProjectionChanged = nullptr;

    float _deltaTime = 0.0f;
    GLView* _openGLView = nullptr;
    TextureCache* _textureCache = nullptr;

    float _animationInterval = 1.0f / 60.0f;
    float _oldAnimationInterval = 1.0f / 60.0f;

    bool _displayStats = false;
    std::unique_ptr<DirectorStats> _stats;

    bool _paused = false;
    std::uint32_t _totalFrames = 0;

    Scene* _runningScene = nullptr;
    Scene* _nextScene = nullptr;  // not retained: the scene stack holds it
    bool _sendCleanupToScene = false;
    std::vector<Scene*> _scenesStack;  // retained

    Clock::TimePoint _lastUpdate{};
    bool _nextDeltaTimeZero = false;

    Projection _projection = Projection::THREE_D;
    Size _winSizeInPoints;
    float _contentScaleFactor = 1.0f;
    Node* _notificationNode = nullptr;
    Renderer* _renderer = nullptr;
    experimental::FrameBuffer* _defaultFBO = nullptr;
    Console* _console = nullptr;
    bool _isStatusLabelUpdated = true;
    std::thread::id _engineThreadId;

private:
    void pushSceneOnStack(Scene* scene);
    void popScenesAbove(std::size_t level);
    /// Whether `scene` stands anywhere on the stack.
    bool isOnStack(const Scene* scene) const;
    /// Whether the running scene is no longer on the stack (so the switch cleans it up).
    bool runningSceneLeftStack() const;
};

/// The director driven by the display link: `mainLoop` draws a frame per call while the
/// animation runs.
class DisplayLinkDirector : public Director {
public:
    DisplayLinkDirector() = default;

    /// Stores the interval; restarts the animation unless it is stopped.
    void setAnimationInterval(float interval) override;
    /// Marks the director invalid: the main loop draws nothing.
    void stopAnimation() override;
    /// Stamps the clock, records the engine thread, tells the application the interval and
    /// makes the next delta time 0.
    void startAnimation() override;
    /// Purges, restarts or draws one frame and clears the autorelease pool.
    void mainLoop() override;

    /// Whether the animation is stopped.
    bool isInvalid() const { return _invalid; }

protected:
    bool _invalid = false;
};

}  // namespace engine
