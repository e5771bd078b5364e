/*
 * Supplies the property rules of the built-in event handler types and registers them by type name.
 * A rule matches the property's name, reads its values with the static readers of
 * PUScriptTranslator and calls the handler's setters, returning true once the line is applied.
 * Types without properties of their own are registered with a translator that has no rule.
 */
#include "particle3d/pu/script/PUEventHandlerTypeTranslators.h"

#include "particle3d/pu/PUDoAffectorEventHandler.h"
#include "particle3d/pu/PUDoEnableComponentEventHandler.h"
#include "particle3d/pu/PUDoPlacementParticleEventHandler.h"
#include "particle3d/pu/PUDoScaleEventHandler.h"
#include "particle3d/pu/PUEventHandlerManager.h"

namespace engine {
namespace {
namespace handler_types {

using T = PUScriptTranslator;

// The setters run only after a successful read, so an unreadable value leaves the handler
// unchanged and returns false.
bool doAffector(PUDoAffectorEventHandler* handler, PUPropertyAbstractNode* property) {
    std::string name;
    bool flag;
    if (property->name == "force_affector") return T::readString(property, name) && (handler->setAffectorName(name), true);
    if (property->name == "pre_post") return T::readBool(property, flag) && (handler->setPrePost(flag), true);
    return false;
}

// Reads one line of three values: kind, name and switch. For example "enable_component
// emitter_component Sparks false" sets PUComponentType::Emitter, the name "Sparks" and enabled to
// false.
bool doEnableComponent(PUDoEnableComponentEventHandler* handler, PUPropertyAbstractNode* property) {
    const auto& values = property->values;
    std::string kind;
    std::string name;
    bool enabled;
    // All three values are needed; a shorter line is not handled and reads nothing past its end.
    if (property->name != "enable_component" || values.size() != 3 || !T::getString(values[0].get(), kind)) {
        return false;
    }
    // At most one of these tests matches, since they compare the same word with different
    // keywords.
    if (kind == "emitter_component") handler->setComponentType(PUComponentType::Emitter);
    if (kind == "affector_component") handler->setComponentType(PUComponentType::Affector);
    if (kind == "observer_component") handler->setComponentType(PUComponentType::Observer);
    if (kind == "technique_component") handler->setComponentType(PUComponentType::Technique);
    if (!T::getString(values[1].get(), name)) return false;
    // Values are applied from left to right as they are read, so the name is already set when the
    // switch is read.
    handler->setComponentName(name);
    if (!T::getBoolean(values[2].get(), enabled)) return false;
    handler->setComponentEnabled(enabled);
    return true;
}

// Two properties take a name and a count; the remaining ones are plain switches handled by the
// table, so a new switch needs just a row with its keyword and setter.
bool doPlacementParticle(PUDoPlacementParticleEventHandler* handler, PUPropertyAbstractNode* property) {
    using H = PUDoPlacementParticleEventHandler;
    struct Switch {
        const char* keyword;
        void (H::*set)(bool);
    };
    // Static, so the table is shared by all calls instead of being set up for each property.
    static const Switch kSwitches[] = {
        {"inherit_position", &H::setInheritPosition},
        {"inherit_direction", &H::setInheritDirection},
        {"inherit_orientation", &H::setInheritOrientation},
        {"inherit_time_to_live", &H::setInheritTimeToLive},
        {"inherit_mass", &H::setInheritMass},
        {"inherit_texture_coord", &H::setInheritTextureCoordinate},
        {"inherit_colour", &H::setInheritColour},
        {"inherit_width", &H::setInheritParticleWidth},
        {"inherit_height", &H::setInheritParticleHeight},
        {"inherit_depth", &H::setInheritParticleDepth},
    };
    std::string name;
    unsigned count;
    bool flag;
    if (property->name == "force_emitter") return T::readString(property, name) && (handler->setForceEmitterName(name), true);
    if (property->name == "number_of_particles") {
        return T::readUInt(property, count) && (handler->setNumberOfParticles(count), true);
    }
    for (const Switch& entry : kSwitches) {
        // A matching keyword ends the search whether or not its value reads, so false here can
        // also mean a malformed switch.
        if (property->name == entry.keyword) return T::readBool(property, flag) && ((handler->*entry.set)(flag), true);
    }
    return false;
}

bool doScale(PUDoScaleEventHandler* handler, PUPropertyAbstractNode* property) {
    float fraction;
    std::string word;
    if (property->name == "scale_fraction") return T::readReal(property, fraction) && (handler->setScaleFraction(fraction), true);
    // Past this line the property is known to be scale_type and word holds its value.
    if (property->name != "scale_type" || !T::readString(property, word)) return false;
    // Each scale type has a plain and an "st_" spelling: "scale_type st_velocity" and "scale_type
    // velocity" both select PUScaleType::Velocity. Other words return false and leave the type
    // unchanged.
    if (word == "time_to_live" || word == "st_time_to_live") {
        handler->setScaleType(PUScaleType::TimeToLive);
        return true;
    }
    if (word == "velocity" || word == "st_velocity") {
        handler->setScaleType(PUScaleType::Velocity);
        return true;
    }
    return false;
}

// Takes Target from the rule's first parameter, so the rule must be written for the same handler
// class that is created under the registered name.
template <typename Target>
std::unique_ptr<PUScriptTranslator> typed(bool (*rule)(Target*, PUPropertyAbstractNode*)) {
    return std::make_unique<PUTypePropertyTranslator<PUEventHandler, Target>>(rule);
}

// Uses the base class as Target because no setter of a derived handler is needed.
std::unique_ptr<PUScriptTranslator> withoutProperties() {
    return std::make_unique<PUTypePropertyTranslator<PUEventHandler, PUEventHandler>>();
}

}  // namespace handler_types
}  // namespace

// The strings must equal the type names written in scripts, because PUEventHandlerTranslator looks
// up the translator by that name and reports the type as unknown when there is none.
void addBuiltInEventHandlerTranslators(PUEventHandlerManager& manager) {
    using namespace handler_types;
    manager.registerTranslator("DoAffector", typed(&doAffector));
    manager.registerTranslator("DoEnableComponent", typed(&doEnableComponent));
    manager.registerTranslator("DoExpire", withoutProperties());
    manager.registerTranslator("DoFreeze", withoutProperties());
    manager.registerTranslator("DoPlacementParticle", typed(&doPlacementParticle));
    manager.registerTranslator("DoScale", typed(&doScale));
    manager.registerTranslator("DoStopSystem", withoutProperties());
}

}  // namespace engine
