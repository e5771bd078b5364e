#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "base/Color.h"
#include "base/Ref.h"
#include "base/Vector.h"
#include "math/Mat4.h"
#include "math/Quaternion.h"
#include "math/Size.h"
#include "math/Vec2.h"
#include "math/Vec3.h"

namespace engine {

class Action;
class ActionManager;
class Camera;
class Component;
class ComponentContainer;
class Director;
class EventDispatcher;
class GLProgram;
class GLProgramState;
class Rect;
class Renderer;
class Scene;
class Scheduler;
class Touch;
struct AffineTransform;

/// Flags a node passes to its children while visiting.
enum : std::uint32_t {
    FLAGS_TRANSFORM_DIRTY = 1,     ///< the node-to-parent matrix of an ancestor changed
    FLAGS_CONTENT_SIZE_DIRTY = 2,  ///< the content size of an ancestor changed
    FLAGS_DIRTY_MASK = FLAGS_TRANSFORM_DIRTY | FLAGS_CONTENT_SIZE_DIRTY,
};

/// The element of the scene tree. Every drawable or interactive object derives from it.
///
/// A node owns (retains) its children and orders them by local z-order, ties broken by order
/// of arrival; it carries a tag and a name for lookup, knows whether it is part of the running
/// scene, and reaches the director's scheduler, action manager and event dispatcher through
/// pointers taken at construction. Its geometry (position, anchor point, content size, scale,
/// rotation, skew) builds a node-to-parent matrix that is cached until a value changes.
///
/// Angles are in degrees; positive angles turn clockwise on screen.
class Node : public Ref {
public:
    /// No tag.
    static const int INVALID_TAG = -1;

    /// A plain node, autoreleased; null when `init` fails.
    static Node* create();

    /// A node with the director's scheduler, action manager and event dispatcher; prefer create().
    Node();
    ~Node() override;

    /// Prepares the node; true in `Node`, subclasses override it.
    virtual bool init();

    /// "<Node | Tag = %d" with the tag.
    virtual std::string getDescription() const;

    // ---- z-order ---------------------------------------------------------------------------

    /// Sets the order among siblings; asks the parent to re-sort and the event dispatcher to
    /// re-order this node's listeners. Nothing when unchanged.
    virtual void setLocalZOrder(int localZOrder);
    /// Older name of setLocalZOrder.
    virtual void setZOrder(int localZOrder) { setLocalZOrder(localZOrder); }
    /// Stores the local z-order and does nothing else.
    virtual void setLocalZOrderOnly(int localZOrder) { _localZOrder = localZOrder; }
    /// The order among siblings.
    virtual int getLocalZOrder() const { return _localZOrder; }
    /// Older name of getLocalZOrder.
    virtual int getZOrder() const { return getLocalZOrder(); }
    /// Sets the order the renderer sorts by; marks the node dirty for the event dispatcher.
    virtual void setGlobalZOrder(float globalZOrder);
    /// The order the renderer sorts by.
    virtual float getGlobalZOrder() const { return _globalZOrder; }
    /// The arrival number that breaks ties between siblings of equal local z-order.
    int getOrderOfArrival() const { return _orderOfArrival; }
    /// Sets the arrival number directly.
    void setOrderOfArrival(int orderOfArrival) { _orderOfArrival = orderOfArrival; }
    /// Takes the next arrival number from the process-wide counter; returns it.
    int takeNextOrderOfArrival();

    // ---- scale -------------------------------------------------------------------------------

    /// Scale along X (1 = unscaled).
    virtual void setScaleX(float scaleX);
    /// The X scale.
    virtual float getScaleX() const { return _scaleX; }
    /// Scale along Y.
    virtual void setScaleY(float scaleY);
    /// The Y scale.
    virtual float getScaleY() const { return _scaleY; }
    /// Scale along Z.
    virtual void setScaleZ(float scaleZ);
    /// The Z scale.
    virtual float getScaleZ() const { return _scaleZ; }
    /// Sets all three scales.
    virtual void setScale(float scale);
    /// The X scale.
    virtual float getScale() const { return _scaleX; }
    /// Sets the X and Y scales; Z stays.
    virtual void setScale(float scaleX, float scaleY);

