#include "3d/Animate3D.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "3d/Bone3D.h"
#include "3d/Skeleton3D.h"
#include "3d/Sprite3D.h"
#include "event/EventCustom.h"
#include "event/EventDispatcher.h"
#include "renderer/Configuration.h"
#include "scene/Director.h"

namespace engine {

namespace {
namespace animate3d {

// Which action fades in, fades out and runs on each node (main thread only).
struct SharedTables {
    std::unordered_map<Node*, Animate3D*> fadingIn;
    std::unordered_map<Node*, Animate3D*> fadingOut;
    std::unordered_map<Node*, Animate3D*> running;
};

SharedTables& tables()
{
    static SharedTables shared;
    return shared;
}

void eraseIfIs(std::unordered_map<Node*, Animate3D*>& table, Node* node, const Animate3D* action)
{
    auto found = table.find(node);
    if (found != table.end() && found->second == action) table.erase(found);
}

Node* findDescendantByName(Node* node, const std::string& name)
{
    for (Node* child : node->getChildren()) {
        if (child->getName() == name) return child;
        if (Node* found = findDescendantByName(child, name)) return found;
    }
    return nullptr;
}

}  // namespace animate3d
}  // namespace

Animate3D* Animate3D::create(Animation3D* clip) { return createAutoreleased<Animate3D>(clip); }

bool Animate3D::init(Animation3D* clip)
{
    if (!clip) return false;
    assignRetained(_clip, clip);
    initWithDuration(clip->getDuration());
    _quality = Configuration::getInstance()->getAnimate3DQuality();
    if (_quality == 1) {
        _translationKind = _rotationKind = _scaleKind = CurveInterpolation::Nearest;
    }
    return true;
}

Animate3D::~Animate3D()
{
    removeFromSharedTables();
    for (auto& entry : _frameEvents) entry.second->release();
    releaseBoundNodes();
    safeRelease(_clip);
}

Animate3D* Animate3D::clone() const
{
    Animate3D* copy = create(_clip);
    if (!copy) return nullptr;
    copy->_elapsed = _elapsed;
    copy->_speed = _speed;
    copy->_weight = _weight;
    copy->_windowStart = _windowStart;
    copy->_windowLength = _windowLength;
    copy->_reversed = _reversed;
    copy->setDuration(getDuration());
    return copy;
}

Animate3D* Animate3D::reverse() const
{
    Animate3D* copy = clone();
    if (copy) copy->_reversed = !_reversed;
    return copy;
}

void Animate3D::removeFromSharedTables()
{
    Node* target = getTarget();
    if (!target) return;
    animate3d::SharedTables& shared = animate3d::tables();
    animate3d::eraseIfIs(shared.fadingIn, target, this);
    animate3d::eraseIfIs(shared.fadingOut, target, this);
    animate3d::eraseIfIs(shared.running, target, this);
}

void Animate3D::stop()
{
    _fadedOut = false;
    removeFromSharedTables();
    ActionInterval::stop();
}

void Animate3D::startWithTarget(Node* target)
{
    // Only a repeat starts a clip again the moment it ends; any other start brings it back.
    if (!isDone()) _fadedOut = false;
    const bool newTarget = target != getTarget();
    // Taken off its node without a stop, the action may still be named in the tables of that
    // node: it leaves them as it moves to another.
    if (newTarget) removeFromSharedTables();
    ActionInterval::startWithTarget(target);
    _eventFraction = 0.0f;  // a pass begins at its start
    if (newTarget) bindTargets(target);
    startCrossFade(target);
}

void Animate3D::bindTargets(Node* target)
{
    releaseBoundNodes();
    auto* sprite = dynamic_cast<Sprite3D*>(target);
    for (const auto& entry : _clip->getTracks()) {
        const std::string& name = entry.first;
        if (sprite) {
            Skeleton3D* skeleton = sprite->getSkeleton();
            if (!skeleton) continue;
            if (Bone3D* bone = skeleton->getBoneByName(name)) {
                if (_boundBones.insert_or_assign(bone, &entry.second).second) bone->retain();
                continue;
            }
        }
        Node* node = target->getName() == name ? target : animate3d::findDescendantByName(target, name);
        if (node && _boundNodes.insert_or_assign(node, &entry.second).second) node->retain();
    }
}

// The posed nodes and bones are retained: a node may leave the tree (and lose its last other
// owner), and a sprite may load another model and drop its skeleton, while the clip plays.
void Animate3D::releaseBoundNodes()
{
    for (const auto& entry : _boundBones) entry.first->release();
    _boundBones.clear();
    for (const auto& entry : _boundNodes) entry.first->release();
    _boundNodes.clear();
}

void Animate3D::startCrossFade(Node* target)
{
    if (_fadedOut) return;  // a repeat starting the next pass of a clip that faded out
    animate3d::SharedTables& shared = animate3d::tables();
    auto running = shared.running.find(target);
    if (running == shared.running.end()) {
        shared.fadingIn.erase(target);
        shared.running[target] = this;
        _phase = Phase::Playing;
        _weight = 1.0f;
        return;
    }
    Animate3D* other = running->second;
    if (other == this) return;
    auto fadingIn = shared.fadingIn.find(target);
    if (fadingIn != shared.fadingIn.end() && fadingIn->second != this) {
        // A clip still fading in gives way too: it fades out from the weight it reached.
        Animate3D* interrupted = fadingIn->second;
        interrupted->_phase = Phase::FadingOut;
        interrupted->_fadeElapsed = (1.0f - interrupted->_weight) * kTransitionTime;
    }
    shared.fadingOut[target] = other;
    other->_phase = Phase::FadingOut;
    other->_fadeElapsed = 0.0f;
    other->_weight = 1.0f;
    other->_previousFraction = 0.0f;
    shared.fadingIn[target] = this;
    _fadeElapsed = 0.0f;
    _phase = Phase::FadingIn;
    _weight = 0.0f;
    _previousFraction = 0.0f;
}

// Advances the fade by the seconds since the last update; false when this action has faded
// out and stopped. A repeat beginning the next pass sends the fraction back to the start: the
// pass that ended has counted its time up to its end, and the jump back is no time of the fade.
bool Animate3D::advanceFade(float t)
{
    if (_previousFraction <= 0.0f || t < _previousFraction) return true;
    _fadeElapsed += (t - _previousFraction) * getDuration();
    animate3d::SharedTables& shared = animate3d::tables();
    Node* target = getTarget();
    if (_phase == Phase::FadingIn) {
        _weight = _fadeElapsed / kTransitionTime;
        if (_weight >= 1.0f) {
            _fadeElapsed = kTransitionTime;
            _weight = 1.0f;
            _phase = Phase::Playing;
            shared.fadingIn.erase(target);
            shared.running[target] = this;
        }
    } else if (_phase == Phase::FadingOut) {
        _weight = 1.0f - _fadeElapsed / kTransitionTime;
        if (_weight <= 0.0f) {
            _fadeElapsed = kTransitionTime;
            _weight = 0.0f;
            animate3d::eraseIfIs(shared.fadingOut, target, this);
            // Run inside another action, the target cannot stop it: it stays faded out.
            _fadedOut = true;
            target->stopAction(this);
            return false;
        }
    }
    return true;
}

void Animate3D::update(float t)
{
    if (!getTarget()) return;
    retain();  // stopping removes the action from its manager
    const bool alive = !_fadedOut && advanceFade(t);
    if (alive) {
        _previousFraction = t;
        if (_quality != 0 && _weight > 0.0f) {
            // Frames passed while the clip did not show yet (fading in at weight 0) are
            // posted with its first pose.
            const float previous = _eventFraction;
            _eventFraction = t;
            const float clipTime = clipTimeAt(t);
            poseBones(clipTime);
            poseNodes(clipTime);
            if (!_frameUserData.empty()) postKeyFrameEvents(previous, t);
        }
    }
    release();
}

void Animate3D::poseBones(float clipTime)
{
    for (const auto& entry : _boundBones) {
        const Animation3D::BoneTracks* tracks = entry.second;
        float translation[3];
        float rotation[4];
        float scale[3];
        if (tracks->translation) tracks->translation->evaluate(clipTime, translation, _translationKind);
        if (tracks->rotation) tracks->rotation->evaluate(clipTime, rotation, _rotationKind);
        if (tracks->scale) tracks->scale->evaluate(clipTime, scale, _scaleKind);
        entry.first->setAnimationValue(tracks->translation ? translation : nullptr,
                                       tracks->rotation ? rotation : nullptr,
                                       tracks->scale ? scale : nullptr, this, _weight);
    }
}

void Animate3D::poseNodes(float clipTime)
{
    for (const auto& entry : _boundNodes) {
        const Animation3D::BoneTracks* tracks = entry.second;
        Mat4 transform;
        if (tracks->translation) {
            float v[3];
            tracks->translation->evaluate(clipTime, v, _translationKind);
            transform.translate(v[0], v[1], v[2]);
        }
        if (tracks->rotation) {
            float q[4];
            tracks->rotation->evaluate(clipTime, q, _rotationKind);
            Mat4 rotation;
            Mat4::createRotation(Quaternion(q[0], q[1], q[2], q[3]), &rotation);
            transform.multiply(rotation);
        }
        if (tracks->scale) {
            float v[3];
            tracks->scale->evaluate(clipTime, v, _scaleKind);
            transform.scale(v[0], v[1], v[2]);
        }
        entry.first->setAdditionalTransform(&transform);
    }
}

}  // namespace engine

