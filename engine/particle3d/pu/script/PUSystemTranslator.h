#pragma once

#include "particle3d/pu/script/PUScriptTranslator.h"

namespace engine {

class PUParticleSystem3D;

/// Fills the system being loaded from a named top-level object: its name, scale, velocity scale
/// and keep-local switch, and its techniques.
class PUParticleSystem3DTranslator : public PUScriptTranslator {
public:
    void translate(PUScriptCompiler* compiler, PUAbstractNode* node) override;
    bool isSystemTranslator() const override { return true; }

    /// Sets the system the next translation fills.
    void setSystem(PUParticleSystem3D* system) { _system = system; }

private:
    PUParticleSystem3D* _system = nullptr;
};

}  // namespace engine