    // ---- position ----------------------------------------------------------------------------

    /// Position in the parent's space; switches normalized positioning off.
    virtual void setPosition(const Vec2& position);
    /// Position as fractions of the parent's content size, resolved at the next visit.
    virtual void setNormalizedPosition(const Vec2& position);
    /// Position in the parent's space.
    virtual const Vec2& getPosition() const { return _position; }
    /// The normalized position last set.
    virtual const Vec2& getNormalizedPosition() const { return _normalizedPosition; }
    /// Position in the parent's space; switches normalized positioning off.
    virtual void setPosition(float x, float y);
    /// Writes the position into the non-null arguments.
    virtual void getPosition(float* x, float* y) const;
    /// Sets x, keeping y.
    virtual void setPositionX(float x);
    /// The x of the position.
    virtual float getPositionX() const { return _position.x; }
    /// Sets y, keeping x.
    virtual void setPositionY(float y);
    /// The y of the position.
    virtual float getPositionY() const { return _position.y; }
    /// Sets the position and position Z.
    virtual void setPosition3D(const Vec3& position);
    /// (x, y, position Z).
    virtual Vec3 getPosition3D() const;
    /// Depth of the node in its parent.
    virtual void setPositionZ(float positionZ);
    /// The depth.
    virtual float getPositionZ() const { return _positionZ; }
    /// Older names of the position-Z pair (setter and getter).
    virtual void setVertexZ(float vertexZ) { setPositionZ(vertexZ); }
    virtual float getVertexZ() const { return getPositionZ(); }

    // ---- skew, anchor, size ------------------------------------------------------------------

    /// Shear along x in degrees.
    virtual void setSkewX(float skewX);
    /// The x shear.
    virtual float getSkewX() const { return _skewX; }
    /// Shear along y in degrees.
    virtual void setSkewY(float skewY);
    /// The y shear.
    virtual float getSkewY() const { return _skewY; }
    /// The point (fractions of the content size) that the position places and that scaling
    /// and rotation pivot on.
    virtual void setAnchorPoint(const Vec2& anchorPoint);
    /// The anchor as fractions of the content size.
    virtual const Vec2& getAnchorPoint() const { return _anchorPoint; }
    /// The anchor point in points.
    virtual const Vec2& getAnchorPointInPoints() const { return _anchorPointInPoints; }
    /// The untransformed size of the node; the anchor in points follows it.
    virtual void setContentSize(const Size& contentSize);
    /// The untransformed size.
    virtual const Size& getContentSize() const { return _contentSize; }

    // ---- visibility and rotation -------------------------------------------------------------

    /// An invisible node draws neither itself nor its children.
    virtual void setVisible(bool visible);
    /// Whether the node is drawn.
    virtual bool isVisible() const { return _visible; }
    /// Rotation about Z: both rotation-skew angles become `rotation`.
    virtual void setRotation(float rotation);
    /// Rotation about Z (the X rotation-skew angle).
    virtual float getRotation() const { return _rotationZ_X; }
    /// Rotation about X, Y and Z (z sets both rotation-skew angles).
    virtual void setRotation3D(const Vec3& rotation);
    /// (rotation X, rotation Y, rotation-skew X).
    virtual Vec3 getRotation3D() const;
    /// Sets the rotation from a quaternion and derives the angles from it.
    virtual void setRotationQuat(const Quaternion& quaternion);
    /// The rotation as a quaternion.
    virtual Quaternion getRotationQuat() const { return _rotationQuat; }
    /// Turns the node's x axis only; differing skew angles shear the node.
    virtual void setRotationSkewX(float rotationX);
    /// Older name of setRotationSkewX.
    virtual void setRotationX(float rotationX) { setRotationSkewX(rotationX); }
    /// The X rotation-skew angle.
    virtual float getRotationSkewX() const { return _rotationZ_X; }
    /// Older name of getRotationSkewX.
    virtual float getRotationX() const { return getRotationSkewX(); }
    /// Turns the node's y axis only.
    virtual void setRotationSkewY(float rotationY);
    /// Older name of setRotationSkewY.
    virtual void setRotationY(float rotationY) { setRotationSkewY(rotationY); }
    /// The Y rotation-skew angle.
    virtual float getRotationSkewY() const { return _rotationZ_Y; }
    /// Older name of getRotationSkewY.
    virtual float getRotationY() const { return getRotationSkewY(); }
    /// When set, the position places the node's lower-left corner instead of its anchor.
    virtual void setIgnoreAnchorPointForPosition(bool ignore);
    /// Whether the position places the lower-left corner.
    virtual bool isIgnoreAnchorPointForPosition() const { return _ignoreAnchorPointForPosition; }

