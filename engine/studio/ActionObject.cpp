#include "studio/ActionObject.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "base/Utils.h"
#include "scene/Director.h"
#include "scene/Scheduler.h"
#include "studio/BinaryJsonLoader.h"
#include "studio/DictionaryHelper.h"

namespace engine::studio {

ActionObject* ActionObject::create() { return createAutoreleased<ActionObject>(); }

bool ActionObject::init()
{
    assignRetained(_scheduler, Director::getInstance()->getScheduler());
    return true;
}

ActionObject::~ActionObject()
{
    if (_scheduler != nullptr) _scheduler->unscheduleAllForTarget(this);
    safeRelease(_scheduler);
}

void ActionObject::initWithDictionary(const rapidjson::Value& object, Ref* root)
{
    const DictionaryHelper* dict = DictionaryHelper::getInstance();
    // 1. Name, loop flag and unit time (set while there are no nodes yet).
    _name = dict->getStringValue(object, "name", "");
    _loop = dict->getBooleanValue(object, "loop", false);
    setUnitTime(dict->getFloatValue(object, "unittime", 0.0f));
    // 2. The nodes, each finding its widget and building its actions.
    const int count = dict->getArrayCount(object, "actionnodelist", 0);
    for (int i = 0; i < count; ++i) {
        ActionNode* node = ActionNode::create();
        if (node == nullptr) continue;
        node->initWithDictionary(dict->getDictionaryFromArray(object, "actionnodelist", i), root);
        addNodeAndMeasure(node);
    }
    // 3. The length of the longest node.
    _totalTime = static_cast<float>(_longestSpan) * _unitTime;
}

void ActionObject::initWithBinary(const BinaryJsonLoader* loader, const BinaryJsonNode& object, Ref* root)
{
    int nodeListIndex = -1;
    for (int i = 0; i < object.getChildCount(); ++i) {
        const BinaryJsonNode child = object.getChild(i);
        const char* key = child.getName();
        if (std::strcmp(key, "name") == 0) {
            _name = child.getValue();
        } else if (std::strcmp(key, "loop") == 0) {
            _loop = std::strtol(child.getValue(), nullptr, 10) == 1;
        } else if (std::strcmp(key, "unittime") == 0) {
            setUnitTime(static_cast<float>(utils::atof(child.getValue())));
        } else if (std::strcmp(key, "actionnodelist") == 0) {
            nodeListIndex = i;
        }
    }
    if (nodeListIndex < 0) return;
    const BinaryJsonNode nodeList = object.getChild(nodeListIndex);
    for (int i = 0; i < nodeList.getChildCount() && ActionNode::binaryEntryBudget() > 0; ++i) {
        ActionNode* node = ActionNode::create();
        if (node == nullptr) continue;
        node->initWithBinary(loader, nodeList.getChild(i), root);
        addNodeAndMeasure(node);
    }
    _totalTime = static_cast<float>(_longestSpan) * _unitTime;
}

void ActionObject::addNodeAndMeasure(ActionNode* node)
{
    node->setUnitTime(_unitTime);
    _actionNodeList.pushBack(node);
    const long long span = static_cast<long long>(node->getLastFrameIndex()) - node->getFirstFrameIndex();
    _longestSpan = std::max(_longestSpan, span);
}

void ActionObject::addActionNode(ActionNode* node)
{
    if (node != nullptr) _actionNodeList.pushBack(node);
}

void ActionObject::setUnitTime(float unitTime)
{
    _unitTime = unitTime;
    for (ActionNode* node : _actionNodeList) node->setUnitTime(unitTime);
    // The nodes now play at the new pace, and so the whole animation.
    _totalTime = static_cast<float>(_longestSpan) * unitTime;
}

void ActionObject::play()
{
    stop();
    restartNodes(false);
    _playing = true;
    if (_scheduler != nullptr) {
        _scheduler->schedule(scheduleSelector(&ActionObject::watchPlayback), this, 0.0f, false);
    }
}

void ActionObject::stop()
{
    for (ActionNode* node : _actionNodeList) node->stop();
    _playing = false;
    if (_scheduler != nullptr) _scheduler->unschedule(scheduleSelector(&ActionObject::watchPlayback), this);
}

void ActionObject::updateToFrameByTime(float time)
{
    for (ActionNode* node : _actionNodeList) node->seekToTime(time);
}

void ActionObject::restartNodes(bool skipStopped)
{
    // The widgets take their first key frames' values, then run towards the later ones. A
    // loop's next round leaves out the nodes stopped on their widgets: played on a widget
    // that left the scene, they would wait for it and hold the loop.
    auto restarts = [skipStopped](ActionNode* node) { return !skipStopped || !node->wasStopped(); };
    for (ActionNode* node : _actionNodeList) {
        if (restarts(node)) node->seekToTime(0.0f);
    }
    for (ActionNode* node : _actionNodeList) {
        if (restarts(node)) node->play();
    }
}

bool ActionObject::allNodesDone()
{
    return std::all_of(_actionNodeList.begin(), _actionNodeList.end(),
                       [](ActionNode* node) { return node->isDone() || node->wasStopped(); });
}

void ActionObject::watchPlayback(float)
{
    if (!allNodesDone()) return;
    // A loop goes on while some node is left to play; once every node was stopped on its
    // widget, there is nothing to restart.
    const bool nodeLeft = std::any_of(_actionNodeList.begin(), _actionNodeList.end(),
                                      [](ActionNode* node) { return !node->wasStopped(); });
    if (_loop && nodeLeft) {
        restartNodes(true);
        return;
    }
    stop();
}

}  // namespace engine::studio
