/*
 * Turns one widget's key frames into a playable action, or poses the widget at a given time. The
 * readers sort frames by kind into lists, rebuildActions makes a sequence of each list and joins
 * them in a spawn, and play runs that spawn on the target. Reading does not build anything, so
 * setUnitTime or rebuildActions must follow it before play has an effect. Seeking does without the
 * spawn and applies frames directly. Frames are kept in the order they arrive and not sorted, so
 * the input has to list them by ascending index.
 */
#include "studio/ActionNode.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "action/ActionManager.h"
#include "action/Sequence.h"
#include "action/Spawn.h"
#include "base/Utils.h"
#include "scene/Node.h"
#include "studio/ActionFrameKinds.h"
#include "studio/BinaryJsonLoader.h"
#include "studio/DictionaryHelper.h"
#include "ui/Helper.h"
#include "ui/Widget.h"

namespace engine::studio {

namespace {
namespace action_node {

/// The list a frame kind goes to.
ActionNode::ListIndex listOf(int frameType)
{
    switch (frameType) {
    case ActionFrame::Move: return ActionNode::MoveList;
    case ActionFrame::Scale: return ActionNode::ScaleList;
    case ActionFrame::Rotation: return ActionNode::RotationList;
    case ActionFrame::Fade: return ActionNode::FadeList;
    // Tint lands here, as does any unknown type, so the result is a usable list index in every
    // case.
    default: return ActionNode::TintList;
    }
}

/// Seconds between two frame indices; frames out of order (or a unit time that is not
/// positive) give 0, an instant step.
float secondsBetween(int fromIndex, int toIndex, float unitTime)
{
    // Subtracting as double avoids int overflow for far-apart indices. Frames 10 and 25 at a unit
    // time of 0.1 give 1.5 seconds.
    const float seconds = static_cast<float>(static_cast<double>(toIndex) - fromIndex) * unitTime;
    return seconds > 0.0f ? seconds : 0.0f;
}

/// A text as a 32-bit integer like atoi, clamped to the int range.
int intOfText(const char* text)
{
    errno = 0;
    // Parsing stops at the first non-digit: "12abc" gives 12, and null or "abc" gives 0.
    // "3000000000" is clamped to 2147483647.
    const long long value = std::strtoll(text ? text : "", nullptr, 10);
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

float floatOfText(const char* text) { return static_cast<float>(utils::atof(text)); }

/// Whether member `key` is there and not null.
bool present(const rapidjson::Value& object, const char* key)
{
    const DictionaryHelper* dict = DictionaryHelper::getInstance();
    // The existence test comes first, so the member is fetched only when it is there.
    return dict->checkObjectExists(object, key) && dict->checkValueNotNull(dict->getSubDictionary(object, key));
}

// Wraps modulo 256 instead of clamping: 256 gives 0 and -1 gives 255.
std::uint8_t lowByte(int value) { return static_cast<std::uint8_t>(value); }

/// What a binary frame object carries over while its keys arrive.
struct BinaryFrameState {
    // Not reset between frame objects: one without a "frameid" takes the index of the object
    // before it.
    int index = 0;
    int easingType = 0;
    float positionX = 0.0f;
    float scaleX = 1.0f;
    std::vector<float> parameters;
    // Green and blue start at 255, so an object that stores only red still has full values for
    // them.
    int green = 255;
    int blue = 255;
};

}  // namespace action_node
}  // namespace

using namespace action_node;

ActionNode* ActionNode::create() { return createAutoreleased<ActionNode>(); }

ActionNode::~ActionNode()
{
    safeRelease(_runningAction);
    safeRelease(_actionSpawn);
    safeRelease(_object);
}

void ActionNode::addFrame(ActionFrame* frame)
{
    // Appended without a rebuild, so a spawn built earlier does not contain the new frame.
    if (frame != nullptr) _frameLists[listOf(frame->getFrameType())].pushBack(frame);
}

// The tag has to be read before setObject, which searches for the widget by that tag.
void ActionNode::initWithDictionary(const rapidjson::Value& nodeObject, Ref* root)
{
    const DictionaryHelper* dict = DictionaryHelper::getInstance();
    // 1. The widget's action tag.
    _actionTag = dict->getIntValue(nodeObject, "ActionTag", 0);
    // 2. The frames, each frame object adding one frame per group it holds.
    const int count = dict->getArrayCount(nodeObject, "actionframelist", 0);
    for (int i = 0; i < count; ++i) readJsonFrame(dict->getDictionaryFromArray(nodeObject, "actionframelist", i));
    // 3. The target.
    setObject(root);
}

// One object can yield several frames: with "positionx" and "opacity" at frameid 10 it adds a move
// frame and a fade frame, both at index 10 with the same easing. The first member of a group
// decides whether the group counts, so "positiony" alone adds nothing.
void ActionNode::readJsonFrame(const rapidjson::Value& frameObject)
{
    const DictionaryHelper* dict = DictionaryHelper::getInstance();
    const int index = dict->getIntValue(frameObject, "frameid", 0);
    const int easingType = dict->getIntValue(frameObject, "tweenType", 0);
    std::vector<float> parameters;
    const int parameterCount = dict->getArrayCount(frameObject, "tweenParameter", 0);
    for (int i = 0; i < parameterCount; ++i) {
        parameters.push_back(dict->getFloatValueFromArray(frameObject, "tweenParameter", i, 0.0f));
    }
    auto add = [&](ActionFrame* frame) {
        if (frame == nullptr) return;
        frame->setFrameIndex(index);
        frame->setEasingType(easingType);
        frame->setEasingParameter(parameters);
        addFrame(frame);
    };
    if (present(frameObject, "positionx")) {
        if (ActionMoveFrame* frame = ActionMoveFrame::create()) {
            frame->setPosition(Vec2(dict->getFloatValue(frameObject, "positionx", 0.0f),
                                    dict->getFloatValue(frameObject, "positiony", 0.0f)));
            add(frame);
        }
    }
    if (present(frameObject, "scalex")) {
        if (ActionScaleFrame* frame = ActionScaleFrame::create()) {
            frame->setScaleX(dict->getFloatValue(frameObject, "scalex", 0.0f));
            // A missing "scaley" reads as 0 here, not as the 1 a new scale frame holds.
            frame->setScaleY(dict->getFloatValue(frameObject, "scaley", 0.0f));
            add(frame);
        }
    }
    if (present(frameObject, "rotation")) {
        if (ActionRotationFrame* frame = ActionRotationFrame::create()) {
            frame->setRotation(dict->getFloatValue(frameObject, "rotation", 0.0f));
            add(frame);
        }
    }
    if (present(frameObject, "opacity")) {
        if (ActionFadeFrame* frame = ActionFadeFrame::create()) {
            frame->setOpacity(dict->getIntValue(frameObject, "opacity", 255));
            add(frame);
        }
    }
    // Red decides for the whole colour; missing green or blue reads as 0, whereas the binary
    // reader takes 255.
    if (present(frameObject, "colorr")) {
        if (ActionTintFrame* frame = ActionTintFrame::create()) {
            frame->setColor(Color3B(lowByte(dict->getIntValue(frameObject, "colorr", 0)),
                                    lowByte(dict->getIntValue(frameObject, "colorg", 0)),
                                    lowByte(dict->getIntValue(frameObject, "colorb", 0))));
            add(frame);
        }
    }
}

void ActionNode::initWithBinary(const BinaryJsonLoader*, const BinaryJsonNode& nodeObject, Ref* root)
{
    // 1. The action tag and the (last) frame list.
    int frameListIndex = -1;
    // A separate pass, so the tag and the frame list may be stored in either order; of repeated
    // keys the last one counts.
    for (int i = 0; i < nodeObject.getChildCount(); ++i) {
        const BinaryJsonNode child = nodeObject.getChild(i);
        if (std::strcmp(child.getName(), "ActionTag") == 0) _actionTag = intOfText(child.getValue());
        if (std::strcmp(child.getName(), "actionframelist") == 0) frameListIndex = i;
    }
    const BinaryJsonNode frameList = nodeObject.getChild(frameListIndex);
    // 2. Each frame object's keys in stored order; a frame is made when the last key of its
    //    group arrives. Index, code, x position and x scale carry over between frame objects.
    BinaryFrameState state;
    // Reads the state at the moment a frame is made, so "frameid", "tweenType" and
    // "tweenParameter" must be stored before the key that completes a group. A "frameid" placed
    // after "positiony" reaches only the frames made later.
    auto add = [&](ActionFrame* frame) {
        if (frame == nullptr) return;
        frame->setFrameIndex(state.index);
        frame->setEasingType(state.easingType);
        frame->setEasingParameter(state.parameters);
        addFrame(frame);
    };
    // A reference, so that what this node uses up also counts against the file's remaining nodes.
    long& budget = binaryEntryBudget();
    // The child count is tested first, so running out of children costs nothing. Each frame object
    // and each of its keys costs one: an object with 6 keys uses 7. With 1 left, the next entry
    // takes the budget to 0 and is not read.
    for (int f = 0; f < frameList.getChildCount() && --budget > 0; ++f) {
        const BinaryJsonNode frameObject = frameList.getChild(f);
        // Emptied per object, since the values are appended below and would otherwise pile up from
        // one object to the next.
        state.parameters.clear();
        state.green = 255;
        state.blue = 255;
        for (int k = 0; k < frameObject.getChildCount() && --budget > 0; ++k) {
            const BinaryJsonNode member = frameObject.getChild(k);
            const std::string key = member.getName();
            const char* value = member.getValue();
            if (key == "frameid") {
                state.index = intOfText(value);
            } else if (key == "tweenType") {
                state.easingType = intOfText(value);
            } else if (key == "tweenParameter") {
                for (int p = 0; p < member.getChildCount(); ++p) {
                    state.parameters.push_back(floatOfText(member.getChild(p).getValue()));
                }
            } else if (key == "positionx") {
                // Only remembered; "positiony" makes the frame. An object without "positiony" adds
                // no move frame, but its x remains for a later one.
                state.positionX = floatOfText(value);
            } else if (key == "positiony") {
                if (ActionMoveFrame* frame = ActionMoveFrame::create()) {
                    frame->setPosition(Vec2(state.positionX, floatOfText(value)));
                    add(frame);
                }
            } else if (key == "scalex") {
                state.scaleX = floatOfText(value);
            } else if (key == "scaley") {
                // Uses the last "scalex" seen, or 1 if there was none.
                if (ActionScaleFrame* frame = ActionScaleFrame::create()) {
                    frame->setScaleX(state.scaleX);
                    frame->setScaleY(floatOfText(value));
                    add(frame);
                }
            } else if (key == "rotation") {
                if (ActionRotationFrame* frame = ActionRotationFrame::create()) {
                    frame->setRotation(floatOfText(value));
                    add(frame);
                }
            } else if (key == "opacity") {
                if (ActionFadeFrame* frame = ActionFadeFrame::create()) {
                    frame->setOpacity(intOfText(value));
                    add(frame);
                }
            } else if (key == "colorg") {
                state.green = intOfText(value);
            } else if (key == "colorb") {
                state.blue = intOfText(value);
            } else if (key == "colorr") {
                // Red completes the colour, so green and blue take effect only when stored before
                // it.
                if (ActionTintFrame* frame = ActionTintFrame::create()) {
                    frame->setColor(Color3B(lowByte(intOfText(value)), lowByte(state.green), lowByte(state.blue)));
                    add(frame);
                }
            }
        }
    }
    // 3. The target.
    setObject(root);
}

long& ActionNode::binaryEntryBudget()
{
    // One counter for all nodes. It is handed out by reference so that ActionManagerEx can refill
    // it and initWithBinary can count it down.
    static long budget = kBinaryEntriesPerFile;
    return budget;
}

void ActionNode::setUnitTime(float unitTime)
{
    _unitTime = unitTime;
    // Durations are fixed when the steps are made, so a new unit time needs new actions. This also
    // stops an animation that is running.
    rebuildActions();
}

void ActionNode::setObject(Ref* root)
{
    // The cast gives null for a null root or one that is not a widget; the earlier target then
    // stays.
    auto* widget = dynamic_cast<ui::Widget*>(root);
    if (widget == nullptr) return;
    ui::Widget* target = ui::Helper::seekWidgetByActionTag(widget, _actionTag);
    // When no widget carries the tag, the earlier target is kept as well.
    if (target != nullptr) assignRetained(_object, static_cast<Node*>(target));
}

Node* ActionNode::getTargetNode() { return _object; }

int ActionNode::getFirstFrameIndex() const
{
    int first = 99999;
    bool any = false;
    for (const Vector<ActionFrame*>& frames : _frameLists) {
        if (frames.empty()) continue;
        any = true;
        // Comparing the front frames is enough because each list is in ascending order. Lists
        // starting at 5 and 2 give 2.
        first = std::min(first, frames.front()->getFrameIndex());
    }
    return any ? first : 0;
}

int ActionNode::getLastFrameIndex() const
{
    int last = -1;
    bool any = false;
    for (const Vector<ActionFrame*>& frames : _frameLists) {
        if (frames.empty()) continue;
        any = true;
        // The back frame stands for its list under the same ordering; lists ending at 30 and 45
        // give 45.
        last = std::max(last, frames.back()->getFrameIndex());
    }
    return any ? last : 0;
}

Spawn* ActionNode::rebuildActions()
{
    // 1. Nothing to build for without a target.
    if (getTargetNode() == nullptr) return nullptr;
    // 2. One sequence per list, from each frame to the next.
    Vector<FiniteTimeAction*> sequences;
    for (const Vector<ActionFrame*>& frames : _frameLists) {
        Vector<FiniteTimeAction*> steps;
        // Starts at 1 because a step needs two frames: a list with a single frame gives no
        // sequence, and its value shows only when seeking. Frames 0, 10 and 30 at a unit time of
        // 0.1 give steps of 1 and 2 seconds.
        for (std::size_t i = 1; i < frames.size(); ++i) {
            ActionFrame* source = frames.at(i - 1);
            ActionFrame* frame = frames.at(i);
            const float duration = secondsBetween(source->getFrameIndex(), frame->getFrameIndex(), _unitTime);
            // The source frame is not passed, so rotation frames turn to absolute angles here,
            // unlike in applyFrame.
            if (ActionInterval* action = frame->getAction(duration)) steps.pushBack(action);
        }
        if (steps.empty()) continue;
        if (Sequence* sequence = Sequence::create(steps)) sequences.pushBack(sequence);
    }
    // 3. The old actions go; one still running on the target stops with them, since nothing
    //    could stop it afterwards.
    stop();
    // Released only after stop(), which needs this pointer to name the action to the target.
    safeRelease(_runningAction);
    safeRelease(_actionSpawn);
    // 4. The new spawn.
    if (sequences.empty()) return nullptr;
    assignRetained(_actionSpawn, Spawn::create(sequences));
    return _actionSpawn;
}

void ActionNode::play()
{
    if (getTargetNode() == nullptr || _actionSpawn == nullptr) return;
    // Must come before the assignment: once the pointer is replaced, the earlier run could no
    // longer be stopped from here.
    stop();
    // The spawn is wrapped in a new sequence for each play, so stopping and the done checks refer
    // to this run. The null ends the argument list.
    assignRetained(_runningAction, static_cast<Action*>(Sequence::create(_actionSpawn, nullptr)));
    runOnTarget();
}

void ActionNode::runOnTarget()
{
    Node* target = getTargetNode();
    if (target != nullptr && _runningAction != nullptr) target->runAction(_runningAction);
}

void ActionNode::stop()
{
    Node* target = getTargetNode();
    // The pointer is kept after stopping; wasStopped needs it to tell a stopped run from one that
    // never began.
    if (target != nullptr && _runningAction != nullptr) target->stopAction(_runningAction);
}

bool ActionNode::isDone()
{
    // A node that was never played counts as done, so it does not hold up a caller waiting for the
    // end.
    return _runningAction == nullptr || _runningAction->isDone();
}

bool ActionNode::wasStopped() const
{
    // The done test has to precede the manager test, so that a run that reached its end is not
    // reported as stopped.
    if (_runningAction == nullptr || _object == nullptr || _runningAction->isDone()) return false;
    // Stopping takes the action out of the target's action manager, which keeps it while it
    // runs or waits for the target to enter the scene.
    const ActionManager* manager = _object->getActionManager();
    return manager != nullptr && !manager->holdsAction(_runningAction);
}

// Poses the target at once: the action is driven by hand and never given to the target to run, so
// nothing continues after the call.
void ActionNode::applyFrame(float duration, float progress, ActionFrame* source, ActionFrame* destination)
{
    if (destination == nullptr) return;
    ActionInterval* action = destination->getAction(duration, source);
    Node* target = getTargetNode();
    if (action == nullptr || target == nullptr) return;
    // Starting comes first because it takes the target's current values as the point from which
    // update interpolates.
    action->startWithTarget(target);
    action->update(progress);
}

bool ActionNode::seekToTime(float time)
{
    bool result = false;
    for (const Vector<ActionFrame*>& frames : _frameLists) {
        // Each list poses its own property. The earlier result is passed in, and the last list
        // that holds frames determines what is returned.
        if (!frames.empty()) result = seekList(frames, time, result);
    }
    return result;
}

// Looks for the first frame at or after the time. An exact hit or a time between two frames
// returns true, and a time before the first frame shows that frame and returns false.
bool ActionNode::seekList(const Vector<ActionFrame*>& frames, float time, bool result)
{
    for (std::size_t i = 0; i < frames.size(); ++i) {
        ActionFrame* frame = frames.at(i);
        const float frameTime = static_cast<float>(frame->getFrameIndex()) * _unitTime;
        if (frameTime == time) {
            // Progress 1 puts the frame's full value on the target, so the duration of 1 has no
            // influence.
            applyFrame(1.0f, 1.0f, nullptr, frame);
            return true;
        }
        if (frameTime < time) continue;
        if (i == 0) {
            applyFrame(1.0f, 1.0f, nullptr, frame);
            return false;
        }
        ActionFrame* source = frames.at(i - 1);
        const float duration = secondsBetween(source->getFrameIndex(), frame->getFrameIndex(), _unitTime);
        // Time elapsed since the source frame. With frames 10 and 20 at a unit time of 0.1, time
        // 1.25 gives a delay of 0.25, a duration of 1 and a progress of 0.25.
        const float delay = time - static_cast<float>(source->getFrameIndex()) * _unitTime;
        // Two frames at one time: the later one holds from that time on.
        const float progress = duration > 0.0f ? std::clamp(delay / duration, 0.0f, 1.0f) : 1.0f;
        // The source value goes on first so that the next call interpolates from it; otherwise the
        // pose would depend on what the target showed before the seek.
        applyFrame(duration, 1.0f, nullptr, source);
        applyFrame(duration, progress, source, frame);
        return true;
    }
    // The time lies past the last frame: this list applies nothing and hands back the result it
    // was given.
    return result;
}

}  // namespace engine::studio
