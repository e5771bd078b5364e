/*
 * Supplies the property rules of the built-in emitter types, one function for each type that has
 * properties of its own. A rule compares the property's name with its keywords, reads the value
 * through the static readers of PUScriptTranslator and calls the matching setter. It returns true
 * only when a value was applied, so false covers both an unknown name and an unreadable value. The
 * typed helper wraps a rule in a translator object, and addBuiltInEmitterTranslators registers
 * these under the type names used in scripts.
 */
#include "particle3d/pu/script/PUEmitterTypeTranslators.h"

#include "particle3d/pu/PUBoxEmitter.h"
#include "particle3d/pu/PUCircleEmitter.h"
#include "particle3d/pu/PUEmitterManager.h"
#include "particle3d/pu/PULineEmitter.h"
#include "particle3d/pu/PUMeshSurfaceEmitter.h"
#include "particle3d/pu/PUPositionEmitter.h"
#include "particle3d/pu/PUSlaveEmitter.h"
#include "particle3d/pu/PUSphereSurfaceEmitter.h"

namespace engine {
namespace {
namespace emitter_types {

using T = PUScriptTranslator;

// Reads a real and passes it to `set`; false when the value does not read.
template <typename Target>
bool real(PUPropertyAbstractNode* property, Target* target, void (Target::*set)(float)) {
    float value;
    // The setter runs only after a successful read, so the uninitialised value is never passed on.
    // Target is deduced from the emitter and from the setter alike, so the setter must be declared
    // in that very class: one inherited from a base class gives two different types and does not
    // compile.
    return T::readReal(property, value) && ((target->*set)(value), true);
}

// Each size has a short and a prefixed keyword with the same effect: "box_width 20" and
// "box_em_width 20" both call setWidth(20).
bool box(PUBoxEmitter* emitter, PUPropertyAbstractNode* property) {
    if (T::isOneOf(property, {"box_width", "box_em_width"})) return real(property, emitter, &PUBoxEmitter::setWidth);
    if (T::isOneOf(property, {"box_height", "box_em_height"})) return real(property, emitter, &PUBoxEmitter::setHeight);
    if (T::isOneOf(property, {"box_depth", "box_em_depth"})) return real(property, emitter, &PUBoxEmitter::setDepth);
    return false;
}

// Numbers go through real, while the flag and the normal are read here because their setters take
// other types.
bool circle(PUCircleEmitter* emitter, PUPropertyAbstractNode* property) {
    bool flag;
    if (T::isOneOf(property, {"radius", "circle_em_radius"})) return real(property, emitter, &PUCircleEmitter::setRadius);
    if (T::isOneOf(property, {"step", "circle_em_step"})) return real(property, emitter, &PUCircleEmitter::setStep);
    if (T::isOneOf(property, {"angle", "circle_em_angle"})) {
        return real(property, emitter, &PUCircleEmitter::setCircleAngle);
    }
    if (T::isOneOf(property, {"emit_random", "circle_em_random"})) {
        return T::readBool(property, flag) && (emitter->setRandom(flag), true);
    }
    if (T::isOneOf(property, {"normal", "circle_em_normal"})) {
        // The count is not checked: the first three numbers are used.
        Vec3 normal;
        // A failed read returns before setNormal, so the emitter keeps its current normal.
        if (!T::getVector3(property->values.begin(), property->values.end(), normal)) return false;
        emitter->setNormal(normal);
        return true;
    }
    return false;
}

// The end point needs a full vector; the increments and the deviation are single numbers, passed
// on separately and without comparing minimum and maximum.
bool line(PULineEmitter* emitter, PUPropertyAbstractNode* property) {
    Vec3 end;
    if (T::isOneOf(property, {"end", "line_em_end"})) return T::readVector3(property, end) && (emitter->setEnd(end), true);
    if (T::isOneOf(property, {"max_increment", "line_em_max_increment"})) {
        return real(property, emitter, &PULineEmitter::setMaxIncrement);
    }
    if (T::isOneOf(property, {"min_increment", "line_em_min_increment"})) {
        return real(property, emitter, &PULineEmitter::setMinIncrement);
    }
    if (T::isOneOf(property, {"max_deviation", "line_em_max_deviation"})) {
        return real(property, emitter, &PULineEmitter::setMaxDeviation);
    }
    return false;
}

// Handles the mesh name, the distribution word and the scale; the last two have one spelling each.
bool meshSurface(PUMeshSurfaceEmitter* emitter, PUPropertyAbstractNode* property) {
    std::string text;
    Vec3 scale;
    if (T::isOneOf(property, {"mesh_name", "mesh_surface_mesh_name"})) {
        return T::readString(property, text) && (emitter->setMeshName(text, true), true);
    }
    if (property->name == "mesh_surface_distribution") {
        if (!T::readString(property, text)) return false;
        using D = PUMeshSurfaceDistribution;
        // The comma operator runs the setter and makes the return value true. The words must match
        // exactly; any other word returns false and leaves the distribution unchanged.
        if (text == "edge") return emitter->setDistribution(D::Edge), true;
        if (text == "heterogeneous_1") return emitter->setDistribution(D::Heterogeneous1), true;
        if (text == "heterogeneous_2") return emitter->setDistribution(D::Heterogeneous2), true;
        if (text == "homogeneous") return emitter->setDistribution(D::Homogeneous), true;
        return false;
    }
    if (property->name == "mesh_surface_scale") {
        return T::readVector3(property, scale) && (emitter->setMeshScale(scale), true);
    }
    return false;
}

bool sphereSurface(PUSphereSurfaceEmitter* emitter, PUPropertyAbstractNode* property) {
    if (T::isOneOf(property, {"radius", "sphere_surface_em_radius"})) {
        return real(property, emitter, &PUSphereSurfaceEmitter::setRadius);
    }
    return false;
}

// Each add_position line makes one addPosition call, so three lines in a block pass three points
// in script order.
bool position(PUPositionEmitter* emitter, PUPropertyAbstractNode* property) {
    Vec3 point;
    bool flag;
    if (property->name == "add_position") return T::readVector3(property, point) && (emitter->addPosition(point), true);
    if (property->name == "random_position") return T::readBool(property, flag) && (emitter->setRandomized(flag), true);
    return false;
}

// Only the names of the master technique and emitter are passed on. They are not looked up here,
// so a misspelt name is still accepted at this point.
bool slave(PUSlaveEmitter* emitter, PUPropertyAbstractNode* property) {
    std::string name;
    if (property->name == "master_technique_name") {
        return T::readString(property, name) && (emitter->setMasterTechniqueName(name), true);
    }
    if (property->name == "master_emitter_name") {
        return T::readString(property, name) && (emitter->setMasterEmitterName(name), true);
    }
    return false;
}

// Target follows from the rule's first parameter, so typed(&box) yields a PUTypePropertyTranslator
// for PUBoxEmitter. The rule and the emitter class registered under the same type name must
// therefore agree.
template <typename Target>
std::unique_ptr<PUScriptTranslator> typed(bool (*rule)(Target*, PUPropertyAbstractNode*)) {
    return std::make_unique<PUTypePropertyTranslator<PUEmitter, Target>>(rule);
}

}  // namespace emitter_types
}  // namespace

// The strings are the type names that PUEmitterTranslator looks up, so they must match the script
// spelling. Point has no properties of its own and gets a translator without a rule.
void addBuiltInEmitterTranslators(PUEmitterManager& manager) {
    using namespace emitter_types;
    manager.registerTranslator("Box", typed(&box));
    manager.registerTranslator("Circle", typed(&circle));
    manager.registerTranslator("Line", typed(&line));
    manager.registerTranslator("MeshSurface", typed(&meshSurface));
    manager.registerTranslator("Point", std::make_unique<PUTypePropertyTranslator<PUEmitter, PUEmitter>>());
    manager.registerTranslator("Position", typed(&position));
    manager.registerTranslator("Slave", typed(&slave));
    manager.registerTranslator("SphereSurface", typed(&sphereSurface));
}

}  // namespace engine
