#pragma once

#include <string>

#include <rapidjson/fwd.h>

#include "base/Ref.h"
#include "base/Vector.h"
#include "studio/ActionNode.h"

namespace engine {
class Scheduler;
}

namespace engine::studio {

/// One named animation of an older JSON layout: an action node per animated widget. Playing it
/// plays every node together; a looping animation starts again once every node is done.
class ActionObject : public Ref {
public:
    /// An empty animation (unit time 0.1 s) on the director's scheduler, autoreleased; null on
    /// allocation failure.
    static ActionObject* create();
    bool init();
    ~ActionObject() override;

    /// Reads an action object ("name", "loop", "unittime", "actionnodelist"), finding each
    /// node's widget under `root`.
    void initWithDictionary(const rapidjson::Value& object, Ref* root);
    /// The same from the binary JSON form.
    void initWithBinary(const BinaryJsonLoader* loader, const BinaryJsonNode& object, Ref* root);

    /// Puts every widget at time 0 and plays every node from there; a looping animation
    /// starts again so once every node is done, until stop(). A node whose actions were
    /// stopped on its widget (removed with cleanup) counts as done and stays out of the
    /// later rounds of a loop, which ends when no node is left.
    void play();
    /// Stops every node and the looping.
    void stop();
    /// Whether the animation was played and has not finished or been stopped.
    bool isPlaying() const { return _playing; }
    /// Puts every node's widget into its state at `time` seconds.
    void updateToFrameByTime(float time);

    /// Seconds per frame index, passed on to every node (which rebuild their actions).
    void setUnitTime(float unitTime);
    float getUnitTime() const { return _unitTime; }
    void setName(const std::string& name) { _name = name; }
    const std::string& getName() const { return _name; }
    void setLoop(bool loop) { _loop = loop; }
    bool getLoop() const { return _loop; }
    /// The longest node span in frame indices times the unit time (the current one).
    float getTotalTime() const { return _totalTime; }
    /// The animated widgets' nodes, in reading order.
    const Vector<ActionNode*>& getActionNodeList() const { return _actionNodeList; }
    /// Appends a node.
    void addActionNode(ActionNode* node);

private:
    void addNodeAndMeasure(ActionNode* node);
    void watchPlayback(float dt);
    void restartNodes(bool skipStopped);
    bool allNodesDone();

    Vector<ActionNode*> _actionNodeList;
    std::string _name;
    bool _loop = false;
    float _unitTime = 0.1f;
    Scheduler* _scheduler = nullptr;
    float _totalTime = 0.0f;
    long long _longestSpan = 0;  // in frame indices, over the nodes read
    bool _playing = false;
};

}  // namespace engine::studio