namespace engine {

void Animate3D::setKeyFrameUserInfo(int frame, const ValueMap& userInfo) { _frameUserData[frame] = userInfo; }

const ValueMap* Animate3D::getKeyFrameUserInfo(int frame) const
{
    const auto found = _frameUserData.find(frame);
    return found == _frameUserData.end() ? nullptr : &found->second;
}

float Animate3D::clipTimeAt(float t) const { return _windowStart + (_reversed ? 1.0f - t : t) * _windowLength; }

// The key-frame number that action fraction `t` shows.
float Animate3D::frameAtFraction(float t) const { return clipTimeAt(t) * getDuration() * _framesPerSecond; }

// Posts the events of the registered frames passed between the two fractions, in playing
// order. Only a move in the playing direction passes frames: the jump back to the start when
// a repeat begins again passes none.
void Animate3D::postKeyFrameEvents(float previousFraction, float t)
{
    const float before = frameAtFraction(previousFraction);
    const float now = frameAtFraction(t);
    std::vector<int> passed;
    for (const auto& entry : _frameUserData) {
        const auto frame = static_cast<float>(entry.first);
        const bool forward = !_reversed && before <= frame && frame < now;
        const bool backward = _reversed && now <= frame && frame < before;
        if (forward || backward) passed.push_back(entry.first);
    }
    if (_reversed) {
        std::sort(passed.begin(), passed.end(), std::greater<int>());
    } else {
        std::sort(passed.begin(), passed.end());
    }
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    for (int frame : passed) {
        EventCustom*& event = _frameEvents[frame];
        if (!event) event = new EventCustom(kKeyFrameEventName);
        KeyFramePayload& payload = _framePayloads[frame];
        payload = {frame, getTarget(), &_frameUserData[frame]};
        event->setUserData(&payload);
        // A listener may stop this action: it stays alive until the update ends.
        dispatcher->dispatchEvent(event);
    }
}

}  // namespace engine
