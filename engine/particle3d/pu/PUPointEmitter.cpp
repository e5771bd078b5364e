/*
 * Creates and clones a point emitter; it adds no settings, so the inherited copyAttributesTo does
 * the whole copy.
 */
#include "particle3d/pu/PUPointEmitter.h"

#include <new>

namespace engine {

PUPointEmitter* PUPointEmitter::create() {
    auto* emitter = new (std::nothrow) PUPointEmitter();
    if (emitter) {
        emitter->autorelease();
    }
    return emitter;
}

PUEmitter* PUPointEmitter::clone() {
    PUPointEmitter* copy = create();
    copyAttributesTo(copy);
    return copy;
}

}  // namespace engine
