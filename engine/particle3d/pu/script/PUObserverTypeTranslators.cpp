/*
 * Supplies the property rules of the built-in observer types and registers them by type word. A
 * rule receives the concrete observer and one property, and returns false both for a name it does
 * not know and for a value it cannot read. Count, velocity, time and position thresholds share one
 * reader that separates a comparison word from its number. Types without properties are registered
 * too, with a translator that is given no rule.
 */
#include "particle3d/pu/script/PUObserverTypeTranslators.h"

#include <type_traits>

#include "particle3d/pu/PUObserverManager.h"
#include "particle3d/pu/PUOnCountObserver.h"
#include "particle3d/pu/PUOnEventFlagObserver.h"
#include "particle3d/pu/PUOnPositionObserver.h"
#include "particle3d/pu/PUOnRandomObserver.h"
#include "particle3d/pu/PUOnTimeObserver.h"
#include "particle3d/pu/PUOnVelocityObserver.h"

namespace engine {
namespace {
namespace observer_types {

using T = PUScriptTranslator;

// Reads "<comparison word> <number>": the word (when it is one) sets the compare even if the
// number then fails; the number is stored through `setThreshold` only when it reads.
template <typename Number, typename SetCompare, typename SetThreshold>
bool comparison(PUPropertyAbstractNode* property, SetCompare setCompare, SetThreshold setThreshold) {
    std::string word;
    // Exactly two values are required: `count_threshold greater_than 10` sets GreaterThan and then
    // the threshold 10, while `count_threshold 10` is refused before either setter runs.
    if (property->values.size() != 2 || !T::getString(property->values[0].get(), word)) return false;
    if (word == "less_than") setCompare(PUComparisonOperator::LessThan);
    if (word == "greater_than") setCompare(PUComparisonOperator::GreaterThan);
    if (word == "equals") setCompare(PUComparisonOperator::Equals);
    Number threshold;
    bool read;
    // Chosen at compile time because getUInt and getFloat fill different types; a Number other
    // than unsigned takes the getFloat path.
    if constexpr (std::is_same_v<Number, unsigned>) {
        read = T::getUInt(property->values[1].get(), threshold);
    } else {
        read = T::getFloat(property->values[1].get(), threshold);
    }
    // The threshold is uninitialised until a read succeeds, so the setter must stay behind `read`.
    return read && (setThreshold(threshold), true);
}

// The name test comes first, so a property with another name changes nothing and yields false.
bool onCount(PUOnCountObserver* observer, PUPropertyAbstractNode* property) {
    return property->name == "count_threshold" &&
           comparison<unsigned>(
               property, [observer](PUComparisonOperator op) { observer->setCompare(op); },
               [observer](unsigned value) { observer->setThreshold(value); });
}
bool onVelocity(PUOnVelocityObserver* observer, PUPropertyAbstractNode* property) {
    return property->name == "velocity_threshold" &&
           comparison<float>(
               property, [observer](PUComparisonOperator op) { observer->setCompare(op); },
               [observer](float value) { observer->setThreshold(value); });
}
bool onTime(PUOnTimeObserver* observer, PUPropertyAbstractNode* property) {
    bool since;
    // This property carries a plain boolean and no comparison word, so it is handled apart from
    // the threshold form.
    if (property->name == "since_start_system") return T::readBool(property, since) && (observer->setSinceStartSystem(since), true);
    return property->name == "on_time" &&
           comparison<float>(
               property, [observer](PUComparisonOperator op) { observer->setCompare(op); },
               [observer](float value) { observer->setThreshold(value); });
}
bool onPosition(PUOnPositionObserver* observer, PUPropertyAbstractNode* property) {
    using O = PUOnPositionObserver;
    // Ties a script word to the two setters of one axis, so that one loop serves all three:
    // `position_y less_than 5` calls setComparePositionY and then setPositionYThreshold with 5.
    struct Axis {
        const char* keyword;
        void (O::*setCompare)(PUComparisonOperator);
        void (O::*setThreshold)(float);
    };
    static const Axis kAxes[] = {
        {"position_x", &O::setComparePositionX, &O::setPositionXThreshold},
        {"position_y", &O::setComparePositionY, &O::setPositionYThreshold},
        {"position_z", &O::setComparePositionZ, &O::setPositionZThreshold},
    };
    for (const Axis& axis : kAxes) {
        if (property->name == axis.keyword) {
            return comparison<float>(
                property, [&](PUComparisonOperator op) { (observer->*axis.setCompare)(op); },
                [&](float value) { (observer->*axis.setThreshold)(value); });
        }
    }
    return false;
}
// Takes a lone number, without the comparison word of the other thresholds.
bool onRandom(PUOnRandomObserver* observer, PUPropertyAbstractNode* property) {
    float threshold;
    return property->name == "random_threshold" && T::readReal(property, threshold) &&
           (observer->setThreshold(threshold), true);
}
bool onEventFlag(PUOnEventFlagObserver* observer, PUPropertyAbstractNode* property) {
    unsigned flag;
    return property->name == "event_flag" && T::readUInt(property, flag) && (observer->setEventFlag(flag), true);
}

// Target is deduced from the rule's own parameter, so &onCount yields a translator for
// PUOnCountObserver without naming the type again.
template <typename Target>
std::unique_ptr<PUScriptTranslator> typed(bool (*rule)(Target*, PUPropertyAbstractNode*)) {
    return std::make_unique<PUTypePropertyTranslator<PUObserver, Target>>(rule);
}

// Such types still need an entry: PUObserverTranslator reports a type that has no translator as
// unknown and creates nothing for it.
std::unique_ptr<PUScriptTranslator> withoutProperties() {
    return std::make_unique<PUTypePropertyTranslator<PUObserver, PUObserver>>();
}

}  // namespace observer_types
}  // namespace

// The strings must equal the type words used in scripts, since PUObserverTranslator looks
// translators up by them.
void addBuiltInObserverTranslators(PUObserverManager& manager) {
    using namespace observer_types;
    manager.registerTranslator("OnClear", withoutProperties());
    manager.registerTranslator("OnCollision", withoutProperties());
    manager.registerTranslator("OnCount", typed(&onCount));
    manager.registerTranslator("OnEmission", withoutProperties());
    manager.registerTranslator("OnEventFlag", typed(&onEventFlag));
    manager.registerTranslator("OnExpire", withoutProperties());
    manager.registerTranslator("OnPosition", typed(&onPosition));
    manager.registerTranslator("OnQuota", withoutProperties());
    manager.registerTranslator("OnRandom", typed(&onRandom));
    manager.registerTranslator("OnTime", typed(&onTime));
    manager.registerTranslator("OnVelocity", typed(&onVelocity));
}

}  // namespace engine