    // ---- children ----------------------------------------------------------------------------

    /// Adds a child with its own local z-order and name. The child must have no parent.
    virtual void addChild(Node* child);
    /// Adds a child with its own name.
    virtual void addChild(Node* child, int localZOrder);
    /// Adds a child and sets its tag (the name stays).
    virtual void addChild(Node* child, int localZOrder, int tag);
    /// Adds a child and sets its name (the tag stays).
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    /// The first child (in the current order) with the tag; −1 finds the first without a tag.
    virtual Node* getChildByTag(int tag) const;
    /// The first child with the name, or null.
    virtual Node* getChildByName(const std::string& name) const;
    /// The first child with the name cast to T, or null.
    template <typename T>
    T getChildByName(const std::string& name) const
    {
        return static_cast<T>(getChildByName(name));
    }
    /// Calls `callback` for every node matching `pattern` until it returns true. The pattern
    /// is a chain of regular expressions separated by '/', each matched against a whole name
    /// one level down; a leading "//" searches the whole subtree and a trailing "/.." searches
    /// below any child with an alphanumeric name.
    virtual void enumerateChildren(const std::string& pattern,
                                   const std::function<bool(Node*)>& callback) const;
    /// The children in their current order (sorted after the last sortAllChildren).
    virtual Vector<Node*>& getChildren() { return _children; }
    virtual const Vector<Node*>& getChildren() const { return _children; }
    /// Number of children.
    virtual std::size_t getChildrenCount() const { return _children.size(); }
    /// Stores the parent (not retained) and marks the transform dirty.
    virtual void setParent(Node* parent);
    /// The parent, or null.
    virtual Node* getParent() { return _parent; }
    virtual const Node* getParent() const { return _parent; }
    /// Removes this node from its parent with cleanup.
    virtual void removeFromParent();
    /// Removes this node from its parent, with or without cleanup of actions and timers.
    virtual void removeFromParentAndCleanup(bool cleanup);
    /// Removes a child; nothing when it is not one of this node's children.
    virtual void removeChild(Node* child, bool cleanup = true);
    /// Removes the first child with the tag; nothing when there is none.
    virtual void removeChildByTag(int tag, bool cleanup = true);
    /// Removes the first child with the name; nothing when there is none.
    virtual void removeChildByName(const std::string& name, bool cleanup = true);
    /// Removes every child with cleanup.
    virtual void removeAllChildren();
    /// Removes every child, with or without cleanup of their actions and timers.
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    /// Gives the child a new local z-order and the next arrival number; marks the children
    /// for sorting.
    virtual void reorderChild(Node* child, int localZOrder);
    /// Sorts the children by local z-order and arrival when they are marked.
    virtual void sortAllChildren();
    /// Whether two siblings are in drawing order (smaller z-order, then earlier arrival).
    static bool nodeComparisonLess(const Node* a, const Node* b);

    // ---- tag, name, user data ----------------------------------------------------------------

