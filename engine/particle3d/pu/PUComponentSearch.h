#pragma once

#include "particle3d/pu/PUParticleSystem3D.h"

namespace engine {

/// Finds a named component for an event handler: in the technique itself first, then in the
/// techniques of its parent system in child order. `find(technique)` returns the component or
/// null; `where` (optional) receives the technique it was found in.
template <typename Find>
auto searchParticleSystem(PUParticleSystem3D* technique, Find find, PUParticleSystem3D** where = nullptr)
    -> decltype(find(technique)) {
    if (!technique) {
        return nullptr;
    }
    if (auto* found = find(technique)) {
        if (where) {
            *where = technique;
        }
        return found;
    }
    PUParticleSystem3D* parent = technique->getParentParticleSystem();
    if (!parent) {
        return nullptr;
    }
    for (Node* child : parent->getChildren()) {
        auto* sibling = dynamic_cast<PUParticleSystem3D*>(child);
        if (!sibling) {
            continue;
        }
        if (auto* found = find(sibling)) {
            if (where) {
                *where = sibling;
            }
            return found;
        }
    }
    return nullptr;
}

}  // namespace engine
