/*
 * Keeps a set of loaded models and, in each draw, lends them in order to the live particles. The
 * first visible render call loads the set through loadModels; later calls only pose, tint and
 * visit the models. A model is not tied to one particle, and the pairing may change between frames
 * as particles die, so everything that depends on the particle has to be set again in each draw.
 */
#include "particle3d/pu/PUParticle3DModelRender.h"

#include <algorithm>
#include <new>

#include "3d/Sprite3D.h"
#include "math/AABB.h"
#include "math/Mat4.h"
#include "particle3d/pu/PUParticle3D.h"
#include "particle3d/pu/PUParticleSystem3D.h"

namespace engine {

PUParticle3DModelRender* PUParticle3DModelRender::create(const std::string& modelFile, const std::string& texFile) {
    auto* render = new (std::nothrow) PUParticle3DModelRender(modelFile, texFile);
    if (render) {
        render->autorelease();
    }
    return render;
}

PUParticle3DModelRender::PUParticle3DModelRender(const std::string& modelFile, const std::string& texFile)
    : _modelFile(modelFile), _texFile(texFile) {
    _autoRotate = true;
}

PUParticle3DModelRender::~PUParticle3DModelRender() {
    for (Sprite3D* sprite : _sprites) {
        sprite->release();
    }
}

// The copy starts without models and loads its own at its first draw.
PURender* PUParticle3DModelRender::clone() {
    PUParticle3DModelRender* copy = create(_modelFile, _texFile);
    if (copy) {
        Particle3DRender::copyAttributesTo(copy);
        copy->setRenderType(getRenderType());
    }
    return copy;
}

bool PUParticle3DModelRender::loadModels(ParticleSystem3D* system) {
    // Set before anything can fail, so a model file that does not load is tried in one draw only
    // and not once per frame.
    _loaded = true;
    // One model for every particle the pool was made with (a quota changed since changes nothing).
    const unsigned count = system->getParticlePool().size();
    for (unsigned i = 0; i < count; ++i) {
        Sprite3D* sprite = Sprite3D::create(_modelFile);
        if (!sprite) {
            continue;
        }
        if (!_texFile.empty()) {
            sprite->setTexture(_texFile);
        }
        sprite->setBlendFunc(system->getBlendFunc());
        sprite->setCullFaceEnabled(false);
        sprite->retain();
        _sprites.push_back(sprite);
    }
    if (_sprites.empty()) {
        _isVisible = false;
        return false;
    }
    // The first model stands for all of them, since they come from the same file.
    const AABB& box = _sprites.front()->getAABB();
    _spriteSize = box.max - box.min;
    return true;
}

void PUParticle3DModelRender::render(Renderer* renderer, const Mat4& transform, ParticleSystem3D* system) {
    if (!_isVisible || (!_loaded && !loadModels(system)) || _sprites.empty()) {
        return;
    }
    Quaternion rotation;
    transform.decompose(nullptr, &rotation, nullptr);
    const auto safe = [](float size) { return size != 0.0f ? size : 1.0f; };  // a flat model scales by its own size
    std::size_t index = 0;
    for (Particle3D* particle : system->getParticlePool().activeParticles()) {
        if (index == _sprites.size()) {
            break;  // more live particles than models that loaded
        }
        Sprite3D* sprite = _sprites[index++];
        Mat4 model;
        // Only the rotation of the node's transform is used; the particle's position is written
        // into the matrix below as it stands.
        Mat4::createRotation(rotation * particle->orientation, &model);
        Mat4 scale;
        Mat4::createScale(particle->width / safe(_spriteSize.x), particle->height / safe(_spriteSize.y),
                          particle->depth / safe(_spriteSize.z), &scale);
        // Scaling is applied first, along the model's own axes, then the turn. A model 2 units
        // wide for a particle of width 5 gets an x scale of 2.5.
        model = model * scale;
        model.m[12] = particle->position.x;
        model.m[13] = particle->position.y;
        model.m[14] = particle->position.z;
        if (sprite->getCameraMask() != system->getCameraMask()) {
            sprite->setCameraMask(system->getCameraMask(), true);
        }
        const Vec4& c = particle->color;
        // Colours outside 0..1 (an extrapolated colour key) are clamped, never wrapped.
        const auto byte = [](float channel) {
            return static_cast<std::uint8_t>(std::clamp(channel * 255.0f, 0.0f, 255.0f));
        };
        sprite->setColor(Color3B(byte(c.x), byte(c.y), byte(c.z)));
        sprite->setOpacity(byte(c.w));
        sprite->visit(renderer, model, 3);
    }
}

}  // namespace engine