    /// The tag (INVALID_TAG when none).
    virtual int getTag() const { return _tag; }
    /// Sets the tag used by getChildByTag.
    virtual void setTag(int tag) { _tag = tag; }
    /// The name (empty when none).
    virtual const std::string& getName() const { return _name; }
    /// Sets the name used by getChildByName and enumerateChildren.
    virtual void setName(const std::string& name);
    /// The untyped user pointer.
    virtual void* getUserData() { return _userData; }
    virtual const void* getUserData() const { return _userData; }
    /// An untyped pointer the node does not own.
    virtual void setUserData(void* userData) { _userData = userData; }
    /// The retained user object, or null.
    virtual Ref* getUserObject() { return _userObject; }
    virtual const Ref* getUserObject() const { return _userObject; }
    /// An object the node retains.
    virtual void setUserObject(Ref* userObject);

    // ---- program state -----------------------------------------------------------------------

    /// Uses the shared state of `program` unless the current state already uses it.
    virtual void setGLProgram(GLProgram* program);
    /// Uses (retains) `state` and binds it to this node.
    virtual void setGLProgramState(GLProgramState* state);
    /// The program state, or null.
    GLProgramState* getGLProgramState() const { return _glProgramState; }
    /// The program of the state, or null.
    GLProgram* getGLProgram() const;

    // ---- life cycle --------------------------------------------------------------------------

    /// Whether the node is part of the running scene.
    virtual bool isRunning() const { return _running; }
    /// Enters the running scene: children first, then this node resumes and runs.
    virtual void onEnter();
    /// Called once the scene transition into the running scene has finished.
    virtual void onEnterTransitionDidFinish();
    /// Called when a transition out of the running scene starts.
    virtual void onExitTransitionDidStart();
    /// Leaves the running scene: this node pauses, then its children exit.
    virtual void onExit();
    /// Removes the node's actions and timers, and its children's.
    virtual void cleanup();
    /// Callbacks run at the start of the matching life-cycle call (one setter per call).
    void setOnEnterCallback(const std::function<void()>& callback) { _onEnterCallback = callback; }
    void setOnExitCallback(const std::function<void()>& callback) { _onExitCallback = callback; }
    void setOnEnterTransitionDidFinishCallback(const std::function<void()>& callback)
    {
        _onEnterTransitionDidFinishCallback = callback;
    }
    void setOnExitTransitionDidStartCallback(const std::function<void()>& callback)
    {
        _onExitTransitionDidStartCallback = callback;
    }

    // ---- drawing and visiting ----------------------------------------------------------------

    /// Queues the node's render commands; nothing in `Node`.
    virtual void draw(Renderer* renderer, const Mat4& transform, std::uint32_t flags);
    /// draw() with the director's renderer, the model-view transform and flags 1.
    virtual void draw();
    /// Brings the transforms up to date and draws the subtree: children below z-order 0, the
    /// node, then the other children. Invisible nodes are skipped with their subtree.
    virtual void visit(Renderer* renderer, const Mat4& parentTransform, std::uint32_t parentFlags);
    /// visit() with the director's renderer and the top of its model-view stack.
    virtual void visit();
    /// The scene at the root of this node's tree, or null (also for a scene itself).
    virtual Scene* getScene() const;
    /// The content rectangle mapped into the parent's space and enclosed axis-aligned.
    virtual Rect getBoundingBox() const;
    /// Older name of getBoundingBox.
    virtual Rect boundingBox() const;
    /// The transform of the node as of its last visit.
    const Mat4& getModelViewTransform() const { return _modelViewTransform; }
    /// Whether the camera being visited (if any) renders this node.
    bool isVisitableByVisitingCamera() const;
    /// Sets the camera mask; with `applyChildren`, the whole subtree's.
    virtual void setCameraMask(unsigned short mask, bool applyChildren = true);
    /// The cameras (by flag) that draw this node.
    unsigned short getCameraMask() const { return _cameraMask; }
    /// Intersects the camera ray through the screen `point` with `rect` in the node's space
    /// (`worldToLocal` maps world points into it). True when the hit lies in the rectangle;
    /// `hitPoint`, when given, receives it. False without a camera or for an empty rectangle.
    static bool isScreenPointInRect(const Vec2& point, const Camera* camera,
                                    const Mat4& worldToLocal, const Rect& rect, Vec3* hitPoint);

