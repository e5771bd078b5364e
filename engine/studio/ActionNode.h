#pragma once

#include <array>

#include <rapidjson/fwd.h>

#include "base/Ref.h"
#include "base/Vector.h"
#include "studio/ActionFrame.h"

namespace engine {
class Action;
class Node;
class Spawn;
}

namespace engine::studio {

class BinaryJsonLoader;
class BinaryJsonNode;

/// The key frames of one widget in an older JSON layout's animation, one list per kind, and the
/// actions built from them: per kind a sequence from each key frame to the next, all kinds side
/// by side in one spawn. The widget is found by its action tag and retained while the node
/// holds it.
class ActionNode : public Ref {
public:
    /// The frame lists, in this order.
    enum ListIndex { MoveList = 0, ScaleList, RotationList, FadeList, TintList, kListCount };

    /// An empty node (unit time 0.1 s), autoreleased; null on allocation failure.
    static ActionNode* create();
    bool init() { return true; }
    ~ActionNode() override;

    /// Puts the target into its state at `time` seconds, list by list; whether the last list
    /// that decided found a frame at or around that time (false when there is no target).
    virtual bool seekToTime(float time);
    /// Runs the built actions on the target from the start; nothing without target or actions.
    virtual void play();
    /// Stops the actions last run on the target.
    virtual void stop();
    /// Reads an action node object ("ActionTag", "actionframelist") and finds its widget under
    /// `root`.
    virtual void initWithDictionary(const rapidjson::Value& nodeObject, Ref* root);
    /// The same from the binary JSON form.
    virtual void initWithBinary(const BinaryJsonLoader* loader, const BinaryJsonNode& nodeObject, Ref* root);
    /// Whether the actions last run have finished (true when none ran).
    virtual bool isDone();
    /// Whether the actions last run were stopped before their end: by stop(), or on the target
    /// (its actions stopped, the widget removed from its parent with cleanup).
    bool wasStopped() const;
    /// The target widget as a node, or null.
    virtual Node* getTargetNode();
    /// Rebuilds the spawn from the frame lists; the new spawn, or null without target or
    /// without any list of two frames.
    virtual Spawn* rebuildActions();
    /// Runs the last played sequence on the target, when both exist.
    virtual void runOnTarget();
    /// Makes the first widget under `root` (root first, depth first) whose action tag equals
    /// this node's the target; keeps the old target when `root` is no widget or none matches.
    virtual void setObject(Ref* root);
    /// Starts the destination frame's action (from `source`, may be null) on the target and
    /// sets it to `progress` (0..1) at once.
    virtual void applyFrame(float duration, float progress, ActionFrame* source, ActionFrame* destination);

    /// Seconds per frame index; rebuilds the actions.
    void setUnitTime(float unitTime);
    float getUnitTime() const { return _unitTime; }
    void setActionTag(int tag) { _actionTag = tag; }
    int getActionTag() const { return _actionTag; }
    /// Smallest index among the first frames of the non-empty lists (at most 99999); 0 when
    /// every list is empty.
    int getFirstFrameIndex() const;
    /// Largest index among the last frames of the non-empty lists (at least -1); 0 when every
    /// list is empty.
    int getLastFrameIndex() const;
    /// Entries of the binary JSON form that initWithBinary may still read; a binary file can
    /// name one node many times, so its readers share this budget (reset by ActionManagerEx for
    /// each file). Reading stops when it runs out.
    static long& binaryEntryBudget();
    /// The budget of one file.
    static constexpr long kBinaryEntriesPerFile = 500000;

    /// Adds a frame to the list of its kind, after the ones there.
    void addFrame(ActionFrame* frame);
    /// The frames of one list, in reading order.
    const Vector<ActionFrame*>& getFrames(ListIndex list) const { return _frameLists[list]; }

private:
    void readJsonFrame(const rapidjson::Value& frameObject);
    bool seekList(const Vector<ActionFrame*>& frames, float time, bool result);

    float _unitTime = 0.1f;
    int _actionTag = 0;
    Spawn* _actionSpawn = nullptr;
    Action* _runningAction = nullptr;
    Node* _object = nullptr;
    std::array<Vector<ActionFrame*>, kListCount> _frameLists;
};

}  // namespace engine::studio
