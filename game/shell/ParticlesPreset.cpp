/*
 * Turns a preset name into emission parameters by copying the matching row of a constant table
 * into the object's public fields. Particle::spawn builds one such object per burst, reads it for
 * each particle and releases it at the end. The variant is stored but does not affect which row is
 * taken. The table has no column for scalePulse, which therefore keeps its default of false.
 */
#include "shell/ParticlesPreset.h"

namespace game {

namespace {
namespace particles_preset {

/// One row of the preset table, in the order of `ParticlesPreset`'s fields.
struct Row {
    // Rows are filled by position in the order of these members. Most are floats, so swapping two
    // members would still compile while silently changing the presets.
    const char* name;
    int type, count;
    // lifeMin is a fraction of life, not seconds: "Shedding" with 1.5 and 0.5 lasts between 0.75
    // and 1.5 s.
    float life, lifeMin, speedMin, speedMax, angleMin, angleMax, endSpeed;
    // endScale multiplies the drawn start scale: "GlobalExplosion" grows from 0.2 to 0.2 * 36 =
    // 7.2.
    float scaleMin, scaleMax, endScale, spinMin, spinMax, radius, opacityStart, opacityEnd;
    // With fadePulse the opacity reaches its end value about halfway and then returns: "Dust"
    // rises from 0 towards 1 and fades out again.
    bool fadePulse, gravity;
};

// Equal limits fix a value, as the speed of 150 in "RightWave". "LocalFragments" reads as type 1,
// 3 particles, up to 1 s, speeds between 120 and 30 slowing to 0, in any direction.
constexpr Row kPresets[] = {
    {"LocalFragments", 1, 3, 1, 0.5f, 120, 30, 0, 360, 0, 0.5f, 0.5f, 0.5f, 5, 15, 10, 1, 0, false, false},
    {"LocalExplosion", 2, 1, 0.6f, 0.5f, 0, 0, 0, 0, 0, 0.2f, 0.2f, 4, 0, 0, 0, 1, 0, false, false},
    {"RingExplosion", 3, 1, 0.6f, 0.5f, 0, 0, 0, 0, 0, 0.6f, 0.6f, 4, 0, 0, 0, 1, 0, false, false},
    {"FireworkFragments", 1, 4, 1, 0.5f, 50, 70, 30, 150, 1, 0.5f, 1, 1, 3, 6, 30, 1, 0.5f, false, true},
    {"Firework", 1, 15, 1.3f, 0.5f, 200, 500, -135, -45, 0, 0.2f, 1, 0.1f, 0, 0, 15, 1, 0, false, true},
    {"HorizontalFragmentsLeft", 4, 6, 1, 0.5f, 750, 1000, 170, 190, 1, 2.4f, 2.4f, 0.5f, 5, 15, 10, 1, 1, false, false},
    {"HorizontalFragmentsRight", 4, 6, 1, 0.5f, 750, 1000, -10, 10, 1, 2.4f, 2.4f, 0.5f, 5, 15, 10, 1, 1, false, false},
    {"VerticalFragmentsUp", 4, 6, 1, 0.5f, 750, 1000, 260, 280, 1, 2.4f, 2.4f, 0.5f, 5, 15, 10, 1, 1, false, false},
    {"VerticalFragmentsDown", 4, 6, 1, 0.5f, 750, 1000, 80, 100, 1, 2.4f, 2.4f, 0.5f, 5, 15, 10, 1, 1, false, false},
    {"Pollen", 1, 4, 1, 0.5f, 15, 135, 0, 180, 0, 0.5f, 0.5f, 0.5f, 5, 15, 10, 1, 0, false, false},
    {"Shedding", 1, 30, 1.5f, 0.5f, 50, 150, 0, 360, 1, 0.3f, 0.3f, 0.5f, 5, 15, 10, 1, 0, false, true},
    {"Absorption", 2, 1, 0.6f, 0.5f, 0, 0, 0, 0, 0, 1.6f, 1.6f, 0.25f, 0, 0, 0, 1, 0, false, false},
    {"StaticParts", 4, 24, 0.6f, 0.5f, 15, 35, 0, 360, 0, 4, 4, 1, 5, 15, 25, 1, 0, false, false},
    {"RightWave", 2, 1, 0.6f, 0.5f, 150, 150, 0, 0, 2, 2.4f, 2.4f, 1, 0, 0, 0, 1, 0, false, false},
    {"LeftWave", 2, 1, 0.6f, 0.5f, 150, 150, 180, 180, 2, 2.4f, 2.4f, 1, 0, 0, 0, 1, 0, false, false},
    {"StarWin", 17, 1, 2.5f, 0.5f, 75, 150, 0, 360, 1, 0.05f, 0.3f, 7, 0, 0, 0, 1, 0, false, false},
    {"StarWin2", 4, 1, 3, 0.5f, 75, 150, 0, 360, 1, 0.5f, 4, 2, 0, 0, 0, 1, 0, false, false},
    {"GlobalExplosion", 2, 1, 0.6f, 0.5f, 0, 0, 0, 0, 0, 0.2f, 0.2f, 36, 0, 0, 0, 1, 0, false, false},
    {"Bubbles", 4, 2, 1, 0.8f, 40, 50, -90, -90, 1, 1, 1, 1, 0, 0, 30, 0, 0.5f, false, false},
    {"Dust", 1, 2, 2, 0.8f, 20, 25, 135, 135, 1, 0.1f, 0.1f, 1, 10, 30, 30, 0, 1, true, false},
    {"PulseLight", 4, 1, 3, 0.5f, 0, 0, 0, 0, 0, 0.1f, 0.1f, 100, 0, 0, 0, 0.5f, 0, false, false},
    {"SplashCenter", 4, 10, 1.5f, 0.5f, 25, 75, 180, 360, 1, 0.6f, 0.6f, 0.5f, 5, 15, 10, 1, 0, false, false},
    {"SplashLeft", 4, 10, 1.5f, 0.5f, 25, 75, 90, 270, 1, 0.6f, 0.6f, 0.5f, 5, 15, 10, 1, 0, false, false},
    {"SplashRight", 4, 10, 1.5f, 0.5f, 25, 75, -90, 90, 1, 0.6f, 0.6f, 0.5f, 5, 15, 10, 1, 0, false, false},
};

}  // namespace particles_preset
}  // namespace

ParticlesPreset::ParticlesPreset(const std::string& name, int variantValue) : variant(variantValue)
{
    for (const particles_preset::Row& row : particles_preset::kPresets) {
        // An exact, case-sensitive comparison of the text.
        if (name != row.name) continue;
        // Copied by name, so the class may order its fields differently from the row; a new column
        // needs its own line here.
        type = row.type;
        count = row.count;
        life = row.life;
        lifeMin = row.lifeMin;
        speedMin = row.speedMin;
        speedMax = row.speedMax;
        angleMin = row.angleMin;
        angleMax = row.angleMax;
        endSpeed = row.endSpeed;
        scaleMin = row.scaleMin;
        scaleMax = row.scaleMax;
        endScale = row.endScale;
        spinMin = row.spinMin;
        spinMax = row.spinMax;
        radius = row.radius;
        opacityStart = row.opacityStart;
        opacityEnd = row.opacityEnd;
        fadePulse = row.fadePulse;
        gravity = row.gravity;
        // Stops at the first match, so a later row with the same name would never be used.
        return;
    }
}

}  // namespace game