    // ---- services ----------------------------------------------------------------------------

    /// Moves the node to another dispatcher; its listeners on the old one are removed.
    virtual void setEventDispatcher(EventDispatcher* dispatcher);
    /// The dispatcher the node's listeners live in.
    virtual EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }
    /// Moves the node to another action manager; its running actions are removed.
    virtual void setActionManager(ActionManager* actionManager);
    /// The action manager that runs this node's actions.
    virtual ActionManager* getActionManager() { return _actionManager; }
    virtual const ActionManager* getActionManager() const { return _actionManager; }
    /// Moves the node to another scheduler; its timers and update are removed.
    virtual void setScheduler(Scheduler* scheduler);
    /// The scheduler that runs this node's timers and update.
    virtual Scheduler* getScheduler() { return _scheduler; }
    virtual const Scheduler* getScheduler() const { return _scheduler; }

    /// Resumes the node's timers, actions and listeners.
    virtual void resume();
    /// Pauses the node's timers, actions and listeners.
    virtual void pause();
    /// The per-frame update; updates the components in `Node`.
    virtual void update(float delta);
    /// Calls updateTransform on every child; sprite classes override it.
    virtual void updateTransform();

    /// Schedules update() every frame at priority 0.
    void scheduleUpdate();
    /// Schedules update() every frame at `priority` (paused while the node is not running).
    void scheduleUpdateWithPriority(int priority);
    /// Removes the per-frame update.
    void unscheduleUpdate();
    /// Schedules a method of this node; paused while the node is not running.
    void schedule(void (Ref::*selector)(float), float interval, std::uint32_t repeat, float delay);
    /// Schedules a method of this node to run every `interval` seconds forever.
    void schedule(void (Ref::*selector)(float), float interval = 0);
    /// Unschedules a method; null is ignored.
    void unschedule(void (Ref::*selector)(float));
    /// Unschedules every timer and the update of this node.
    void unscheduleAllCallbacks();

    // ---- actions ---------------------------------------------------------------------------

    /// Starts `action` on this node through the action manager (paused while the node is not
    /// running); returns it.
    Action* runAction(Action* action);
    /// Stops and removes every action of this node.
    void stopAllActions();
    /// Stops and removes one action.
    void stopAction(Action* action);
    /// The first running action of this node with the tag, or null.
    Action* getActionByTag(int tag);

    // ---- transforms --------------------------------------------------------------------------

    /// The node-to-parent matrix, rebuilt when a geometry value changed.
    virtual const Mat4& getNodeToParentTransform() const;
    /// The 2D part of the node-to-parent matrix.
    virtual AffineTransform getNodeToParentAffineTransform() const;
    /// The transform from this node to `ancestor` (or to the world when null).
    virtual Mat4 getNodeToParentTransform(Node* ancestor) const;
    /// The 2D transform from this node to `ancestor` (or to the world when null).
    virtual AffineTransform getNodeToParentAffineTransform(Node* ancestor) const;
    /// Replaces the node-to-parent matrix until the next geometry change.
    virtual void setNodeToParentTransform(const Mat4& transform);
    /// Older name of getNodeToParentAffineTransform.
    virtual AffineTransform nodeToParentTransform() const;
    /// The inverse of the node-to-parent matrix (cached).
    virtual const Mat4& getParentToNodeTransform() const;
    /// The 2D part of the parent-to-node matrix.
    virtual AffineTransform getParentToNodeAffineTransform() const;
    /// Older name of getParentToNodeAffineTransform.
    virtual AffineTransform parentToNodeTransform() const;
    /// The transform from this node to the root's space.
    virtual Mat4 getNodeToWorldTransform() const;
    /// The 2D transform from this node to the root's space.
    virtual AffineTransform getNodeToWorldAffineTransform() const;
    /// Older name of getNodeToWorldAffineTransform.
    virtual AffineTransform nodeToWorldTransform() const;
    /// The inverse of the node-to-world matrix, computed on every call.
    virtual Mat4 getWorldToNodeTransform() const;
    /// The inverse of the 2D node-to-world transform.
    virtual AffineTransform getWorldToNodeAffineTransform() const;
    /// Older name of getWorldToNodeAffineTransform.
    virtual AffineTransform worldToNodeTransform() const;
    /// Multiplies an extra matrix into the node-to-parent matrix; null switches it off.
    void setAdditionalTransform(const Mat4* additionalTransform);

