/*
 * Holds one rule per affector type that ties script words to setters of that type's class. A rule
 * returns true once a value has been applied and false when the word is unknown or its value
 * unreadable, and the affector translator reports the false case. Rules for related types try
 * their own words first and then pass the property to a shared base rule. Types whose settings can
 * also be written as a nested attribute block have a second rule for objects, which uses the same
 * words. The registration function at the end wraps the rules in translators and files them under
 * the type names that scripts use.
 */
#include "particle3d/pu/script/PUAffectorTypeTranslators.h"

#include "particle3d/pu/PUAffectorManager.h"
#include "particle3d/pu/PUAlignAffector.h"
#include "particle3d/pu/PUBoxCollider.h"
#include "particle3d/pu/PUCollisionAvoidanceAffector.h"
#include "particle3d/pu/PUColorAffector.h"
#include "particle3d/pu/PUDynamicAttribute.h"
#include "particle3d/pu/PUFlockCenteringAffector.h"
#include "particle3d/pu/PUGeometryRotator.h"
#include "particle3d/pu/PUGravityAffector.h"
#include "particle3d/pu/PUJetAffector.h"
#include "particle3d/pu/PULineAffector.h"
#include "particle3d/pu/PUForceFieldAffector.h"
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

namespace engine {
namespace {
namespace affector_types {

using T = PUScriptTranslator;
using Words = std::initializer_list<const char*>;

// The helpers from here on read first and call the setter only on success, so a bad value leaves
// the target unchanged and gives false. Target is deduced from both the pointer and the setter, so
// the setter must be declared in the target's own class: one inherited from a base has a different
// member pointer type and will not compile here.
template <typename Target>
bool real(PUPropertyAbstractNode* property, Target* target, void (Target::*set)(float)) {
    float value;
    return T::readReal(property, value) && ((target->*set)(value), true);
}
template <typename Target>
bool boolean(PUPropertyAbstractNode* property, Target* target, void (Target::*set)(bool)) {
    bool value;
    return T::readBool(property, value) && ((target->*set)(value), true);
}
template <typename Target>
bool vector3(PUPropertyAbstractNode* property, Target* target, void (Target::*set)(const Vec3&)) {
    Vec3 value;
    return T::readVector3(property, value) && ((target->*set)(value), true);
}
// For setters that take 16 bits. The value is read as a plain unsigned and then narrowed, so
// anything above 65535 wraps: 65537 arrives as 1.
template <typename Target>
bool cell(PUPropertyAbstractNode* property, Target* target, void (Target::*set)(std::uint16_t)) {
    unsigned value;
    return T::readUInt(property, value) && ((target->*set)(static_cast<std::uint16_t>(value)), true);
}
// A real line as a new fixed attribute handed to `set` (which owns it from then on).
template <typename Target>
bool fixed(PUPropertyAbstractNode* property, Target* target, void (Target::*set)(PUDynamicAttribute*)) {
    // A null result means the line gave no attribute. The setter is then not called, and whatever
    // the target already holds stays in place.
    PUDynamicAttribute* attribute = T::readFixedAttribute(property);
    return attribute && ((target->*set)(attribute), true);
}
// A nested attribute block handed to `set`.
template <typename Target>
bool nested(PUScriptCompiler* compiler, PUObjectAbstractNode* object, Target* target,
            void (Target::*set)(PUDynamicAttribute*)) {
    // The block is translated completely before the setter sees the attribute, so its minimum,
    // maximum or control points are already in place when it is handed over.
    PUDynamicAttribute* attribute = T::translateAttribute(compiler, object);
    return attribute && ((target->*set)(attribute), true);
}
// Maps a one-word property through `words`/`values`; false for other words.
template <typename Target, typename E, std::size_t N>
bool word(PUPropertyAbstractNode* property, Target* target, void (Target::*set)(E), const char* const (&words)[N],
          const E (&values)[N]) {
    std::string text;
    if (!T::readString(property, text)) return false;
    // The two arrays are paired by position, and N is deduced from both, so lists of different
    // lengths do not compile. With the words add and average, the text "average" matches at index
    // 1 and passes the second value. When adding a word, add its value at the same position.
    for (std::size_t i = 0; i < N; ++i) {
        if (text == words[i]) {
            (target->*set)(values[i]);
            return true;
        }
    }
    return false;
}

// Forces.
bool baseForce(PUBaseForceAffector* affector, PUPropertyAbstractNode* property) {
    using A = PUBaseForceAffector;
    // Many settings have two spellings, a short one and one with a type prefix. Both lead to the
    // same setter, so if a script uses both, the later line is applied last.
    if (T::isOneOf(property, {"force_vector", "force_aff_vector"})) return vector3(property, affector, &A::setForceVector);
    if (T::isOneOf(property, {"force_application", "force_aff_application"})) {
        return word(property, affector, &A::setForceApplication, {"add", "average"},
                    {A::ForceApplication::Add, A::ForceApplication::Average});
    }
    return false;
}
bool linearForce(PULinearForceAffector* affector, PUPropertyAbstractNode* property) {
    // No words of its own, but still needed: typed() takes the target class from the rule's first
    // parameter, so this wrapper gives the type a translator for its own class instead of the base
    // class.
    return baseForce(affector, property);
}
bool sineForce(PUSineForceAffector* affector, PUPropertyAbstractNode* property) {
    using A = PUSineForceAffector;
    if (T::isOneOf(property, {"min_frequency", "sinef_aff_frequency_min"})) return real(property, affector, &A::setFrequencyMin);
    if (T::isOneOf(property, {"max_frequency", "sinef_aff_frequency_max"})) return real(property, affector, &A::setFrequencyMax);
    // Reached only when neither frequency word matched. A frequency word with an unreadable value
    // has already returned false above and does not get here.
    return baseForce(affector, property);
}
bool gravity(PUGravityAffector* affector, PUPropertyAbstractNode* property) {
    // A different word and an unreadable number both end as false, and the caller treats them
    // alike. The name is tested first, so values of foreign properties are never read.
    return property->name == "gravity" && real(property, affector, &PUGravityAffector::setGravity);
}
// Shared by the line form and the block form, so that both accept the same spellings. The array
// behind an initializer_list declared at namespace scope lives as long as the list itself, which
// is why the words can be kept in a constant.
constexpr Words kJetWords = {"acceleration", "jet_aff_accel"};
bool jet(PUJetAffector* affector, PUPropertyAbstractNode* property) {
    return T::isOneOf(property, kJetWords) && fixed(property, affector, &PUJetAffector::setDynAcceleration);
}
bool jetObject(PUScriptCompiler* compiler, PUJetAffector* affector, PUObjectAbstractNode* object) {
    // Handles the setting written as a nested block instead of a single number. It ends in the
    // same setter as the line form, so the affector need not know which form the script used.
    return T::isOneOf(object, kJetWords) && nested(compiler, object, affector, &PUJetAffector::setDynAcceleration);
}
constexpr Words kVortexSpeedWords = {"rotation_speed", "vortex_aff_speed"};
bool vortex(PUVortexAffector* affector, PUPropertyAbstractNode* property) {
    if (T::isOneOf(property, {"rotation_axis", "vortex_aff_vector"})) {
        return vector3(property, affector, &PUVortexAffector::setRotationVector);
    }
    // A plain number becomes a fixed attribute here, while a block with the same word goes through
    // vortexObject. The axis has no block form.
    return T::isOneOf(property, kVortexSpeedWords) && fixed(property, affector, &PUVortexAffector::setRotationSpeed);
}
bool vortexObject(PUScriptCompiler* compiler, PUVortexAffector* affector, PUObjectAbstractNode* object) {
    return T::isOneOf(object, kVortexSpeedWords) && nested(compiler, object, affector, &PUVortexAffector::setRotationSpeed);
}
/// Reading the script never generates the noise field: it is generated when the affector is
/// prepared.
bool forceFieldSetting(PUForceFieldAffector* affector, PUPropertyAbstractNode* property) {
    using A = PUForceFieldAffector;
    const std::string& name = property->name;
    unsigned count = 0;
    double wide = 0.0;
    float value = 0.0f;
    if (name == "forcefield_type") {
        return word(property, affector, &A::setForceFieldType, {"realtime", "matrix"},
                    {PUForceField::ForceFieldType::Realtime, PUForceField::ForceFieldType::Matrix});
    }
    if (name == "delta") return real(property, affector, &A::setDelta);
    if (name == "force") return real(property, affector, &A::setScaleForce);
    if (name == "octaves") {
        // Narrowed to 16 bits like the values in cell(), unlike forcefield_size below, which is
        // passed on as read.
        return T::readUInt(property, count) && (affector->setOctaves(static_cast<std::uint16_t>(count)), true);
    }
    // These setters take double, but scripts are read as float, so real() does not fit. The number
    // is read as float and then widened, which keeps float precision: 0.1 reaches the setter as
    // about 0.1000000015. The setter runs only if the read succeeded.
    const auto widened = [&](void (A::*set)(double)) {
        return T::readReal(property, value) && (wide = value, (affector->*set)(wide), true);
    };
    if (name == "frequency") return widened(&A::setFrequency);
    if (name == "amplitude") return widened(&A::setAmplitude);
    if (name == "persistence") return widened(&A::setPersistence);
    if (name == "forcefield_size") return T::readUInt(property, count) && (affector->setForceFieldSize(count), true);
    if (name == "worldsize") return vector3(property, affector, &A::setWorldSize);
    if (name == "ignore_negative_x") return boolean(property, affector, &A::setIgnoreNegativeX);
    if (name == "ignore_negative_y") return boolean(property, affector, &A::setIgnoreNegativeY);
    if (name == "ignore_negative_z") return boolean(property, affector, &A::setIgnoreNegativeZ);
    if (name == "movement") return vector3(property, affector, &A::setMovement);
    if (name == "movement_frequency") return real(property, affector, &A::setMovementFrequency);
    return false;
}
bool forceField(PUForceFieldAffector* affector, PUPropertyAbstractNode* property) {
    affector->suppressGeneration(true);
    // The result is kept in a local so that suppression is switched off again on both outcomes.
    // Returning straight from this call would leave the affector suppressed after the property.
    // The flag is cleared afterwards, not restored, so a suppression set by a caller would end
    // here too.
    const bool used = forceFieldSetting(affector, property);
    affector->suppressGeneration(false);
    return used;
}

// Colliders and flocking.
bool baseCollider(PUBaseCollider* collider, PUPropertyAbstractNode* property) {
    using A = PUBaseCollider;
    // Base rule for the plane, box and sphere colliders. Words added here become available to all
    // three, provided that their own rules do not claim the word first.
    if (T::isOneOf(property, {"friction", "collision_friction"})) return real(property, collider, &A::setFriction);
    if (T::isOneOf(property, {"bouncyness", "collision_bouncyness"})) return real(property, collider, &A::setBouncyness);
    if (T::isOneOf(property, {"intersection", "collision_intersection"})) {
        return word(property, collider, &A::setIntersectionType, {"point", "box"},
                    {A::IntersectionType::Point, A::IntersectionType::Box});
    }
    if (property->name == "collision_type") {
        return word(property, collider, &A::setCollisionType, {"bounce", "flow"},
                    {A::CollisionType::Bounce, A::CollisionType::Flow});
    }
    return false;
}
bool planeCollider(PUPlaneCollider* collider, PUPropertyAbstractNode* property) {
    if (T::isOneOf(property, {"normal", "plane_collider_normal"})) return vector3(property, collider, &PUPlaneCollider::setNormal);
    // The collider converts to its base class here, so the shared setters act on the same object
    // as the normal above.
    return baseCollider(collider, property);
}
bool boxCollider(PUBoxCollider* collider, PUPropertyAbstractNode* property) {
    using A = PUBoxCollider;
    if (T::isOneOf(property, {"box_width", "box_collider_width"})) return real(property, collider, &A::setWidth);
    if (T::isOneOf(property, {"box_height", "box_collider_height"})) return real(property, collider, &A::setHeight);
    if (T::isOneOf(property, {"box_depth", "box_collider_depth"})) return real(property, collider, &A::setDepth);
    // Box and sphere each handle this word in their own rule because the shared collider rule does
    // not know it. On a plane collider it therefore stays unhandled.
    if (property->name == "inner_collision") return boolean(property, collider, &A::setInnerCollision);
    return baseCollider(collider, property);
}
bool sphereCollider(PUSphereCollider* collider, PUPropertyAbstractNode* property) {
    using A = PUSphereCollider;
    if (T::isOneOf(property, {"radius", "sphere_collider_radius"})) return real(property, collider, &A::setRadius);
    if (property->name == "inner_collision") return boolean(property, collider, &A::setInnerCollision);
    return baseCollider(collider, property);
}
bool interParticleCollider(PUParticle3DInterParticleCollider* collider, PUPropertyAbstractNode* property) {
    using A = PUParticle3DInterParticleCollider;
    using R = A::InterParticleCollisionResponse;
    if (T::isOneOf(property, {"adjustment", "ip_adjustment"})) return real(property, collider, &A::setAdjustment);
    if (T::isOneOf(property, {"collision_response", "ip_collision_response"})) {
        // The enumerators follow the order of the words: angle_based_velocity is at index 1 and
        // selects AngleBasedVelocity.
        return word(property, collider, &A::setInterParticleCollisionResponse,
                    {"average_velocity", "angle_based_velocity"}, {R::AverageVelocity, R::AngleBasedVelocity});
    }
    return false;
}
bool collisionAvoidance(PUCollisionAvoidanceAffector* affector, PUPropertyAbstractNode* property) {
    return property->name == "avoidance_radius" && real(property, affector, &PUCollisionAvoidanceAffector::setRadius);
}
bool velocityMatching(PUVelocityMatchingAffector* affector, PUPropertyAbstractNode* property) {
    return T::isOneOf(property, {"radius", "velocity_matching_radius"}) &&
           real(property, affector, &PUVelocityMatchingAffector::setRadius);
}

// Motion.
bool align(PUAlignAffector* affector, PUPropertyAbstractNode* property) {
    return T::isOneOf(property, {"align_aff_resize", "resize"}) && boolean(property, affector, &PUAlignAffector::setResize);
}
bool lineAffector(PULineAffector* affector, PUPropertyAbstractNode* property) {
    using A = PULineAffector;
    if (T::isOneOf(property, {"max_deviation", "line_aff_max_deviation"})) return real(property, affector, &A::setMaxDeviation);
    // Several types use the word time_step, among them the randomiser and the texture animator.
    // They do not clash, because a property reaches only the rule of the affector that contains
    // it.
    if (T::isOneOf(property, {"time_step", "line_aff_time_step"})) return real(property, affector, &A::setTimeStep);
    if (T::isOneOf(property, {"end", "line_aff_end"})) return vector3(property, affector, &A::setEnd);
    if (T::isOneOf(property, {"drift", "line_aff_drift"})) return real(property, affector, &A::setDrift);
    return false;
}
bool particleFollower(PUParticleFollower* affector, PUPropertyAbstractNode* property) {
    using A = PUParticleFollower;
    if (T::isOneOf(property, {"min_distance", "follower_min_distance"})) return real(property, affector, &A::setMinDistance);
    if (T::isOneOf(property, {"max_distance", "follower_max_distance"})) return real(property, affector, &A::setMaxDistance);
    return false;
}
bool pathFollower(PUPathFollower* affector, PUPropertyAbstractNode* property) {
    // Each line calls addPoint once, so a path is written as several lines with the same word, and
    // the points are added in script order.
    return property->name == "path_follower_point" && vector3(property, affector, &PUPathFollower::addPoint);
}
bool randomiser(PURandomiser* affector, PUPropertyAbstractNode* property) {
    using A = PURandomiser;
    if (T::isOneOf(property, {"rand_aff_max_deviation_x", "max_deviation_x"})) return real(property, affector, &A::setMaxDeviationX);
    if (T::isOneOf(property, {"rand_aff_max_deviation_y", "max_deviation_y"})) return real(property, affector, &A::setMaxDeviationY);
    if (T::isOneOf(property, {"rand_aff_max_deviation_z", "max_deviation_z"})) return real(property, affector, &A::setMaxDeviationZ);
    if (T::isOneOf(property, {"rand_aff_time_step", "time_step"})) return real(property, affector, &A::setTimeStep);
    if (T::isOneOf(property, {"rand_aff_direction", "use_direction"})) return boolean(property, affector, &A::setRandomDirection);
    return false;
}

// Appearance.
bool colour(PUColorAffector* affector, PUPropertyAbstractNode* property) {
    using A = PUColorAffector;
    if (T::isOneOf(property, {"time_colour", "colour_aff_time_colour"})) {
        // Bounds the loop below: with at most five values, the index cannot run past the array.
        if (!T::passValidateValueCountRange(nullptr, property, "", 4, 5)) return false;
        // The first value is the time and the others are the colour components, with zero for any
        // that the line omits. A line with 0.5 1 0 0 adds the colour (1, 0, 0, 0) at time 0.5,
        // while a fifth value of 1 would make the last component 1.
        float values[5] = {0, 0, 0, 0, 0};
        for (std::size_t i = 0; i < property->values.size(); ++i) T::getFloat(property->values[i].get(), values[i]);
        affector->addColor(values[0], Vec4(values[1], values[2], values[3], values[4]));
        return true;
    }
    if (property->name == "colour_operation") {
        return word(property, affector, &A::setColorOperation, {"set", "multiply"},
                    {A::ColorOperation::Set, A::ColorOperation::Multiply});
    }
    return false;
}
constexpr Words kGeometrySpeedWords = {"rotation_speed", "geom_rot_rotation_speed"};
bool geometryRotator(PUGeometryRotator* affector, PUPropertyAbstractNode* property) {
    using A = PUGeometryRotator;
    if (T::isOneOf(property, {"use_own_rotation", "geom_rot_use_own_rotation"})) {
        return boolean(property, affector, &A::setUseOwnRotationSpeed);
    }
    // Once the word has matched, the result of fixed() is final. A bad value returns false at once
    // and is not tested against the axis words.
    if (T::isOneOf(property, kGeometrySpeedWords)) return fixed(property, affector, &A::setRotationSpeed);
    if (T::isOneOf(property, {"rotation_axis", "geom_rot_axis"})) return vector3(property, affector, &A::setRotationAxis);
    return false;
}
bool geometryRotatorObject(PUScriptCompiler* compiler, PUGeometryRotator* affector, PUObjectAbstractNode* object) {
    return T::isOneOf(object, kGeometrySpeedWords) && nested(compiler, object, affector, &PUGeometryRotator::setRotationSpeed);
}
using ScaleSetter = void (PUScaleAffector::*)(PUDynamicAttribute*);
// Single table for the line and block forms, which pass the property's name and the object's class
// respectively. Null means that the word is not a scale word. A new scale word added here works in
// both forms without further changes.
ScaleSetter scaleSetter(const std::string& word) {
    if (word == "xyz_scale") return &PUScaleAffector::setDynScaleXYZ;
    if (word == "x_scale") return &PUScaleAffector::setDynScaleX;
    if (word == "y_scale") return &PUScaleAffector::setDynScaleY;
    if (word == "z_scale") return &PUScaleAffector::setDynScaleZ;
    return nullptr;
}
bool scale(PUScaleAffector* affector, PUPropertyAbstractNode* property) {
    // A scale word is settled here even when its value is bad. Only words without a setter go on
    // to the boolean below.
    if (ScaleSetter set = scaleSetter(property->name)) return fixed(property, affector, set);
    return property->name == "since_start_system" && boolean(property, affector, &PUScaleAffector::setSinceStartSystem);
}
bool scaleObject(PUScriptCompiler* compiler, PUScaleAffector* affector, PUObjectAbstractNode* object) {
    ScaleSetter set = scaleSetter(object->cls);
    // The null test must come first, because nested() would call through the pointer as soon as it
    // had an attribute.
    return set && nested(compiler, object, affector, set);
}
bool scaleVelocity(PUScaleVelocityAffector* affector, PUPropertyAbstractNode* property) {
    using A = PUScaleVelocityAffector;
    if (property->name == "velocity_scale") return fixed(property, affector, &A::setDynScaleVelocity);
    if (property->name == "since_start_system") return boolean(property, affector, &A::setSinceStartSystem);
    if (property->name == "stop_at_flip") return boolean(property, affector, &A::setStopAtFlip);
    return false;
}
bool scaleVelocityObject(PUScriptCompiler* compiler, PUScaleVelocityAffector* affector, PUObjectAbstractNode* object) {
    // Only the scale itself can be written as a block. The two boolean settings exist in line form
    // alone.
    return object->cls == "velocity_scale" &&
           nested(compiler, object, affector, &PUScaleVelocityAffector::setDynScaleVelocity);
}
bool textureAnimator(PUTextureAnimator* affector, PUPropertyAbstractNode* property) {
    using A = PUTextureAnimator;
    using Type = A::TextureAnimationType;
    if (T::isOneOf(property, {"time_step", "time_step_animation"})) return real(property, affector, &A::setAnimationTimeStep);
    if (T::isOneOf(property, {"texture_coords_start", "start_texture_coords_range"})) {
        // The frame indices go through cell(), so they are limited to 16 bits.
        return cell(property, affector, &A::setTextureCoordsStart);
    }
    if (T::isOneOf(property, {"texture_coords_end", "end_texture_coords_range"})) {
        return cell(property, affector, &A::setTextureCoordsEnd);
    }
    if (property->name == "texture_animation_type") {
        return word(property, affector, &A::setTextureAnimationType, {"loop", "up_down", "random"},
                    {Type::Loop, Type::UpDown, Type::Random});
    }
    if (property->name == "texture_start_random") return boolean(property, affector, &A::setStartRandom);
    return false;
}
using TextureRotatorSetter = void (PUTextureRotator::*)(PUDynamicAttribute*);
// Takes the common node type so that a property and an object can both be looked up here. Because
// the two forms share the lookup, they cannot differ in the words they accept.
TextureRotatorSetter textureRotatorSetter(const PUAbstractNode* node) {
    if (T::isOneOf(node, {"rotation_speed", "tex_rot_speed"})) return &PUTextureRotator::setRotationSpeed;
    if (T::isOneOf(node, {"rotation", "tex_rot_rotation"})) return &PUTextureRotator::setRotation;
    return nullptr;
}
bool textureRotator(PUTextureRotator* affector, PUPropertyAbstractNode* property) {
    if (TextureRotatorSetter set = textureRotatorSetter(property)) return fixed(property, affector, set);
    // Comes after the lookup for attributes, since this setting is a plain boolean and has no
    // block form.
    return T::isOneOf(property, {"use_own_rotation", "tex_rot_use_own_rotation"}) &&
           boolean(property, affector, &PUTextureRotator::setUseOwnRotationSpeed);
}
bool textureRotatorObject(PUScriptCompiler* compiler, PUTextureRotator* affector, PUObjectAbstractNode* object) {
    TextureRotatorSetter set = textureRotatorSetter(object);
    return set && nested(compiler, object, affector, set);
}

// Target is deduced from the first argument alone: the object rule's type is nested inside a
// template that depends on Target, where no deduction takes place. This is why the second argument
// can be omitted, or given as a plain function address. Types without block settings leave it
// null.
template <typename Target>
std::unique_ptr<PUScriptTranslator> typed(
    bool (*rule)(Target*, PUPropertyAbstractNode*),
    typename PUTypePropertyTranslator<PUAffector, Target>::ObjectRule objectRule = nullptr) {
    return std::make_unique<PUTypePropertyTranslator<PUAffector, Target>>(rule, objectRule);
}

}  // namespace affector_types
}  // namespace

// The names must match what a script writes as the affector's name, since that text is the key for
// looking up the translator. Each translator is created once here and serves all affectors of its
// type, so rules must keep no state between properties.
void addBuiltInAffectorTranslators(PUAffectorManager& manager) {
    using namespace affector_types;
    manager.registerTranslator("Align", typed(&align));
    // This entry and the next register the shared base rules directly, so their types accept only
    // the words of those rules and act through the base class.
    manager.registerTranslator("Dummy02", typed(&baseCollider));
    manager.registerTranslator("Dummy01", typed(&baseForce));
    manager.registerTranslator("BoxCollider", typed(&boxCollider));
    manager.registerTranslator("CollisionAvoidance", typed(&collisionAvoidance));
    manager.registerTranslator("Colour", typed(&colour));
    manager.registerTranslator("ForceField", typed(&forceField));
    // Built without any rule, because this type adds no properties to those that the affector
    // translator already reads.
    manager.registerTranslator("FlockCentering", std::make_unique<PUTypePropertyTranslator<PUAffector, PUAffector>>());
    // The second rule is what lets rotation_speed appear as a nested block. A type registered
    // without one has no handling of its own for nested objects.
    manager.registerTranslator("GeometryRotator", typed(&geometryRotator, &geometryRotatorObject));
    manager.registerTranslator("Gravity", typed(&gravity));
    manager.registerTranslator("InterParticleCollider", typed(&interParticleCollider));
    manager.registerTranslator("Jet", typed(&jet, &jetObject));
    manager.registerTranslator("Line", typed(&lineAffector));
    manager.registerTranslator("LinearForce", typed(&linearForce));
    manager.registerTranslator("ParticleFollower", typed(&particleFollower));
    manager.registerTranslator("PathFollower", typed(&pathFollower));
    manager.registerTranslator("PlaneCollider", typed(&planeCollider));
    manager.registerTranslator("Randomiser", typed(&randomiser));
    manager.registerTranslator("Scale", typed(&scale, &scaleObject));
    manager.registerTranslator("ScaleVelocity", typed(&scaleVelocity, &scaleVelocityObject));
    manager.registerTranslator("SineForce", typed(&sineForce));
    manager.registerTranslator("SphereCollider", typed(&sphereCollider));
    manager.registerTranslator("TextureAnimator", typed(&textureAnimator));
    manager.registerTranslator("TextureRotator", typed(&textureRotator, &textureRotatorObject));
    manager.registerTranslator("VelocityMatching", typed(&velocityMatching));
    manager.registerTranslator("Vortex", typed(&vortex, &vortexObject));
}

}  // namespace engine
