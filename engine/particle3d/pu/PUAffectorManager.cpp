/*
 * Maps affector type names to functions that make the affectors and to translators for their
 * script properties. One shared instance is built on first use: its constructor fills the factory,
 * then hands itself over so that the translators can be registered. Making an affector and finding
 * its translator are separate lookups by the same name, so a new type that has its own script
 * properties needs an entry in both tables. Registering a name again replaces the earlier entry.
 */
#include "particle3d/pu/PUAffectorManager.h"

#include "particle3d/pu/PUAffector.h"
#include "particle3d/pu/PUAlignAffector.h"
#include "particle3d/pu/PUBoxCollider.h"
#include "particle3d/pu/PUCollisionAvoidanceAffector.h"
#include "particle3d/pu/PUColorAffector.h"
#include "particle3d/pu/PUFlockCenteringAffector.h"
#include "particle3d/pu/PUForceFieldAffector.h"
#include "particle3d/pu/PUGeometryRotator.h"
#include "particle3d/pu/PUGravityAffector.h"
#include "particle3d/pu/PUJetAffector.h"
#include "particle3d/pu/PULineAffector.h"
#include "particle3d/pu/PULinearForceAffector.h"
#include "particle3d/pu/PUParticle3DInterParticleCollider.h"
#include "particle3d/pu/PUParticleFollower.h"
#include "particle3d/pu/PUPathFollower.h"
#include "particle3d/pu/PUPlaneCollider.h"
#include "particle3d/pu/PURandomiser.h"
#include "particle3d/pu/PUScaleAffector.h"
#include "particle3d/pu/PUScaleVelocityAffector.h"
#include "particle3d/pu/PUSineForceAffector.h"
#include "particle3d/pu/PUSphereCollider.h"
#include "particle3d/pu/PUTextureAnimator.h"
#include "particle3d/pu/PUTextureRotator.h"
#include "particle3d/pu/PUVelocityMatchingAffector.h"
#include "particle3d/pu/PUVortexAffector.h"
#include "particle3d/pu/script/PUAffectorTypeTranslators.h"

namespace engine {

PUAffectorManager* PUAffectorManager::getInstance() {
    // A function-local static is initialised once, on the first call, even when several threads
    // arrive together.
    static PUAffectorManager manager;
    return &manager;
}

PUAffectorManager::PUAffectorManager() {
    // Each entry stores a function, so no affector is made until createAffector asks for that
    // name.
    _factory.add("ForceField", [] { return PUForceFieldAffector::create(); });
    _factory.add("PlaneCollider", [] { return PUPlaneCollider::create(); });
    _factory.add("BoxCollider", [] { return PUBoxCollider::create(); });
    _factory.add("SphereCollider", [] { return PUSphereCollider::create(); });
    _factory.add("InterParticleCollider", [] { return PUParticle3DInterParticleCollider::create(); });
    _factory.add("FlockCentering", [] { return PUFlockCenteringAffector::create(); });
    _factory.add("CollisionAvoidance", [] { return PUCollisionAvoidanceAffector::create(); });
    _factory.add("VelocityMatching", [] { return PUVelocityMatchingAffector::create(); });
    _factory.add("LinearForce", [] { return PULinearForceAffector::create(); });
    _factory.add("SineForce", [] { return PUSineForceAffector::create(); });
    _factory.add("Gravity", [] { return PUGravityAffector::create(); });
    _factory.add("Jet", [] { return PUJetAffector::create(); });
    _factory.add("Vortex", [] { return PUVortexAffector::create(); });
    _factory.add("Align", [] { return PUAlignAffector::create(); });
    _factory.add("Line", [] { return PULineAffector::create(); });
    _factory.add("ParticleFollower", [] { return PUParticleFollower::create(); });
    _factory.add("PathFollower", [] { return PUPathFollower::create(); });
    _factory.add("Randomiser", [] { return PURandomiser::create(); });
    _factory.add("Colour", [] { return PUColorAffector::create(); });
    _factory.add("GeometryRotator", [] { return PUGeometryRotator::create(); });
    _factory.add("Scale", [] { return PUScaleAffector::create(); });
    _factory.add("ScaleVelocity", [] { return PUScaleVelocityAffector::create(); });
    _factory.add("TextureAnimator", [] { return PUTextureAnimator::create(); });
    _factory.add("TextureRotator", [] { return PUTextureRotator::create(); });
    // Passes *this because calling getInstance() from here would re-enter the initialisation of
    // the static still being constructed, which is undefined behaviour.
    addBuiltInAffectorTranslators(*this);
}

PUAffector* PUAffectorManager::createAffector(const std::string& typeName) const {
    PUAffector* created = _factory.create(typeName);
    // The recorded type is the registered name, not the class name: "Colour" for a
    // PUColorAffector. An unknown name stays null and is returned as such.
    if (created) {
        created->setAffectorType(typeName);
    }
    return created;
}

void PUAffectorManager::registerAffector(const std::string& typeName, PUTypeFactory<PUAffector>::Creator creator) {
    _factory.add(typeName, std::move(creator));
}

PUScriptTranslator* PUAffectorManager::getTranslator(const std::string& typeName) const {
    // find() leaves the map unchanged, where operator[] would insert an empty entry for an unknown
    // name. The map keeps ownership of the translator it returns.
    auto found = _translators.find(typeName);
    return found == _translators.end() ? nullptr : found->second.get();
}

void PUAffectorManager::registerTranslator(const std::string& typeName, std::unique_ptr<PUScriptTranslator> translator) {
    // Assigning over an existing entry destroys the old translator, so a pointer obtained earlier
    // from getTranslator for this name must not be used afterwards.
    _translators[typeName] = std::move(translator);
}

}  // namespace engine