    /// A world point in this node's space.
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    /// A point of this node's space in the world.
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    /// convertToNodeSpace relative to the anchor point.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    /// convertToWorldSpace of a point given relative to the anchor point.
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    /// The touch's GL location in this node's space.
    Vec2 convertTouchToNodeSpace(Touch* touch) const;
    /// The touch's GL location in this node's space, relative to the anchor point.
    Vec2 convertTouchToNodeSpaceAR(Touch* touch) const;

    // ---- components --------------------------------------------------------------------------

    /// Attaches a component (schedules the node's update); false when the name is taken.
    virtual bool addComponent(Component* component);
    /// The component with the name, or null.
    Component* getComponent(const std::string& name) const;
    /// Detaches the named component; false when there is none.
    virtual bool removeComponent(const std::string& name);
    /// Detaches `component`; false when it is not attached.
    virtual bool removeComponent(Component* component);
    /// Detaches every component.
    virtual void removeAllComponents();

    // ---- colour and opacity ------------------------------------------------------------------

    virtual std::uint8_t getOpacity() const { return _realOpacity; }
    virtual std::uint8_t getDisplayedOpacity() const { return _displayedOpacity; }
    /// Sets the opacity and passes it down when this node or its parent cascades.
    virtual void setOpacity(std::uint8_t opacity);
    /// Recomputes the displayed opacity from the parent's; cascades when enabled.
    virtual void updateDisplayedOpacity(std::uint8_t parentOpacity);
    virtual bool isCascadeOpacityEnabled() const { return _cascadeOpacityEnabled; }
    virtual void setCascadeOpacityEnabled(bool cascadeOpacityEnabled);
    virtual const Color3B& getColor() const { return _realColor; }
    virtual const Color3B& getDisplayedColor() const { return _displayedColor; }
    virtual void setColor(const Color3B& color);
    virtual void updateDisplayedColor(const Color3B& parentColor);
    virtual bool isCascadeColorEnabled() const { return _cascadeColorEnabled; }
    virtual void setCascadeColorEnabled(bool cascadeColorEnabled);
    /// Nothing in `Node`.
    virtual void setOpacityModifyRGB(bool /*value*/) {}
    /// False in `Node`.
    virtual bool isOpacityModifyRGB() const { return false; }

protected:
    /// Pulls the displayed opacity from the parent and passes it down.
    virtual void updateCascadeOpacity();
    virtual void disableCascadeOpacity();
    virtual void updateCascadeColor();
    virtual void disableCascadeColor();
    /// Where drawing classes refresh their vertex colours; nothing in `Node`.
    virtual void updateColor() {}
    /// Displayed opacity = real opacity × parentOpacity / 255, then updateColor; no cascade.
    void applyDisplayedOpacity(std::uint8_t parentOpacity);
    /// Displayed colour = real colour × parentColor / 255 per channel, then updateColor.
    void applyDisplayedColor(const Color3B& parentColor);

