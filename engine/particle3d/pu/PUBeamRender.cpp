/*
 * Draws beams by giving each visual particle one chain of a shared billboard chain object.
 * prepare() builds the chains and a stock of visual data, one per chain; as a listener, the
 * renderer lends an entry to a particle on emission and takes it back on expiry through
 * rendererData. updateRender moves the intermediate points of a beam, and render() runs a spline
 * through them, writes the samples into the chain and submits the whole set once. unPrepare() must
 * cut the particles' links before it releases the visual data.
 */
#include "particle3d/pu/PUBeamRender.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "particle3d/pu/PUParticle3D.h"
#include "particle3d/pu/PUParticle3DBeamVisualData.h"
#include "particle3d/pu/PUParticleSystem3D.h"
#include "particle3d/pu/PUSpline.h"

namespace engine {

PUBeamRender* PUBeamRender::create(const std::string& texFile) {
    auto* render = new (std::nothrow) PUBeamRender(texFile);
    if (render) {
        render->autorelease();
    }
    return render;
}

PUBeamRender::PUBeamRender(const std::string& texFile) : _texFile(texFile) { _autoRotate = true; }

PUBeamRender::~PUBeamRender() { unPrepare(); }

void PUBeamRender::setNumberOfSegments(std::size_t count) {
    // The count bounds the loops that index half and destinationHalf in the visual data, so it
    // must not pass kMaxSegments.
    _numberOfSegments = std::min(count, PUParticle3DBeamVisualData::kMaxSegments);
}

void PUBeamRender::setUseVertexColours(bool use) {
    _useVertexColours = use;
    if (_billboardChain) {
        _billboardChain->setUseVertexColours(use);
        // The chain uses either vertex colours or texture coordinates. Before prepare() there is
        // no chain, and the flag is just stored.
        _billboardChain->setUseTextureCoords(!use);
    }
}

void PUBeamRender::prepare() {
    auto* system = static_cast<PUParticleSystem3D*>(_particleSystem);
    // An existing chain marks the renderer as prepared, so a second call neither adds the listener
    // again nor builds another stock.
    if (!system || _billboardChain) {
        return;
    }
    system->addListener(this);
    _listenedSystem = system;
    // As many as the pool holds once it is made (a restart keeps it, whatever the quota says now).
    const unsigned made = system->getParticlePool().size();
    _quota = made != 0 ? made : system->getParticleQuota();
    char address[32];
    std::snprintf(address, sizeof(address), "%p", static_cast<void*>(this));
    _beamName = std::string("Beam") + address;
    _billboardChain = std::make_unique<PUBillboardChain>(_beamName, _texFile, 20, 1, true, true, true);
    _billboardChain->setDynamic(true);
    // This call and the next one empty every chain again, so elements can be added only after
    // both.
    _billboardChain->setNumberOfChains(_quota);
    _billboardChain->setMaxChainElements(_maxChainElements);
    _billboardChain->setTextureCoordDirection(_texCoordDirection);
    setUseVertexColours(_useVertexColours);
    _billboardChain->setOtherTextureCoordRange(0.0f, 1.0f);
    _billboardChain->setDepthTest(_depthTest);
    _billboardChain->setDepthWrite(_depthWrite);
    const float width = _rendererScale.x * system->getDefaultParticleWidth();
    const std::size_t chains = _billboardChain->getNumberOfChains();  // may be fewer than the quota
    for (std::size_t i = 0; i < chains; ++i) {
        // Filling each chain to capacity lets render() overwrite elements in place. With 10
        // elements the first goes into slot 9 and the last into slot 0, so element i then sits in
        // slot i.
        for (std::size_t j = 0; j < _maxChainElements; ++j) {
            _billboardChain->addChainElement(
                i, PUBillboardChain::Element(Vec3(), width, 0.0f, Vec4(1.0f, 1.0f, 1.0f, 1.0f), Quaternion()));
        }
        // _allVisualData holds the reference that unPrepare() releases; _freeVisualData lists the
        // entries not lent out at the moment.
        auto* visualData = new PUParticle3DBeamVisualData(i, _billboardChain.get());
        _allVisualData.push_back(visualData);
        _freeVisualData.push_back(visualData);
    }
}

void PUBeamRender::unPrepare() {
    if (!_billboardChain) {
        return;
    }
    if (_listenedSystem) {
        _listenedSystem->removeListener(this);
        // Both active and free particles are cleared, since a rendererData pointer left behind
        // would dangle once the visual data is released below.
        for (auto* list : {&_listenedSystem->getParticlePool().activeParticles(), &_listenedSystem->getParticlePool().freeParticles()}) {
            for (Particle3D* particle : *list) {
                static_cast<PUParticle3D*>(particle)->rendererData = nullptr;
            }
        }
        _listenedSystem = nullptr;
    }
    _billboardChain.reset();
    for (PUParticle3DBeamVisualData* visualData : _allVisualData) {
        visualData->release();
    }
    _allVisualData.clear();
    _freeVisualData.clear();
}

void PUBeamRender::particleEmitted(PUParticleSystem3D* system, PUParticle3D* particle) {
    // A particle that finds the stock empty simply gets no beam; updateRender and render skip it
    // because its rendererData is null.
    if (particle->rendererData || _freeVisualData.empty() || particle->kind != PUParticleKind::Visual) {
        return;
    }
    PUParticle3DBeamVisualData* visualData = _freeVisualData.back();
    _freeVisualData.pop_back();
    particle->rendererData = visualData;
    visualData->setVisible(true, _rendererScale.x * system->getDefaultParticleWidth());
}

void PUBeamRender::particleExpired(PUParticleSystem3D* /*system*/, PUParticle3D* particle) {
    auto* visualData = static_cast<PUParticle3DBeamVisualData*>(particle->rendererData);
    if (!visualData) {
        return;
    }
    // The entry is hidden before it goes back to the stock, and the link is cleared so that a
    // second expiry call does not return it twice.
    visualData->setVisible(false, 0.0f);
    _freeVisualData.push_back(visualData);
    particle->rendererData = nullptr;
}

void PUBeamRender::updateRender(PUParticle3D* particle, float deltaTime, bool /*firstParticle*/) {
    auto* visualData = static_cast<PUParticle3DBeamVisualData*>(particle->rendererData);
    auto* system = static_cast<PUParticleSystem3D*>(_particleSystem);
    if (!visualData || !system) {
        return;
    }
    // Despite its name this counts down to the next choice of targets. Adding the interval keeps
    // the rhythm: 0.02 left minus a 0.05 frame is -0.03, and adding 0.1 leaves 0.07.
    visualData->timeSinceLastUpdate -= deltaTime;
    if (visualData->timeSinceLastUpdate < 0.0f) {
        // Beam points are kept relative to the technique's position, which is the beam's start at
        // the zero vector.
        const Vec3 end = particle->position - system->getDerivedPosition();
        for (std::size_t i = 0; i < _numberOfSegments; ++i) {
            const float rx = 2.0f * static_cast<float>(std::rand()) * (1.0f / 2147483648.0f) - 1.0f;
            const float ry = 2.0f * static_cast<float>(std::rand()) * (1.0f / 2147483648.0f) - 1.0f;
            const float rz = 2.0f * static_cast<float>(std::rand()) * (1.0f / 2147483648.0f) - 1.0f;
            Vec3 perpendicular;
            // The cross product with a random vector is perpendicular to the beam, so before the
            // per-axis scaling the displacement is purely sideways.
            Vec3::cross(end, Vec3(rx, ry, rz), &perpendicular);
            perpendicular.normalize();
            // Spaces the points evenly between the two ends: two segments sit at 1/3 and 2/3 of
            // the beam.
            const float t = static_cast<float>(i + 1) / static_cast<float>(_numberOfSegments + 1);
            visualData->destinationHalf[i] =
                end * t + Vec3(_rendererScale.x * _deviation * perpendicular.x, _rendererScale.y * _deviation * perpendicular.y,
                               _rendererScale.z * _deviation * perpendicular.z);
        }
        visualData->timeSinceLastUpdate += _updateInterval;
        if (visualData->timeSinceLastUpdate < 0.0f) {
            visualData->timeSinceLastUpdate = 0.0f;  // an interval of 0 or less: new targets every frame
        }
    }
    for (std::size_t i = 0; i < _numberOfSegments; ++i) {
        if (_jump) {
            visualData->half[i] = visualData->destinationHalf[i];
        } else {
            // Covers a share of the remaining gap equal to the frame time, so a 0.1 second frame
            // closes a tenth of it and the point eases towards its target.
            visualData->half[i] += (visualData->destinationHalf[i] - visualData->half[i]) * deltaTime;
        }
    }
}

void PUBeamRender::render(Renderer* renderer, const Mat4& transform, ParticleSystem3D* system) {
    auto* technique = static_cast<PUParticleSystem3D*>(system);
    if (!_isVisible || !_billboardChain || technique->getParticlePool().activeCount() == 0) {
        return;
    }
    const Vec3 base = technique->getDerivedPosition();
    for (Particle3D* item : technique->getParticlePool().activeParticles()) {
        auto* particle = static_cast<PUParticle3D*>(item);
        auto* visualData = static_cast<PUParticle3DBeamVisualData*>(particle->rendererData);
        if (!visualData) {
            continue;
        }
        PUSpline spline;
        // The spline starts at the technique and ends at the particle, with the displaced points
        // between them in order.
        spline.addPoint(Vec3());
        for (std::size_t i = 0; i < _numberOfSegments; ++i) {
            spline.addPoint(visualData->half[i]);
        }
        spline.addPoint(particle->position - base);
        for (std::size_t i = 0; i < _maxChainElements; ++i) {
            // Starts from a copy of the stored element, so fields not set below, such as texCoord,
            // survive the update.
            PUBillboardChain::Element element = _billboardChain->getChainElement(visualData->chainIndex, i);
            if (particle->hasOwnDimensions) {
                element.width = _rendererScale.x * particle->width;
            }
            element.position = spline.interpolate(static_cast<float>(i) / static_cast<float>(_maxChainElements));
            element.colour = particle->color;
            _billboardChain->updateChainElement(visualData->chainIndex, i, element);
        }
    }
    // One call draws the beams of all particles, so it comes after every chain has been rewritten.
    _billboardChain->render(renderer, transform, system);
}

PURender* PUBeamRender::clone() {
    PUBeamRender* copy = create(_texFile);
    if (!copy) {
        return nullptr;
    }
    // Copies settings but no chain, visual data or listener link; the copy builds its own when it
    // is prepared.
    PURender::copyAttributesTo(copy);
    copy->setUseVertexColours(_useVertexColours);
    copy->_maxChainElements = _maxChainElements;
    copy->_updateInterval = _updateInterval;
    copy->_deviation = _deviation;
    copy->_numberOfSegments = _numberOfSegments;
    copy->_jump = _jump;
    copy->_texCoordDirection = _texCoordDirection;
    return copy;
}

}  // namespace engine
