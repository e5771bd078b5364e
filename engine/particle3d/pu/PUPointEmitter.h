#pragma once

#include "particle3d/pu/PUEmitter.h"

namespace engine {

/// Emits every particle at the emitter's position, in the base direction rule.
class PUPointEmitter : public PUEmitter {
public:
    /// A new point emitter, autoreleased; null on failure.
    static PUPointEmitter* create();
    PUEmitter* clone() override;
};

}  // namespace engine