    /// Resolves the normalized position, computes this node's visit flags and, when needed,
    /// its model-view transform. Returns the flags for the children.
    std::uint32_t processParentFlags(const Mat4& parentTransform, std::uint32_t parentFlags);
    /// parentTransform × node-to-parent matrix.
    Mat4 transform(const Mat4& parentTransform);
    /// Sets transform updated, transform dirty and inverse dirty.
    void markTransformDirty();
    /// Asks the processor to fetch the fields a visit of `node` reads (the node may be null).
    static void prefetchForVisit(const Node* node);
    void updateRotationQuat();
    void updateRotation3D();
    void addChildHelper(Node* child, int localZOrder, int tag, const std::string& name,
                        bool setTag);
    void detachChild(Node* child, std::size_t index, bool doCleanup);
    /// After a child joined this node: enters it when this node runs and hands this node's
    /// displayed colour and opacity down the child's branch (when this node cascades them).
    void welcomeChild(Node* child);
    /// Before a child leaves this node: exits it when this node runs, cleans it up when asked,
    /// and clears its parent.
    void releaseChild(Node* child, bool doCleanup);
    bool doEnumerate(std::string pattern, const std::function<bool(Node*)>& callback) const;
    bool doEnumerateRecursive(const Node* node, const std::string& pattern,
                              const std::function<bool(Node*)>& callback) const;

    // What every frame's visit and move reads sits first and together, so that a visit touches
    // few cache lines of each node: geometry, dirty flags, children, then the two matrices.
    Vec2 _position;
    float _positionZ = 0;
    Vec2 _anchorPointInPoints;
    float _scaleX = 1;
    float _scaleY = 1;
    float _scaleZ = 1;
    float _rotationZ_X = 0;
    float _rotationZ_Y = 0;
    bool _visible = true;
    bool _usingNormalizedPosition = false;
    bool _transformUpdated = true;
    bool _contentSizeDirty = true;
    mutable bool _transformDirty = true;
    mutable bool _inverseDirty = true;
    bool _ignoreAnchorPointForPosition = false;
    bool _useAdditionalTransform = false;
    Quaternion _rotationQuat;
    float _skewX = 0;
    float _skewY = 0;
    Size _contentSize;
    Vector<Node*> _children;
    Director* _director = nullptr;
    Node* _parent = nullptr;
    GLProgramState* _glProgramState = nullptr;
    float _globalZOrder = 0;
    int _localZOrder = 0;
    int _orderOfArrival = 0;
    unsigned short _cameraMask = 1;
    bool _reorderChildDirty = false;
    bool _normalizedPositionDirty = false;
    mutable Mat4 _transform;
    Mat4 _modelViewTransform;

    // The rest: read when set or looked up, not every frame.
    float _rotationX = 0;
    float _rotationY = 0;
    Vec2 _normalizedPosition;
    Vec2 _anchorPoint;
    mutable Mat4 _inverse;
    Mat4 _additionalTransform;
    int _tag = INVALID_TAG;
    std::string _name;
    std::size_t _hashOfName = 0;
    void* _userData = nullptr;
    Ref* _userObject = nullptr;
    Scheduler* _scheduler = nullptr;
    ActionManager* _actionManager = nullptr;
    EventDispatcher* _eventDispatcher = nullptr;
    bool _running = false;
    bool _isTransitionFinished = false;
    bool _beingReleased = false;  ///< its parent is taking it away (its exit callbacks run)
    bool _cascadeColorEnabled = false;
    bool _cascadeOpacityEnabled = false;
    std::uint8_t _displayedOpacity = 255;
    std::uint8_t _realOpacity = 255;
    Color3B _displayedColor = Color3B::WHITE;
    Color3B _realColor = Color3B::WHITE;
    ComponentContainer* _componentContainer = nullptr;
    std::function<void()> _onEnterCallback;
    std::function<void()> _onExitCallback;
    std::function<void()> _onEnterTransitionDidFinishCallback;
    std::function<void()> _onExitTransitionDidStartCallback;

private:
    /// Steps 5 to 8 of the local transform for a rotated node: translation to the position,
    /// rotation, pivot on the scaled `anchor`.
    Mat4 rotatedTranslation(float x, float y, float z, const Vec2& anchor) const;

    static int s_globalOrderOfArrival;
};

}  // namespace engine
