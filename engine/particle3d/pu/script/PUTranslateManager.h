#pragma once

#include "particle3d/pu/script/PUAffectorTranslator.h"
#include "particle3d/pu/script/PUBehaviourTranslator.h"
#include "particle3d/pu/script/PUEmitterTranslator.h"
#include "particle3d/pu/script/PUEventHandlerTranslator.h"
#include "particle3d/pu/script/PUMaterialTranslator.h"
#include "particle3d/pu/script/PUObserverTranslator.h"
#include "particle3d/pu/script/PURendererTranslator.h"
#include "particle3d/pu/script/PUSystemTranslator.h"
#include "particle3d/pu/script/PUTechniqueTranslator.h"

namespace engine {

class PUParticleSystem3D;
class PUMaterialCache;

/// Holds one translator per object class keyword and hands compiled scripts to them.
class PUTranslateManager {
public:
    virtual ~PUTranslateManager() = default;

    /// The process-wide manager.
    static PUTranslateManager* getInstance();

    /// The translator for an object node given its class and its parent's class, or null.
    virtual PUScriptTranslator* getTranslator(PUAbstractNode* node);
    /// Builds the techniques of every top-level node of `nodes` under `system`.
    void translateParticleSystem(PUParticleSystem3D* system, const PUAbstractNodeList* nodes);
    /// Reads every top-level object of a material script into `cache`.
    void translateMaterialSystem(PUMaterialCache* cache, const PUAbstractNodeList* nodes);

private:
    PUParticleSystem3DTranslator _systemTranslator;
    PUTechniqueTranslator _techniqueTranslator;
    PURendererTranslator _rendererTranslator;
    PUEmitterTranslator _emitterTranslator;
    PUAffectorTranslator _affectorTranslator;
    PUMaterialTranslator _materialTranslator;
    PUEventHandlerTranslator _eventHandlerTranslator;
    PUObserverTranslator _observerTranslator;
    PUBehaviourTranslator _behaviourTranslator;
};

}  // namespace engine
