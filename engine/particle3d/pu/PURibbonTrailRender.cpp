/*
 * Draws ribbon trails behind a technique's particles by pairing particles with proxy nodes and the
 * chains of one shared trail. prepare() builds the trail, the nodes and a stock of visual data;
 * render() lends an entry to each active particle while the stock lasts, moves its node to the
 * particle and then draws the whole trail once. An entry stays with its particle object through
 * rendererData, even after the particle expires, until unPrepare() clears those pointers and
 * releases the entries. Between draws, updateRender() advances the trail.
 */
#include "particle3d/pu/PURibbonTrailRender.h"

#include <cstdio>
#include <cstdlib>
#include <new>

#include "particle3d/pu/PUParticle3D.h"
#include "particle3d/pu/PUParticleSystem3D.h"
#include "particle3d/pu/PURibbonTrail.h"
#include "particle3d/pu/PURibbonTrailVisualData.h"
#include "scene/Node.h"

namespace engine {

PURibbonTrailRender* PURibbonTrailRender::create(const std::string& texFile) {
    auto* render = new (std::nothrow) PURibbonTrailRender(texFile);
    if (render) {
        render->autorelease();
    }
    return render;
}

// Builds the trail name from this object's address, so two renderers alive at the same time get
// different names.
PURibbonTrailRender::PURibbonTrailRender(const std::string& texFile) : _texFile(texFile) {
    _autoRotate = false;
    char address[32];
    std::snprintf(address, sizeof(address), "%p", static_cast<void*>(this));
    _ribbonTrailName = std::string("RibbonTrail") + address;
}

PURibbonTrailRender::~PURibbonTrailRender() { unPrepare(); }

// The flag makes prepare() use this length in place of the technique's default particle height. A
// trail that already exists is not changed here.
void PURibbonTrailRender::setTrailLength(float length) {
    _trailLength = length;
    _setLength = true;
}

void PURibbonTrailRender::setTrailWidth(float width) {
    _trailWidth = width;
    _setWidth = true;
}

// Returns at once while a trail exists, so changed settings such as colours or chain length reach
// the trail only after unPrepare() and a new prepare().
void PURibbonTrailRender::prepare() {
    auto* system = static_cast<PUParticleSystem3D*>(_particleSystem);
    if (!system || _trail) {
        return;
    }
    system->addListener(this);
    _listenedSystem = system;
    // As many as the pool holds once it is made (a restart keeps it, whatever the quota says now).
    const unsigned made = system->getParticlePool().size();
    _quota = made != 0 ? made : system->getParticleQuota();
    // The proxy nodes hang below the system's parent, beside the system itself, so without a
    // parent no trail is built.
    if (!_childNode && system->getParent()) {
        _childNode = Node::create();
        system->getParent()->addChild(_childNode);
    }
    if (!_childNode) {
        return;
    }
    _trail = std::make_unique<PURibbonTrail>(_ribbonTrailName, _texFile, 20, 1, true, true);
    _trail->setNumberOfChains(_quota);
    _trail->setMaxChainElements(_maxChainElements);
    // With a vertical scale of 2 and a set length of 400, the trail length becomes 800.
    _trail->setTrailLength(_rendererScale.y * (_setLength ? _trailLength : system->getDefaultParticleHeight()));
    _trail->setUseVertexColours(_useVertexColours);
    const std::size_t chains = _trail->getNumberOfChains();  // may be fewer than the quota
    for (std::size_t i = 0; i < chains; ++i) {
        Node* node = Node::create();
        _childNode->addChild(node);
        auto* visualData = new PURibbonTrailVisualData(node, _trail.get(), i);
        // Both lists hold the same pointers: unPrepare() releases through _allVisualData, while
        // _freeVisualData only tells which entries no particle has taken yet.
        _allVisualData.push_back(visualData);
        _freeVisualData.push_back(visualData);
        if (_randomInitialColour) {
            const float r = static_cast<float>(std::rand()) * (1.0f / 2147483648.0f);
            const float g = static_cast<float>(std::rand()) * (1.0f / 2147483648.0f);
            const float b = static_cast<float>(std::rand()) * (1.0f / 2147483648.0f);
            _trail->setInitialColour(i, Vec4(r, g, b, 1.0f));
        } else {
            _trail->setInitialColour(i, _initialColour);
        }
        _trail->setColourChange(i, _colourChange);
        _trail->setInitialWidth(i, _rendererScale.x * (_setWidth ? _trailWidth : system->getDefaultParticleWidth()));
    }
    _trail->setParentNode(_childNode);
    _trail->setDepthTest(_depthTest);
    _trail->setDepthWrite(_depthWrite);
}

// Undoes prepare() and leaves the renderer ready for another one. Without a trail it returns
// early, so the destructor may run it again after an explicit call.
void PURibbonTrailRender::unPrepare() {
    if (!_trail || !_childNode) {
        return;
    }
    if (_listenedSystem) {
        _listenedSystem->removeListener(this);
        // No particle may keep pointing at visual data that is about to go: render() hands it
        // to the carriers of emitted emitters and techniques as well as to visual particles.
        auto forget = [](const Particle3DPool& pool) {
            for (const auto* particles : {&pool.activeParticles(), &pool.freeParticles()}) {
                for (Particle3D* particle : *particles) {
                    static_cast<PUParticle3D*>(particle)->rendererData = nullptr;
                }
            }
        };
        forget(_listenedSystem->getParticlePool());
        for (auto* pools : {&_listenedSystem->getEmittedEmitterParticlePool(),
                            &_listenedSystem->getEmittedSystemParticlePool()}) {
            for (const auto& [name, pool] : *pools) {
                forget(pool);
            }
        }
        _listenedSystem = nullptr;
    }
    // The trail goes first because it follows the nodes removed below. The visual data still hold
    // its address at that point, but are only released, not used.
    _trail->setParentNode(nullptr);
    _trail.reset();
    for (PURibbonTrailVisualData* visualData : _allVisualData) {
        visualData->release();
    }
    _allVisualData.clear();
    _freeVisualData.clear();
    _childNode->removeAllChildren();
    _childNode->removeFromParentAndCleanup(true);
    _childNode = nullptr;
}

// Called per particle, yet the trail holds all chains, so only the first particle of a pass
// advances it. With 100 particles, updating on each call would move the trail on by 100 times
// deltaTime.
void PURibbonTrailRender::updateRender(PUParticle3D* /*particle*/, float deltaTime, bool firstParticle) {
    if (_trail && firstParticle) {
        _trail->update(deltaTime);
    }
}

// Gives the particle a free entry if it has none, then brings its node and chain up to date.
// Entries are not returned on expiry, so a reused particle object finds its old one again.
// Particles of all pools draw on the same stock: with 50 chains, a 51st particle object gets no
// trail.
void PURibbonTrailRender::attach(PUParticle3D* particle) {
    if (!particle->rendererData && !_freeVisualData.empty()) {
        particle->rendererData = _freeVisualData.back();
        _freeVisualData.pop_back();
    }
    auto* visualData = static_cast<PURibbonTrailVisualData*>(particle->rendererData);
    if (!visualData) {
        return;
    }
    // The node is moved before setVisible() lets it join the trail; otherwise a reused node would
    // join at the place where its last particle expired.
    visualData->getNode()->setPosition3D(particle->position);
    // Only visual particles with their own dimensions override the chain width; for others the
    // width set earlier stays.
    if (particle->kind == PUParticleKind::Visual && particle->hasOwnDimensions) {
        _trail->setInitialWidth(visualData->getIndex(), particle->width);
    }
    visualData->setVisible(true);
}

void PURibbonTrailRender::render(Renderer* renderer, const Mat4& transform, ParticleSystem3D* system) {
    if (!_isVisible || !_trail) {
        return;
    }
    auto* technique = static_cast<PUParticleSystem3D*>(system);
    bool attached = false;
    if (technique->getParticlePool().activeCount() > 0) {
        for (Particle3D* particle : technique->getParticlePool().activeParticles()) {
            attach(static_cast<PUParticle3D*>(particle));
        }
        attached = true;
    }
    // Emitted emitters and techniques are particles too and trail ribbons in the same way, so
    // their pools are attached before the single draw.
    for (auto* pools : {&technique->getEmittedEmitterParticlePool(), &technique->getEmittedSystemParticlePool()}) {
        for (auto& [name, pool] : *pools) {
            for (Particle3D* particle : pool.activeParticles()) {
                attach(static_cast<PUParticle3D*>(particle));
            }
            attached = true;
        }
    }
    if (attached) {
        _trail->render(renderer, transform, system);
    }
}

void PURibbonTrailRender::notifyRescaled(const Vec3& scale) {
    PURender::notifyRescaled(scale);
    if (_trail) {
        _trail->setTrailLength(scale.y * _trailLength);
        for (std::size_t i = 0; i < _trail->getNumberOfChains(); ++i) {
            _trail->setInitialWidth(i, scale.x * _trailWidth);
        }
    }
}

// Copies settings only. The copy has no trail, nodes or visual data until its own prepare() runs.
PURender* PURibbonTrailRender::clone() {
    PURibbonTrailRender* copy = create(_texFile);
    if (!copy) {
        return nullptr;
    }
    PURender::copyAttributesTo(copy);
    copy->_useVertexColours = _useVertexColours;
    copy->_maxChainElements = _maxChainElements;
    copy->setTrailLength(_trailLength);
    copy->setTrailWidth(_trailWidth);
    copy->_randomInitialColour = _randomInitialColour;
    copy->_initialColour = _initialColour;
    copy->_colourChange = _colourChange;
    return copy;
}

void PURibbonTrailRender::particleEmitted(PUParticleSystem3D* /*system*/, PUParticle3D* /*particle*/) {}

// Takes the node out of the trail but leaves rendererData set, so attach() can show the same entry
// again when this particle object is reused.
void PURibbonTrailRender::particleExpired(PUParticleSystem3D* /*system*/, PUParticle3D* particle) {
    if (auto* visualData = static_cast<PURibbonTrailVisualData*>(particle->rendererData)) {
        visualData->setVisible(false);
    }
}

}  // namespace engine
