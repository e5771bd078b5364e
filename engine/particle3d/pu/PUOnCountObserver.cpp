/*
 * Numbers the emitted particles it is shown, starting at 1, and tests that number against a
 * threshold. notifyStart restarts the numbering.
 */
#include "particle3d/pu/PUOnCountObserver.h"

#include <new>

namespace engine {

PUOnCountObserver* PUOnCountObserver::create() {
    auto* observer = new (std::nothrow) PUOnCountObserver();
    if (observer) {
        observer->autorelease();
    }
    return observer;
}

void PUOnCountObserver::notifyStart() {
    PUObserver::notifyStart();
    _count = 1;
}

bool PUOnCountObserver::observe(PUParticle3D* particle, float /*deltaTime*/) {
    if (!particle || (particle->eventFlags & PUParticleEventFlag::Emitted) == 0) {
        return false;
    }
    const std::uint32_t count = _count;
    // With threshold 3, LessThan passes particles 1 and 2 and then holds the count at 3,
    // GreaterThan passes from the fourth on, and Equals passes just the third. Holding the count
    // once the outcome is settled keeps it from wrapping round.
    switch (_compare) {
    case PUComparisonOperator::LessThan:
        if (count < _countThreshold) {
            _count = count + 1;
            return true;
        }
        return false;
    case PUComparisonOperator::GreaterThan:
        if (count > _countThreshold) {
            return true;
        }
        _count = count + 1;
        return false;
    case PUComparisonOperator::Equals:
        _count = count + 1;
        return count == _countThreshold;
    }
    return false;
}

void PUOnCountObserver::copyAttributesTo(PUObserver* target) {
    PUObserver::copyAttributesTo(target);
    auto* typed = dynamic_cast<PUOnCountObserver*>(target);
    if (!typed) {
        return;
    }
    // The running count is copied too, so the target continues from it until its own notifyStart.
    typed->_count = _count;
    typed->_countThreshold = _countThreshold;
    typed->_compare = _compare;
}

}  // namespace engine
