/*
 * Runs one particle technique: it emits particles from pools, ages, moves and expires them, and
 * draws them through its renderer. update gates a frame by state and passes it to processFrame,
 * which prepares on first use, emits, then walks the pools in processParticles, where emitters,
 * affectors, renderer and observers see the particles. Besides visual particles, the pools hold
 * carriers whose attached object is an emitter or a whole cloned technique, driven from the
 * carrier's own update. Child techniques of the node are started and stopped along with it. Pools
 * are kept and reused across restarts.
 */
#include "particle3d/pu/PUParticleSystem3D.h"

#include <algorithm>
#include <new>

#include "base/Log.h"
#include "math/Mat4.h"
#include "particle3d/pu/PUAffector.h"
#include "particle3d/pu/PUAffectorManager.h"
#include "particle3d/pu/PUBehaviour.h"
#include "particle3d/pu/PUEmitter.h"
#include "particle3d/pu/PUEmitterManager.h"
#include "particle3d/pu/PUListener.h"
#include "particle3d/pu/PUObserver.h"
#include "particle3d/pu/PUObserverManager.h"
#include "particle3d/pu/PUParticle3D.h"
#include "particle3d/pu/PURender.h"
#include "particle3d/pu/PUVectorHelper.h"

namespace engine {
namespace {
namespace pu_system {

template <typename T>
void releaseAll(std::vector<T*>& list) {
    for (T* item : list) {
        item->release();
    }
    list.clear();
}

// Null and duplicates are refused, so a component is held and later released exactly once, and the
// caller learns whether to link it to the system.
template <typename T>
bool appendRetained(std::vector<T*>& list, T* item) {
    if (!item || std::find(list.begin(), list.end(), item) != list.end()) {
        return false;
    }
    item->retain();
    list.push_back(item);
    return true;
}

template <typename T>
T* findByName(const std::vector<T*>& list, const std::string& name) {
    for (T* item : list) {
        if (item->getName() == name) {
            return item;
        }
    }
    return nullptr;
}

/// Every technique child of a node, in child order.
std::vector<PUParticleSystem3D*> techniquesOf(const Node* node) {
    std::vector<PUParticleSystem3D*> techniques;
    for (Node* child : node->getChildren()) {
        if (auto* technique = dynamic_cast<PUParticleSystem3D*>(child)) {
            techniques.push_back(technique);
        }
    }
    return techniques;
}

Vec3 scaleBy(const Vec3& v, const Vec3& scale) { return Vec3(v.x * scale.x, v.y * scale.y, v.z * scale.z); }

// The cast is unchecked: it holds only for particles of kind Technique, which buildPools puts into
// _emittedSystemPools. carriedEmitter depends on _emittedEmitterPools in the same way.
PUParticleSystem3D* carriedTechnique(Particle3D* particle) {
    return static_cast<PUParticleSystem3D*>(static_cast<PUParticle3D*>(particle)->attachedObject);
}

PUEmitter* carriedEmitter(Particle3D* particle) {
    return static_cast<PUEmitter*>(static_cast<PUParticle3D*>(particle)->attachedObject);
}

}  // namespace pu_system
}  // namespace

using pu_system::carriedEmitter;
using pu_system::carriedTechnique;

PUParticleSystem3D* PUParticleSystem3D::create() {
    auto* system = new (std::nothrow) PUParticleSystem3D();
    if (system && system->init()) {
        system->autorelease();
        return system;
    }
    delete system;
    return nullptr;
}

PUParticleSystem3D::PUParticleSystem3D() { _particleQuota = 500; }

PUParticleSystem3D::~PUParticleSystem3D() {
    stopParticleSystem();
    // Techniques may hold each other (a slave emitter holds its master technique, which may be
    // its own or one whose slave holds it back): stopping them for good ends those links while
    // they are all alive, so each is freed with this node.
    for (PUParticleSystem3D* technique : pu_system::techniquesOf(this)) {
        technique->forceStopParticleSystem();
    }
    // unPrepared has to come before the pools are destroyed, because it walks the active particles
    // and what they carry. The emitters go after the pools, as particles may still point to them.
    unPrepared();
    _particlePool.destroyAll();
    releaseEmittedPools();
    pu_system::releaseAll(_emitters);
    pu_system::releaseAll(_observers);
    pu_system::releaseAll(_behaviourTemplates);
}

void PUParticleSystem3D::releaseEmittedPools() {
    // The particles release what they carry when they are deleted.
    for (auto& [name, pool] : _emittedEmitterPools) {
        pool.destroyAll();
    }
    for (auto& [name, pool] : _emittedSystemPools) {
        pool.destroyAll();
    }
    _emittedEmitterPools.clear();
    _emittedSystemPools.clear();
}

PURender* PUParticleSystem3D::puRender() const { return static_cast<PURender*>(_render); }

// ---- life cycle -------------------------------------------------------------------------

void PUParticleSystem3D::startParticleSystem() {
    // stopParticleSystem reaches the child techniques, while forceStopParticleSystem clears this
    // one: its particles are retired and _prepared is reset, so a restart prepares everything
    // again but keeps the pools already built.
    stopParticleSystem();
    forceStopParticleSystem();
    if (_render) {
        _render->notifyStart();
    }
    for (PUObserver* observer : _observers) {
        observer->notifyStart();
    }
    for (PUEmitter* emitter : _emitters) {
        emitter->notifyStart();
    }
    for (Particle3DAffector* affector : _affectors) {
        static_cast<PUAffector*>(affector)->notifyStart();
    }
    scheduleUpdate();
    _state = State::Running;
    for (PUParticleSystem3D* technique : pu_system::techniquesOf(this)) {
        // The link must be set before the child starts: prepared takes the velocity scale from the
        // parent, and processMotion asks it about local particles.
        technique->setParentParticleSystem(this);
        technique->startParticleSystem();
    }
}

void PUParticleSystem3D::forceStopParticleSystem() {
    if (_render) {
        _render->notifyStop();
    }
    for (PUObserver* observer : _observers) {
        observer->notifyStop();
    }
    for (PUEmitter* emitter : _emitters) {
        emitter->notifyStop();
    }
    for (Particle3DAffector* affector : _affectors) {
        static_cast<PUAffector*>(affector)->notifyStop();
    }
    unscheduleUpdate();
    unPrepared();
}

// Stopping is gentle: emitParticles refuses new particles in this state, those alive go on until
// they expire, and update then calls forceStopParticleSystem to end the schedule.
void PUParticleSystem3D::stopParticleSystem() {
    _state = State::Stopped;
    for (PUParticleSystem3D* technique : pu_system::techniquesOf(this)) {
        technique->stopParticleSystem();
    }
}

void PUParticleSystem3D::pauseParticleSystem() {
    // A stopped system is not paused, so a later resume cannot set it running. The children are
    // asked in either case, as each keeps its own state.
    if (_state == State::Running) {
        for (PUEmitter* emitter : _emitters) {
            emitter->notifyPause();
        }
        for (Particle3DAffector* affector : _affectors) {
            static_cast<PUAffector*>(affector)->notifyPause();
        }
        _state = State::Paused;
    }
    for (PUParticleSystem3D* technique : pu_system::techniquesOf(this)) {
        technique->pauseParticleSystem();
    }
}

void PUParticleSystem3D::resumeParticleSystem() {
    if (_state == State::Paused) {
        for (PUEmitter* emitter : _emitters) {
            emitter->notifyResume();
        }
        for (Particle3DAffector* affector : _affectors) {
            static_cast<PUAffector*>(affector)->notifyResume();
        }
        _state = State::Running;
    }
    for (PUParticleSystem3D* technique : pu_system::techniquesOf(this)) {
        technique->resumeParticleSystem();
    }
}

// Carriers count themselves and, for techniques, what is alive inside them: 10 visual particles
// and 2 technique carriers with 5 each make 10 + 2 + 10 = 22. Particles from a carried emitter sit
// in this system's pools and are counted there. update and draw take a result of 0 as nothing left
// to do.
int PUParticleSystem3D::getAliveParticleCount() const {
    unsigned count = _particlePool.activeCount();
    for (const auto& [name, pool] : _emittedEmitterPools) {
        count += pool.activeCount();
    }
    for (const auto& [name, pool] : _emittedSystemPools) {
        count += pool.activeCount();
        for (Particle3D* particle : pool.activeParticles()) {
            count += static_cast<unsigned>(carriedTechnique(particle)->getAliveParticleCount());
        }
    }
    return static_cast<int>(count);
}

void PUParticleSystem3D::draw(Renderer* renderer, const Mat4& transform, std::uint32_t flags) {
    if (!_enabled || getAliveParticleCount() < 1) {
        return;
    }
    if (_render) {
        _render->render(renderer, transform, this);
    }
    // Carried techniques are not child nodes, so no scene traversal reaches them; they are drawn
    // here with the same transform.
    for (auto& [name, pool] : _emittedSystemPools) {
        for (Particle3D* particle : pool.activeParticles()) {
            carriedTechnique(particle)->draw(renderer, transform, flags);
        }
    }
}

// ---- components -------------------------------------------------------------------------

void PUParticleSystem3D::setRender(Particle3DRender* render) {
    // puRender casts without a check and relies on this refusal. Null passes through to the base
    // class.
    if (render && !dynamic_cast<PURender*>(render)) {
        log("PUParticleSystem3D %s: a renderer of another kind is refused", getName().c_str());
        return;
    }
    ParticleSystem3D::setRender(render);
}

void PUParticleSystem3D::addAffector(Particle3DAffector* affector) {
    // The static casts of _affectors elsewhere rely on this refusal.
    if (affector && !dynamic_cast<PUAffector*>(affector)) {
        log("PUParticleSystem3D %s: an affector of another kind is refused", getName().c_str());
        return;
    }
    ParticleSystem3D::addAffector(affector);
}

void PUParticleSystem3D::addEmitter(PUEmitter* emitter) {
    if (pu_system::appendRetained(_emitters, emitter)) {
        emitter->setParticleSystem(this);
    }
}

void PUParticleSystem3D::addObserver(PUObserver* observer) {
    if (pu_system::appendRetained(_observers, observer)) {
        observer->setParticleSystem(this);
    }
}

void PUParticleSystem3D::addBehaviourTemplate(PUBehaviour* behaviour) {
    if (pu_system::appendRetained(_behaviourTemplates, behaviour)) {
        behaviour->setParticleSystem(this);
    }
}

// Listeners are not retained, so one that is about to be destroyed must be removed first.
void PUParticleSystem3D::addListener(PUListener* listener) {
    if (listener && std::find(_listeners.begin(), _listeners.end(), listener) == _listeners.end()) {
        _listeners.push_back(listener);
    }
}

void PUParticleSystem3D::removeListener(PUListener* listener) {
    auto found = std::find(_listeners.begin(), _listeners.end(), listener);
    if (found == _listeners.end()) {
        return;
    }
    // Erasing while tellListeners walks the list would shift the next listener into the current
    // slot and skip it, so the slot is only emptied.
    if (_tellingListeners > 0) {
        *found = nullptr;  // taken out once every listener has been told
    } else {
        _listeners.erase(found);
    }
}

// A counter rather than a flag allows nested calls: a listener may cause another emission that
// tells the listeners again, and only the outermost call compacts the list. The size is read again
// at each step, so a listener added meanwhile is told about this particle too.
void PUParticleSystem3D::tellListeners(PUParticle3D* particle, bool emitted) {
    ++_tellingListeners;
    for (std::size_t i = 0; i < _listeners.size(); ++i) {  // listeners may add or remove listeners
        PUListener* listener = _listeners[i];
        if (!listener) continue;
        if (emitted) {
            listener->particleEmitted(this, particle);
        } else {
            listener->particleExpired(this, particle);
        }
    }
    if (--_tellingListeners == 0) {
        _listeners.erase(std::remove(_listeners.begin(), _listeners.end(), nullptr), _listeners.end());
    }
}

PUEmitter* PUParticleSystem3D::getEmitter(const std::string& name) const {
    return pu_system::findByName(_emitters, name);
}

PUAffector* PUParticleSystem3D::getAffector(const std::string& name) const {
    for (Particle3DAffector* affector : _affectors) {
        auto* puAffector = static_cast<PUAffector*>(affector);
        if (puAffector->getName() == name) {
            return puAffector;
        }
    }
    return nullptr;
}

PUObserver* PUParticleSystem3D::getObserver(const std::string& name) const {
    return pu_system::findByName(_observers, name);
}

void PUParticleSystem3D::removeAllEmitters() {
    // The particles already emitted live on; they must not reach back to an emitter that is gone.
    const auto forgetRemoved = [this](const Particle3DPool& pool) {
        for (Particle3D* base : pool.activeParticles()) {
            auto* particle = static_cast<PUParticle3D*>(base);
            // Emitters carried by particles are not in _emitters, so the particles they emitted
            // keep their source.
            if (std::find(_emitters.begin(), _emitters.end(), particle->sourceEmitter) != _emitters.end()) {
                particle->sourceEmitter = nullptr;
            }
        }
    };
    forgetRemoved(_particlePool);
    for (const auto& [name, pool] : _emittedEmitterPools) {
        forgetRemoved(pool);
    }
    for (const auto& [name, pool] : _emittedSystemPools) {
        forgetRemoved(pool);
    }
    pu_system::releaseAll(_emitters);
}
void PUParticleSystem3D::removeAllObservers() { pu_system::releaseAll(_observers); }
void PUParticleSystem3D::removeAllBehaviourTemplates() { pu_system::releaseAll(_behaviourTemplates); }

void PUParticleSystem3D::setMaxVelocity(float maxVelocity) {
    _maxVelocity = maxVelocity;
    _maxVelocitySet = true;
}

// ---- copies -----------------------------------------------------------------------------

void PUParticleSystem3D::emptyComponents() {
    removeAllEmitters();
    removeAllAffectors();
    removeAllObservers();
    removeAllBehaviourTemplates();
    _listeners.clear();
    unPrepared();
    _particlePool.destroyAll();
    releaseEmittedPools();
    // Lets prepared build new pools; without this the system would stay without particles.
    _poolsBuilt = false;
}

// Makes the target a configured but unprepared copy. Affectors, emitters and observers are created
// anew by their managers from the type and then filled, not shared; a type the manager cannot
// create is left out. No live particles are copied: the target's pools are emptied and built again
// when it is next prepared. Listeners and child techniques are not copied either; clone adds the
// children.
void PUParticleSystem3D::copyAttributesTo(PUParticleSystem3D* system) {
    if (!system || system == this) {
        return;
    }
    system->emptyComponents();
    system->setName(getName());
    system->_state = _state;
    if (PURender* render = puRender()) {
        system->setRender(render->clone());
    }
    system->_particleQuota = _particleQuota;
    system->_blendFunc = _blendFunc;
    system->_keepLocal = _keepLocal;
    system->_enabled = _enabled;
    for (Particle3DAffector* affector : _affectors) {
        auto* source = static_cast<PUAffector*>(affector);
        if (PUAffector* copy = PUAffectorManager::getInstance()->createAffector(source->getAffectorType())) {
            source->copyAttributesTo(copy);
            system->addAffector(copy);
        }
    }
    for (PUEmitter* emitter : _emitters) {
        if (PUEmitter* copy = PUEmitterManager::getInstance()->createEmitter(emitter->getEmitterType())) {
            emitter->copyAttributesTo(copy);
            system->addEmitter(copy);
        }
    }
    for (PUObserver* observer : _observers) {
        if (PUObserver* copy = PUObserverManager::getInstance()->createObserver(observer->getObserverType())) {
            observer->copyAttributesTo(copy);
            system->addObserver(copy);
        }
    }
    for (PUBehaviour* behaviour : _behaviourTemplates) {
        system->addBehaviourTemplate(behaviour->clone());
    }
    system->_emittedEmitterQuota = _emittedEmitterQuota;
    system->_emittedSystemQuota = _emittedSystemQuota;
    system->_prepared = false;
    system->_velocityScale = _velocityScale;
    system->_defaultWidth = _defaultWidth;
    system->_defaultHeight = _defaultHeight;
    system->_defaultDepth = _defaultDepth;
    system->_maxVelocity = _maxVelocity;
    system->_maxVelocitySet = _maxVelocitySet;
    system->_materialName = _materialName;
    system->_isMarkedForEmission = _isMarkedForEmission;
    system->_parentSystem = _parentSystem;
}

PUParticleSystem3D* PUParticleSystem3D::clone() {
    PUParticleSystem3D* system = create();
    if (!system) {
        return nullptr;
    }
    copyAttributesTo(system);
    for (PUParticleSystem3D* technique : pu_system::techniquesOf(this)) {
        if (PUParticleSystem3D* copy = technique->clone()) {
            system->addChild(copy);
        }
    }
    return system;
}

// ---- derived transform ------------------------------------------------------------------

Vec3 PUParticleSystem3D::getDerivedPosition() {
    // A technique marked for emission is placed by processParticles, which writes its carrier's
    // position and orientation into the node, so the local values already are the derived ones.
    // The world transform is for techniques that stand in the scene.
    if (_isMarkedForEmission) {
        return getPosition3D();
    }
    Vec3 translation;
    getNodeToWorldTransform().decompose(nullptr, nullptr, &translation);
    return translation;
}

Quaternion PUParticleSystem3D::getDerivedOrientation() {
    if (_isMarkedForEmission) {
        return getRotationQuat();
    }
    Quaternion rotation;
    getNodeToWorldTransform().decompose(nullptr, &rotation, nullptr);
    return rotation;
}

Vec3 PUParticleSystem3D::getDerivedScale() {
    if (_isMarkedForEmission) {
        return Vec3(getScaleX(), getScaleY(), getScaleZ());
    }
    Vec3 scale;
    getNodeToWorldTransform().decompose(&scale, nullptr, nullptr);
    return scale;
}

// ---- the frame --------------------------------------------------------------------------

void PUParticleSystem3D::update(float deltaTime) {
    // Marked techniques get their frames through processFrame from their carrier, so running them
    // here as well would age their particles twice.
    if (!_enabled || _isMarkedForEmission || _state == State::Paused) {
        return;
    }
    // The count check keeps a stopped system updating until its last particle has expired.
    if (_state == State::Stopped && getAliveParticleCount() < 1) {
        forceStopParticleSystem();
        return;
    }
    if (!_listeners.empty()) {
        // A listener may take the effect out of the scene: this technique and the systems above
        // it live to the end of the frame.
        for (PUParticleSystem3D* system = this; system; system = system->_parentSystem) {
            system->retain();
            system->autorelease();
        }
    }
    processFrame(deltaTime);
}

// Emission comes before updator, so a new particle passes the affectors and observers in the frame
// it is born, flagged Emitted. Without emitters nothing is simulated, and only the pose and the
// time are tracked.
void PUParticleSystem3D::processFrame(float deltaTime) {
    const bool hasEmitters = !_emitters.empty();
    if (hasEmitters) {
        calculateRotationOffset();
    }
    prepared();
    if (hasEmitters) {
        emitAll(deltaTime);
        preUpdator(deltaTime);
        updator(deltaTime);
        postUpdator(deltaTime);
    }
    const Vec3 position = getDerivedPosition();
    // Measured after the particles were updated, so makeParticleLocal shifts them by this movement
    // in the next frame.
    _positionDelta = position - _latestPosition;
    _latestPosition = position;
    _latestOrientation = getDerivedOrientation();
    _timeElapsedSinceStart += deltaTime;
}

void PUParticleSystem3D::calculateRotationOffset() {
    // A carried technique with a parent turns around the parent's position, not its own.
    _rotationCentre = _isMarkedForEmission && _parentSystem ? _parentSystem->getDerivedPosition() : getDerivedPosition();
    Quaternion inverse = _latestOrientation;
    inverse.inverse();
    // This is the turn since the last frame: going from 30 to 40 degrees about one axis gives 10
    // degrees. It has to be worked out before processFrame overwrites _latestOrientation.
    _rotationOffset = getDerivedOrientation() * inverse;
}

void PUParticleSystem3D::rotationOffset(Vec3& position) const {
    position = _rotationCentre + PUVectorHelper::rotate(_rotationOffset, position - _rotationCentre);
}

// Called in each frame, but the first block runs once until unPrepared resets it. The pools
// outlive unPrepared, so a restart skips buildPools. The rescale at the end is repeated each
// frame, since the node's scale may change at any time.
void PUParticleSystem3D::prepared() {
    if (!_prepared) {
        if (PURender* render = puRender()) {
            render->prepare();
        }
        for (PUBehaviour* behaviour : _behaviourTemplates) {
            behaviour->prepare();
        }
        for (PUEmitter* emitter : _emitters) {
            emitter->prepare();
        }
        for (Particle3DAffector* affector : _affectors) {
            static_cast<PUAffector*>(affector)->prepare();
        }
        if (!_poolsBuilt) {
            buildPools();
        }
        _prepared = true;
        _timeElapsedSinceStart = 0.0f;
        // Starts from the current place, so the first _positionDelta is not a jump from the
        // origin.
        _latestPosition = getDerivedPosition();
        if (_parentSystem) {
            _velocityScale = _parentSystem->getVelocityScale();
        }
    }
    if (!_emitters.empty()) {
        notifyRescaled(getDerivedScale());
    }
}

void PUParticleSystem3D::buildPools() {
    // Each clone of an emitted technique builds its pools at once; a technique that emits
    // itself, directly or through the techniques it emits, would clone without end.
    _buildingPools = true;
    for (PUEmitter* emitter : _emitters) {
        Ref* entity = emitter->getEmitsEntity();
        if (!entity) {
            continue;  // nothing found to emit: this emitter gets no carrier pool
        }
        if (emitter->getEmitsType() == PUParticleKind::Technique) {
            auto* templateTechnique = static_cast<PUParticleSystem3D*>(entity);
            // The flag on the template stops the recursion: copy->prepared() below runs buildPools
            // on the clone, whose emitter may name a template that is already being built further
            // up. If A emits B and B emits A, the clones of B find A flagged and get no carriers
            // for it.
            if (templateTechnique->_buildingPools) {
                log("PUParticleSystem3D %s: technique '%s' would emit itself (directly or through what it "
                    "emits); that emitter gets no carriers",
                    getName().c_str(), templateTechnique->getName().c_str());
                continue;
            }
            templateTechnique->_buildingPools = true;
            // The pool is keyed by the template's name and poolFor looks it up by the emitter's
            // emitted name, so the two must agree. Emitters that emit the same template share one
            // pool and each adds its full quota: two with a quota of 10 give 20 carriers.
            Particle3DPool& pool = _emittedSystemPools[templateTechnique->getName()];
            for (unsigned i = 0; i < _emittedSystemQuota; ++i) {
                PUParticleSystem3D* copy = templateTechnique->clone();
                if (!copy) {
                    break;
                }
                auto* particle = new PUParticle3D();
                particle->kind = PUParticleKind::Technique;
                particle->setAttachedObject(copy);
                particle->copyBehaviours(_behaviourTemplates);
                pool.addFree(particle);
                // Preparing here builds the clone's nested pools now rather than at the carrier's
                // first frame.
                copy->prepared();
            }
            templateTechnique->_buildingPools = false;
        } else if (emitter->getEmitsType() == PUParticleKind::Emitter) {
            auto* templateEmitter = static_cast<PUEmitter*>(entity);
            Particle3DPool& pool = _emittedEmitterPools[templateEmitter->getName()];
            for (unsigned i = 0; i < _emittedEmitterQuota; ++i) {
                PUEmitter* copy = templateEmitter->clone();
                if (!copy) {
                    break;
                }
                auto* particle = new PUParticle3D();
                particle->kind = PUParticleKind::Emitter;
                particle->setAttachedObject(copy);
                particle->copyBehaviours(_behaviourTemplates);
                pool.addFree(particle);
            }
        }
    }
    // The quota takes effect here; emission only activates particles made in advance and allocates
    // none.
    for (unsigned i = 0; i < _particleQuota; ++i) {
        auto* particle = new PUParticle3D();
        particle->copyBehaviours(_behaviourTemplates);
        _particlePool.addFree(particle);
    }
    _poolsBuilt = true;
    _buildingPools = false;
}

void PUParticleSystem3D::unPrepared() {
    if (!_prepared) {
        return;
    }
    if (PURender* render = puRender()) {
        render->unPrepare();
    }
    for (PUBehaviour* behaviour : _behaviourTemplates) {
        behaviour->unPrepare();
    }
    for (PUEmitter* emitter : _emitters) {
        if (emitter->isEnabled()) {
            emitter->unPrepare();
        }
    }
    for (Particle3DAffector* affector : _affectors) {
        if (affector->isEnabled()) {
            static_cast<PUAffector*>(affector)->unPrepare();
        }
    }
    _particlePool.retireAll();
    // Carried objects are unprepared before retireAll, as afterwards activeParticles no longer
    // lists their carriers. The particles go back to the pool and are not deleted.
    for (auto& [name, pool] : _emittedEmitterPools) {
        for (Particle3D* particle : pool.activeParticles()) {
            carriedEmitter(particle)->unPrepare();
        }
        pool.retireAll();
    }
    for (auto& [name, pool] : _emittedSystemPools) {
        for (Particle3D* particle : pool.activeParticles()) {
            carriedTechnique(particle)->unPrepared();
        }
        pool.retireAll();
    }
    _prepared = false;
}

void PUParticleSystem3D::notifyRescaled(const Vec3& scale) {
    if (_render) {
        _render->notifyRescaled(scale);
    }
    for (PUEmitter* emitter : _emitters) {
        emitter->notifyRescaled(scale);
    }
    for (Particle3DAffector* affector : _affectors) {
        static_cast<PUAffector*>(affector)->notifyRescaled(scale);
    }
    for (PUObserver* observer : _observers) {
        observer->notifyRescaled(scale);
    }
    for (auto& [name, pool] : _emittedEmitterPools) {
        for (Particle3D* particle : pool.activeParticles()) {
            carriedEmitter(particle)->notifyRescaled(scale);
        }
    }
    for (auto& [name, pool] : _emittedSystemPools) {
        for (Particle3D* particle : pool.activeParticles()) {
            carriedTechnique(particle)->notifyRescaled(scale);
        }
    }
}

// ---- emission ---------------------------------------------------------------------------

void PUParticleSystem3D::emitAll(float deltaTime) {
    // An emitter's hooks may add emitters (event handlers): walk a snapshot.
    const std::vector<PUEmitter*> emitters = _emitters;
    for (PUEmitter* emitter : emitters) {
        // Emitters marked for emission serve as templates: their copies emit from
        // processParticles, at the carrier's position.
        if (!emitter->isMarkedForEmission()) {
            emitParticles(emitter, emitter->calculateRequestedParticles(deltaTime), deltaTime);
        }
    }
}

void PUParticleSystem3D::forceEmission(PUEmitter* emitter, unsigned count) {
    if (_enabled && emitter) {
        // A time step of 0 gives all the particles the same birth time, so none is moved ahead
        // along its path.
        emitParticles(emitter, count, 0.0f);
    }
}

Particle3DPool* PUParticleSystem3D::poolFor(PUEmitter* emitter) {
    switch (emitter->getEmitsType()) {
    case PUParticleKind::Visual:
        return &_particlePool;
    case PUParticleKind::Emitter:
        // operator[] makes an empty pool for a name that buildPools skipped, so emission then
        // finds no free particle and ends.
        return &_emittedEmitterPools[emitter->getEmitsName()];
    case PUParticleKind::Technique:
        return &_emittedSystemPools[emitter->getEmitsName()];
    default:
        return nullptr;
    }
}

void PUParticleSystem3D::emitParticles(PUEmitter* emitter, unsigned requested, float deltaTime) {
    if (_state == State::Stopped || requested == 0) {
        return;
    }
    Particle3DPool* pool = poolFor(emitter);
    if (!pool) {
        return;
    }
    const Vec3 scale = getDerivedScale();
    const Quaternion orientation = getDerivedOrientation();
    // Births are spread evenly over the frame: 4 particles in 0.02 s get t = 0, 0.005, 0.01 and
    // 0.015, and each is moved ahead by the distance it covers in that time. Without this a fast
    // emitter would drop them in clumps, one per frame. requested is not 0 here, so the division
    // holds.
    const float step = deltaTime / static_cast<float>(requested);
    float t = 0.0f;
    for (unsigned i = 0; i < requested; ++i) {
        auto* particle = static_cast<PUParticle3D*>(pool->activate());
        // An exhausted pool ends the emission, and the rest of this request is dropped.
        if (!particle) {
            break;
        }
        particle->timeFraction = 0.0f;
        particle->eventFlags = PUParticleEventFlag::Emitted;
        particle->frozen = false;
        for (PUBehaviour* behaviour : particle->behaviours) {
            behaviour->initParticleForEmission(particle);
        }
        emitter->initParticleForEmission(particle);
        // The emitter gives directions in the system's own frame. They are turned before the
        // affectors and listeners run, so those work with the derived directions.
        particle->direction = PUVectorHelper::rotate(orientation, particle->direction);
        particle->initialDirection = PUVectorHelper::rotate(orientation, particle->initialDirection);
        for (Particle3DAffector* affector : _affectors) {
            if (affector->isEnabled()) {
                static_cast<PUAffector*>(affector)->initParticleForEmission(particle);
            }
        }
        tellListeners(particle, true);
        // Done last, because affectors and listeners may still change the direction. processMotion
        // does not move a particle while it is flagged Emitted, so this advance is not counted
        // twice.
        particle->position += pu_system::scaleBy(particle->direction, scale) * (_velocityScale * t);
        t += step;
    }
}

// ---- the particle update ----------------------------------------------------------------

void PUParticleSystem3D::preUpdator(float deltaTime) {
    for (PUEmitter* emitter : _emitters) {
        if (emitter->isEnabled() || !emitter->isEmitterDone()) {
            emitter->preUpdateEmitter(deltaTime);
        }
    }
    for (Particle3DAffector* affector : _affectors) {
        if (affector->isEnabled()) {
            static_cast<PUAffector*>(affector)->preUpdateAffector(deltaTime);
        }
    }
    for (PUObserver* observer : _observers) {
        if (observer->isEnabled()) {
            observer->preUpdateObserver(deltaTime);
        }
    }
    for (auto& [name, pool] : _emittedEmitterPools) {
        for (Particle3D* particle : pool.activeParticles()) {
            carriedEmitter(particle)->preUpdateEmitter(deltaTime);
        }
    }
    for (auto& [name, pool] : _emittedSystemPools) {
        for (Particle3D* particle : pool.activeParticles()) {
            carriedTechnique(particle)->preUpdator(deltaTime);
        }
    }
}

void PUParticleSystem3D::postUpdator(float deltaTime) {
    for (PUEmitter* emitter : _emitters) {
        if (emitter->isEnabled()) {
            emitter->postUpdateEmitter(deltaTime);
        }
    }
    for (Particle3DAffector* affector : _affectors) {
        if (affector->isEnabled()) {
            static_cast<PUAffector*>(affector)->postUpdateAffector(deltaTime);
        }
    }
    for (PUObserver* observer : _observers) {
        if (observer->isEnabled()) {
            observer->postUpdateObserver(deltaTime);
        }
    }
    for (auto& [name, pool] : _emittedEmitterPools) {
        for (Particle3D* particle : pool.activeParticles()) {
            carriedEmitter(particle)->postUpdateEmitter(deltaTime);
        }
    }
    for (auto& [name, pool] : _emittedSystemPools) {
        for (Particle3D* particle : pool.activeParticles()) {
            carriedTechnique(particle)->postUpdator(deltaTime);
        }
    }
}

void PUParticleSystem3D::updator(float deltaTime) {
    // Shared by all the pools, so the first-particle signal is given once per walk and not once
    // per pool. firstActive is cleared by the first particle that survives, firstParticle by the
    // first one seen, even if it expires.
    bool firstActive = true;
    bool firstParticle = true;
    processParticles(_particlePool, firstActive, firstParticle, deltaTime);
    for (auto& [name, pool] : _emittedEmitterPools) {
        processParticles(pool, firstActive, firstParticle, deltaTime);
    }
    for (auto& [name, pool] : _emittedSystemPools) {
        processParticles(pool, firstActive, firstParticle, deltaTime);
    }
}

void PUParticleSystem3D::processParticles(Particle3DPool& pool, bool& firstActive, bool& firstParticle,
                                          float deltaTime) {
    const Vec3 scale = getDerivedScale();
    // The pool's cursor is used rather than activeParticles because the current particle may be
    // retired during the walk.
    for (Particle3D* base = pool.first(); base; base = pool.next()) {
        auto* particle = static_cast<PUParticle3D*>(base);
        // A particle expires in the frame that would overrun its time: with 0.01 s left and a step
        // of 0.016 s it goes now. One with exactly the step left is updated once more and ends at
        // 0.
        if (particle->timeToLive < deltaTime) {
            particle->eventFlags |= PUParticleEventFlag::Expired;
            initParticleForExpiration(particle, deltaTime);
            pool.retireCurrent();
        } else {
            particle->process(deltaTime);
            for (PUEmitter* emitter : _emitters) {
                if (emitter->isEnabled() && !emitter->isMarkedForEmission()) {
                    emitter->updateEmitter(particle, deltaTime);
                }
            }
            for (Particle3DAffector* affector : _affectors) {
                if (affector->isEnabled()) {
                    static_cast<PUAffector*>(affector)->process(particle, deltaTime, firstActive);
                }
            }
            if (PURender* render = puRender()) {
                render->updateRender(particle, deltaTime, firstActive);
            }
            if (_enabled) {
                if (particle->kind == PUParticleKind::Technique) {
                    // The carrier's pose is handed over first, as the technique reads it through
                    // getDerivedPosition and emits from there. processFrame is called directly
                    // because update turns marked techniques away.
                    PUParticleSystem3D* technique = carriedTechnique(particle);
                    technique->setPosition3D(particle->position);
                    technique->setRotationQuat(particle->orientation);
                    technique->processFrame(deltaTime);
                } else if (particle->kind == PUParticleKind::Emitter) {
                    PUEmitter* emitter = carriedEmitter(particle);
                    // The emitter follows its carrier, and what it emits goes into this system's
                    // pools through poolFor.
                    emitter->setLocalPosition(particle->position);
                    emitParticles(emitter, emitter->calculateRequestedParticles(deltaTime), deltaTime);
                }
            }
            firstActive = false;
            // Taken before the move, so it holds where the particle was. The affectors ran
            // earlier, so a direction they changed already counts in this frame's motion.
            particle->previousPosition = particle->position;
            processMotion(particle, deltaTime, scale);
        }
        // Observers see an expired particle too, with Expired set; it is retired but still owned
        // by the pool, so the pointer stays valid.
        for (PUObserver* observer : _observers) {
            if (observer->isEnabled()) {
                observer->updateObserver(particle, deltaTime, firstParticle);
            }
        }
        // Drops Emitted, so the particle moves from its next update on, and keeps Expired if it
        // was set.
        particle->eventFlags &= PUParticleEventFlag::Expired;
        particle->timeToLive -= deltaTime;
        firstParticle = false;
    }
}

void PUParticleSystem3D::initParticleForExpiration(PUParticle3D* particle, float deltaTime) {
    // What a carrier holds ends with it: a carried technique retires its live particles at once,
    // so they vanish instead of living out their time. The technique stays attached and is
    // prepared again by processFrame when the carrier is reused.
    if (particle->kind == PUParticleKind::Technique) {
        carriedTechnique(particle)->unPrepared();
    } else if (particle->kind == PUParticleKind::Emitter) {
        carriedEmitter(particle)->unPrepare();
    }
    for (PUBehaviour* behaviour : particle->behaviours) {
        behaviour->initParticleForExpiration(particle, deltaTime);
    }
    tellListeners(particle, false);
}

// Lets the particle follow the system by adding the system's last movement. The result tells
// processMotion whether the shift was applied.
bool PUParticleSystem3D::makeParticleLocal(PUParticle3D* particle) {
    if (!particle || !_keepLocal) {
        return false;
    }
    particle->position += _positionDelta;
    return true;
}

void PUParticleSystem3D::processMotion(PUParticle3D* particle, float deltaTime, const Vec3& scale) {
    if (particle->frozen) {
        return;
    }
    const bool emitted = (particle->eventFlags & PUParticleEventFlag::Emitted) != 0;
    if (!emitted) {
        // The chain stops at the first owner that keeps its particles local, so a particle is
        // shifted once even when emitter, technique and parent all do. New particles are left out,
        // as they were only just placed.
        const bool local = (particle->sourceEmitter && particle->sourceEmitter->makeParticleLocal(particle)) ||
                           makeParticleLocal(particle) ||
                           (_parentSystem && _parentSystem->makeParticleLocal(particle));
        (void)local;
    }
    // makeParticleLocal carries over only movement. When the parent keeps its particles local and
    // this system does not, the parent's turn is applied here, unless the renderer is set to
    // auto-rotate.
    if (_parentSystem && _parentSystem->isKeepLocal() && !_keepLocal && _render && !puRender()->isAutoRotate()) {
        _parentSystem->rotationOffset(particle->position);
    }
    if (!emitted) {
        // The limit applies only after setMaxVelocity was called. A direction of length 10 with a
        // limit of 4 is multiplied by 0.4; a zero vector has no length to divide by and is left
        // alone.
        if (_maxVelocitySet && particle->calculateVelocity() > _maxVelocity) {
            const float length = particle->direction.length();
            if (length > 0.0f) {
                particle->direction *= _maxVelocity / length;
            }
        }
        // The direction's length acts as the speed. With direction (0, 2, 0), scale (1, 3, 1), a
        // velocity scale of 0.5 and a step of 0.1 s, the particle rises by 2 * 3 * 0.5 * 0.1 =
        // 0.3.
        particle->position += pu_system::scaleBy(particle->direction, scale) * (_velocityScale * deltaTime);
    }
}

}  // namespace engine
