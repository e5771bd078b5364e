/*
 * Checks the particle system in two halves: how particles are born, move, die and draw, and how
 * effect lists are loaded from disk. The simulation cases drive a manual clock in steps of 1/64 s,
 * through the director or by calling update directly, and compare particle data or pixels with
 * values worked out by hand. The loading cases write a property list, create a system from it and
 * look at its settings, its texture and the lines logged meanwhile. Both halves start from the
 * same basic set of keys and change only what a case is about.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "2d/LayerColor.h"
#include "2d/ParticleSystemQuad.h"
#include "2d/Sprite.h"
#include "CompressionTestSupport.h"
#include "SpriteTestSupport.h"
#include "base/Clock.h"
#include "base/Log.h"
#include "base/RandomHelper.h"
#include "scene/Scheduler.h"

namespace engine::test {
namespace {

// Frames of exactly 1/64 s, so emission counts are exact in binary floating point.
constexpr double kFrame = 1.0 / 64.0;

// The spawn generator as documented: a linear congruence seeded from the shared engine, whose
// low 15 bits make a value in [-1, 1).
std::vector<float> spawnDraws(std::uint32_t seed, int count)
{
    std::vector<float> draws;
    for (int i = 0; i < count; ++i) {
        // The multiplication wraps at 32 bits by the rules of unsigned arithmetic. The seed is
        // advanced before it is used, so the seed itself never appears as a draw.
        seed = seed * 134775813u + 1u;
        // The low bits run from 0 to 32767: 0 gives -1, 16384 gives 0 and 32767 gives just under
        // 1.
        draws.push_back(float(seed & 0x7FFFu) / 16384.0f - 1.0f);
    }
    return draws;
}

/// Four long-lived particles in gravity mode, rising at 64 points a second.
ValueMap gravityKeys();

// Runs particle systems under a clock that moves only when a test steps it, so the number of
// births in a frame is known beforehand.
class ParticleSimulation : public SpriteSceneTest {
protected:
    void SetUp() override
    {
        SpriteSceneTest::SetUp();
        drawFrame();  // the scene is running from here on
    }

    /// Writes `keys` as a particle list and loads it.
    ParticleSystemQuad* load(const ValueMap& keys, const std::string& name = "effect.plist")
    {
        // Each call overwrites the file of that name, so a later load under the same name reads
        // the new keys.
        writeText(name, PropertyList::serialize(keys));
        return ParticleSystemQuad::create(name);
    }

    /// Opaque white particles of `size` that stay where they are born.
    ParticleSystemQuad* loadWhiteDots(float size)
    {
        ParticleSystemQuad* system = load(gravityKeys());
        system->setTexture(cachedTexture(SpritePicture(8, 8, kWhite), "white"));
        system->setBlendFunc(BlendFunc::ALPHA_NON_PREMULTIPLIED);
        // Equal start and end colours keep the dots pure white for their whole life, so pixels can
        // be compared exactly.
        system->setStartColor(Color4F(1, 1, 1, 1));
        system->setEndColor(Color4F(1, 1, 1, 1));
        system->setStartSize(size);
        // With speed, gravity and position variance all zero, every particle sits on the emitter
        // and the dots overlap into one square.
        system->setSpeed(0);
        system->setGravity(Vec2::ZERO);
        system->setPosVar(Vec2::ZERO);
        return system;
    }

    /// Advances the test clock by one frame and runs it; returns the step the director took.
    float step()
    {
        // The clock must move before the main loop runs, or the director would measure a step of
        // zero and nothing would be born.
        clock.advanceSeconds(kFrame);
        director->mainLoop();
        return director->getDeltaTime();
    }

    ManualClock clock{std::chrono::steady_clock::now(), std::chrono::system_clock::now()};
    // Needs the clock above it to be constructed first and destroyed last, which the order of
    // declaration ensures.
    ScopedClock clockScope{clock};
};

ValueMap gravityKeys()
{
    // An angle of 90 points straight up, a duration of -1 emits without end, and a life of 10
    // seconds outlasts the short runs below. An end size of -1 means the particle keeps its start
    // size.
    return ValueMap{{"maxParticles", Value(4)},       {"emitterType", Value(0)},
                    {"particleLifespan", Value(10.0)}, {"angle", Value(90.0)},
                    {"speed", Value(64.0)},            {"gravityx", Value(0.0)},
                    {"gravityy", Value(-32.0)},        {"sourcePositionVariancex", Value(8.0)},
                    {"startParticleSize", Value(4.0)}, {"finishParticleSize", Value(-1.0)},
                    {"duration", Value(-1.0)},         {"startColorAlpha", Value(1.0)}};
}

TEST_F(ParticleSimulation, gravity_mode_particles_follow_the_documented_spawn_and_motion)
{
    ParticleSystemQuad* system = load(gravityKeys());
    ASSERT_NE(system, nullptr);
    system->setEmissionRate(128);  // two per frame until the budget of four is spent
    system->setPosition(0, 0);
    scene->addChild(system);

    // Seeded after loading and adding the system, so that nothing drawn during set-up can shift
    // the sequence. The local engine gets the same seed and predicts what the shared one hands
    // out.
    RandomHelper::seed(2024);
    std::mt19937 shared(2024);
    struct Expected {
        float x, y, dirY;
    };
    std::vector<Expected> expected;
    for (int frame = 0; frame < 12; ++frame) {
        const bool spawns = expected.size() < 4;
        // The system takes one number from the shared engine in a frame that spawns, so the local
        // engine must advance in those frames alone. With two births a frame, that is frames 0 and
        // 1.
        const std::uint32_t seed = spawns ? std::uint32_t(shared()) : 0;
        const float dt = step();
        ASSERT_FLOAT_EQ(dt, float(kFrame));
        if (spawns) {
            // Two particles: draws 0-1 are lives, 2-3 the x offsets.
            const std::vector<float> draws = spawnDraws(seed, 4);
            // A draw in [-1, 1) times the variance of 8 puts x between -8 and 8. The height has no
            // variance, and the whole speed of 64 goes upwards.
            for (int k = 0; k < 2; ++k) expected.push_back({8.0f * draws[std::size_t(2 + k)], 0.0f, 64.0f});
        }
        for (Expected& e : expected) {
            // Velocity changes before position, and a newborn particle already moves in its first
            // frame: the speed becomes 64 - 32/64 = 63.5 and the height 63.5/64, about 0.99.
            // Swapping the two lines would give a height of 1.
            e.dirY += -32.0f * dt;
            e.y += e.dirY * dt;
        }
    }
    ASSERT_EQ(system->getParticleCount(), 4);
    const ParticleData& data = system->getParticleData();
    for (int i = 0; i < 4; ++i) {
        // No particle dies within the 12 frames, so the order of birth is still the order in the
        // arrays.
        EXPECT_NEAR(data.posx[std::size_t(i)], expected[std::size_t(i)].x, 1e-3f) << i;
        EXPECT_NEAR(data.posy[std::size_t(i)], expected[std::size_t(i)].y, 1e-3f) << i;
        EXPECT_FLOAT_EQ(data.size[std::size_t(i)], 4.0f) << "end size -1 keeps the start size";
    }
}

TEST_F(ParticleSimulation, radius_mode_particles_circle_the_emitter_mirrored_by_the_y_flip)
{
    // An end radius of -1 keeps the particle on its starting circle of 10, so only the angle
    // changes.
    ValueMap keys{{"maxParticles", Value(1)},     {"emitterType", Value(1)},      {"particleLifespan", Value(10.0)},
                  {"maxRadius", Value(10.0)},     {"minRadius", Value(-1.0)},     {"rotatePerSecond", Value(90.0)},
                  {"yCoordFlipped", Value(-1)},   {"duration", Value(-1.0)}};
    ParticleSystemQuad* system = load(keys);
    ASSERT_NE(system, nullptr);
    system->setEmissionRate(128);
    scene->addChild(system);
    float elapsed = 0;
    for (int frame = 0; frame < 16; ++frame) elapsed += step();
    ASSERT_EQ(system->getParticleCount(), 1);
    const float angle = elapsed * 90.0f * 0.017453292f;  // the particle moves on its first frame too
    // Sixteen frames make a quarter second, or 22.5 degrees, which puts the particle near (-9.24,
    // 3.83). The flip shows in the sign of y.
    EXPECT_NEAR(system->getParticleData().posx[0], -std::cos(angle) * 10.0f, 1e-3f);
    EXPECT_NEAR(system->getParticleData().posy[0], std::sin(angle) * 10.0f, 1e-3f);
}

TEST_F(ParticleSimulation, emission_never_exceeds_the_budget_and_a_zero_duration_stops_after_one_frame)
{
    ParticleSystemQuad* system = load(gravityKeys());
    system->setEmissionRate(10000);
    // The rate asks for 10000 * 5 = 50000 births, and the budget allows 4.
    system->update(5.0f);  // a huge step still spawns only the budget
    EXPECT_EQ(system->getParticleCount(), 4);

    ParticleSystemQuad* once = load(gravityKeys());
    once->setDuration(0);
    once->setEmissionRate(128);
    once->update(float(kFrame));
    // The single active frame yields 128 / 64 = 2 particles. The budget has room for two more, so
    // the unchanged count after the next update shows that emission has stopped.
    EXPECT_EQ(once->getParticleCount(), 2);
    EXPECT_FALSE(once->isActive());
    once->update(float(kFrame));
    EXPECT_EQ(once->getParticleCount(), 2);
}

TEST_F(ParticleSimulation, a_negative_emission_rate_spawns_nothing_and_a_later_rate_spawns_as_asked)
{
    ParticleSystemQuad* system = load(gravityKeys());
    system->setEmissionRate(-128);
    for (int frame = 0; frame < 3; ++frame) {
        system->update(float(kFrame));
        EXPECT_EQ(system->getParticleCount(), 0) << frame;
    }
    // Exactly two are expected: a balance carried over from the negative frames would delay or
    // change this first batch.
    system->setEmissionRate(128);
    system->update(float(kFrame));
    EXPECT_EQ(system->getParticleCount(), 2);
}

TEST_F(ParticleSimulation, removal_keeps_every_live_particle)
{
    ParticleSystemQuad* system = load(gravityKeys());
    system->setEmissionRate(256);
    system->setLifeVar(0);
    system->update(float(kFrame));  // four particles of life 10
    ASSERT_EQ(system->getParticleCount(), 4);
    // Kill particles 0, 2 and 3: only the second survives, moved to the front.
    system->resetSystem();
    // The arrays are edited in place to give particle 1 a life and a position that can be
    // recognised after the others are removed.
    auto& data = const_cast<ParticleData&>(system->getParticleData());
    data.timeToLive[1] = 5;
    data.posx[1] = 123;
    // Stopped so that the update cannot fill the freed places with new particles.
    system->stopSystem();
    // The step is far shorter than the life of 5 given to particle 1, so only the spent ones are
    // removed.
    system->update(0.001f);
    ASSERT_EQ(system->getParticleCount(), 1);
    EXPECT_NEAR(data.posx[0], 123, 0.5f);
}

TEST_F(ParticleSimulation, a_quad_system_draws_its_particles_with_its_texture_and_nothing_without_them)
{
    ParticleSystemQuad* system = loadWhiteDots(16);
    system->setPosition(32, 32);
    scene->addChild(system);
    // The clock has not moved since set-up, so no time has passed in which a particle could be
    // born.
    EXPECT_EQ(drawFrame(), 0) << "no live particles, no command";
    system->setEmissionRate(128);
    step();
    EXPECT_EQ(readPixel(32, 32), kWhite);
    // A dot of 16 points centred on 32 covers 24 to 40, so 20 lies outside it.
    EXPECT_EQ(readPixel(20, 32), kClear);
    EXPECT_EQ(system->getDescription(), "<ParticleSystemQuad | Tag = -1, Total Particles = 4>");
}

// A custom program that does not compile comes back null: a system given it draws nothing (the
// layer under it shows), and the sprite drawn after it still shows in its own colour.
TEST_F(ParticleSimulation, a_system_given_a_program_that_did_not_build_draws_nothing)
{
    scene->addChild(LayerColor::create(Color4B(0, 0, 255, 255), kSize, kSize));
    ParticleSystemQuad* system = loadWhiteDots(16);
    system->setPosition(16, 32);
    scene->addChild(system);
    Sprite* after = Sprite::createWithTexture(cachedTexture(SpritePicture(16, 16, kRed), "red"));
    after->setPosition(48, 32);
    scene->addChild(after);
    system->setEmissionRate(128);
    step();
    // Proves that the system drew with its usual program, so its absence below must come from the
    // program change.
    ASSERT_EQ(readPixel(16, 32), kWhite);

    system->setGLProgram(programThatDidNotBuild());
    ASSERT_EQ(system->getGLProgramState(), nullptr) << "no program to draw with";
    step();
    EXPECT_EQ(readPixel(16, 32), kBlue) << "the layer under the particles";
    EXPECT_EQ(readPixel(48, 32), kRed) << "the sprite after them";
}

TEST_F(ParticleSimulation, a_system_that_ran_hidden_draws_its_particles_where_they_are_once_shown)
{
    // Shown by a per-frame update that runs before the system's own in the frame, or after it.
    for (const int priority : {0, 2}) {
        SCOPED_TRACE(priority);
        ParticleSystemQuad* system = loadWhiteDots(8);
        system->setSpeed(64);  // straight up, a point a frame
        system->setPosition(16, 8);
        system->setVisible(false);
        scene->addChild(system);
        system->setEmissionRate(128);
        step();
        // Stopped after the first frame, or later births would cover the spot that must be clear
        // at the end.
        system->stopSystem();
        for (int frame = 0; frame < 15; ++frame) step();
        Scheduler* scheduler = director->getScheduler();
        scheduler->schedulePerFrame([system](float) { system->setVisible(true); }, this, priority, false);
        step();
        // The callback holds a bare pointer to the system, so it is unscheduled before the system
        // is removed.
        scheduler->unscheduleUpdate(this);
        // The particles moved in 1 + 15 + 1 = 17 frames, their first included, so they have risen
        // from 8 to 25.
        EXPECT_EQ(readPixel(16, 25), kWhite) << "where the particles have risen to";
        EXPECT_EQ(readPixel(16, 9), kClear) << "where they were born";
        system->removeFromParent();
    }
}

TEST_F(ParticleSimulation, free_particles_stay_where_they_were_emitted_and_grouped_ones_follow_the_emitter)
{
    struct Case {
        ParticleSystem::PositionType type;
        int whiteX;  // where the particle is drawn once the emitter's parent has moved
        int clearX;
    };
    const Case cases[] = {{ParticleSystem::PositionType::FREE, 16, 48},
                          {ParticleSystem::PositionType::GROUPED, 48, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        Node* holder = Node::create();
        holder->setPosition(4, 4);
        holder->setScale(2.0f);
        scene->addChild(holder);
        ParticleSystemQuad* system = loadWhiteDots(8);
        system->setPositionType(c.type);
        system->setPosition(6, 6);  // (16, 16) on the screen
        holder->addChild(system);
        system->setEmissionRate(128);
        step();
        // With emission stopped, the particles seen after the move are the ones born before it.
        // Otherwise a free system would also show new ones at the emitter's new place.
        system->stopSystem();
        EXPECT_EQ(readPixel(16, 16), kWhite);
        holder->setPosition(36, 4);  // the emitter now stands at (48, 16)
        step();
        EXPECT_EQ(readPixel(c.whiteX, 16), kWhite);
        // At twice 8 points a dot is 16 wide, so the dots at 16 and 48 cannot overlap and one
        // pixel at each place decides.
        EXPECT_EQ(readPixel(c.clearX, 16), kClear);
        holder->removeFromParent();
    }
}

TEST_F(ParticleSimulation, an_auto_removed_system_leaves_its_parent_only_after_it_stopped_and_its_last_particle_died)
{
    // At 4 a second the first particle comes a quarter second in, and each lives a second; a
    // system that emits nothing at all is done at once.
    struct Case {
        const char* name;
        float duration;
        int stopFrame;  // when the system is stopped by hand, or -1
        float rate;
        int mostAlive;
    };
    // Births fall at 0.25 s and 0.5 s. A duration of 0.5 s lets both through, and a stop at frame
    // 40, which is 0.625 s, comes before a third at 0.75 s, so at most two are alive in either
    // case.
    for (const Case& c : {Case{"its duration runs out", 0.5f, -1, 4, 2}, Case{"stopped by hand", -1.0f, 40, 4, 2},
                          Case{"it emits nothing", -1.0f, -1, 0, 0}}) {
        ParticleSystemQuad* system = load(gravityKeys());
        system->setLife(1);
        system->setLifeVar(0);
        system->setEmissionRate(c.rate);
        system->setDuration(c.duration);
        system->setAutoRemoveOnFinish(true);
        // Keeps the system alive after its parent lets go, so it can still be examined. Once the
        // loop ends, this must be the one reference left.
        system->retain();
        scene->addChild(system);
        int mostAlive = 0;
        int countBefore = 0;
        int frame = 0;
        // The bound of 200 frames, just over three seconds, ends the loop if the system is never
        // removed, and the parent check then fails.
        for (; frame < 200 && system->getParent() != nullptr; ++frame) {
            if (frame == c.stopFrame) system->stopSystem();
            // Taken before the step, so when the loop ends it holds the count just before the
            // frame of removal. The two births are a quarter second apart, so one particle is left
            // by then.
            countBefore = system->getParticleCount();
            step();
            mostAlive = std::max(mostAlive, system->getParticleCount());
        }
        EXPECT_EQ(mostAlive, c.mostAlive) << c.name;
        EXPECT_EQ(system->getParent(), nullptr) << c.name;
        EXPECT_EQ(countBefore, c.mostAlive > 0 ? 1 : 0) << c.name << ": removed on the frame its last particle died";
        EXPECT_EQ(system->getReferenceCount(), 1u) << c.name << ": the scene let go of it once";
        system->release();
    }
}

// ---- loading ---------------------------------------------------------------------------------

class ParticleLoading : public SpriteSceneTest {
protected:
    ParticleSystemQuad* load(const ValueMap& keys)
    {
        writeText("effect.plist", PropertyList::serialize(keys));
        lines.clear();
        // Listens just while the list is loaded, so the lines belong to this load. The listener
        // holds this fixture and is taken off again before returning.
        setLogListener([this](const std::string& line) { lines.push_back(line); });
        ParticleSystemQuad* system = ParticleSystemQuad::create("effect.plist");
        setLogListener(nullptr);
        return system;
    }
    bool logged(const std::string& text) const
    {
        for (const std::string& line : lines) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }
    /// Base64 of the gzip (or zlib) stream of a PNG of `picture`.
    std::string embeddedPng(const SpritePicture& picture, bool gzip)
    {
        writePng("embedded.png", picture);
        // The picture is written as a real PNG file and its bytes are read back, so the embedded
        // data is what an image file would contain.
        std::ifstream in(root + "embedded.png", std::ios::binary);
        // The extra parentheses keep this from being parsed as the declaration of a function.
        std::vector<std::uint8_t> png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return base64Text(compressBytes(png, gzip));
    }
    std::vector<std::string> lines;
};

TEST_F(ParticleLoading, an_embedded_texture_loads_from_gzip_or_zlib)
{
    for (bool gzip : {true, false}) {
        ValueMap keys = gravityKeys();
        keys["textureImageData"] = Value(embeddedPng(SpritePicture(4, 2, kRed), gzip));
        ParticleSystemQuad* system = load(keys);
        ASSERT_NE(system, nullptr) << gzip;
        ASSERT_NE(system->getTexture(), nullptr) << gzip;
        // Width and height differ, so swapped sizes would be noticed.
        EXPECT_EQ(system->getTexture()->getPixelsWide(), 4);
        EXPECT_EQ(system->getTexture()->getPixelsHigh(), 2);
        // Empties the cache so that the zlib pass cannot be served the texture left by the gzip
        // pass.
        director->getTextureCache()->removeAllTextures();
    }
}

TEST_F(ParticleLoading, damaged_lists_load_what_is_valid_and_log_the_rest)
{
    struct Case {
        const char* name;
        const char* key;
        Value value;
        const char* message;
        int totalParticles;
    };
    // Each case spoils one key of an otherwise valid list. The load must still give a system, with
    // the expected budget and a log line containing the given text.
    const Case cases[] = {
        {"wrong type", "angle", Value(ValueVector{Value(1)}), "\"angle\"", 4},
        {"corrupt texture", "textureImageData", Value("H4sIAAAA!!not-really"), "corrupt", 4},
        {"no budget", "maxParticles", Value(0), "no particle budget", 0},
        {"huge budget", "maxParticles", Value(2000000000), "capped", ParticleSystem::kMaxParticleCount},
    };
    for (const Case& c : cases) {
        ValueMap keys = gravityKeys();
        keys[c.key] = c.value;
        ParticleSystemQuad* system = load(keys);
        ASSERT_NE(system, nullptr) << c.name;
        EXPECT_TRUE(logged(c.message)) << c.name;
        EXPECT_EQ(system->getTotalParticles(), c.totalParticles) << c.name;
        EXPECT_TRUE(std::isfinite(system->getEmissionRate())) << c.name;
        EXPECT_EQ(system->getTexture(), nullptr) << c.name;
        system->update(0.5f);
        EXPECT_EQ(drawFrame(), 0) << c.name << ": nothing to draw without a texture";
    }
}

TEST_F(ParticleLoading, an_unknown_emitter_type_fails_the_load)
{
    ValueMap keys = gravityKeys();
    keys["emitterType"] = Value(7);
    // Unlike the damaged values above, an unknown type leaves nothing to simulate, so the load
    // gives null and logs the reason.
    EXPECT_EQ(load(keys), nullptr);
    EXPECT_TRUE(logged("emitter type"));
}

TEST_F(ParticleLoading, a_configuration_name_makes_three_radius_keys_whole_numbers)
{
    ValueMap keys{{"maxParticles", Value(2)},      {"emitterType", Value(1)},       {"maxRadius", Value(10.75)},
                  {"minRadius", Value(3.5)},       {"rotatePerSecond", Value(45.9)}, {"particleLifespan", Value(1.0)},
                  {"blendFuncSource", Value(770.9)}, {"blendFuncDestination", Value(771)}};
    ParticleSystemQuad* plain = load(keys);
    EXPECT_FLOAT_EQ(plain->getStartRadius(), 10.75f);
    EXPECT_FLOAT_EQ(plain->getEmissionRate(), 2.0f);
    // The presence of this key is the one change between the two loads. It cuts 10.75 to 10, 3.5
    // to 3 and 45.9 to 45, dropping the fraction and not rounding.
    keys["configName"] = Value("named");
    ParticleSystemQuad* named = load(keys);
    EXPECT_FLOAT_EQ(named->getStartRadius(), 10.0f);
    EXPECT_FLOAT_EQ(named->getEndRadius(), 3.0f);
    EXPECT_FLOAT_EQ(named->getRotatePerSecond(), 45.0f);
    EXPECT_EQ(named->getBlendFunc().src, 770u);
    // A damaged list's number beyond an int reads as the int range's end, as the integer keys do.
    for (const auto& [source, expected] : std::vector<std::pair<double, int>>{{-70.5, -70}, {1e30, INT_MAX}, {-1e30, INT_MIN}}) {
        keys["blendFuncSource"] = Value(source);
        ParticleSystemQuad* damaged = load(keys);
        ASSERT_NE(damaged, nullptr);
        // The field is unsigned, so the expected int is converted the same way: -70 becomes
        // 4294967226.
        EXPECT_EQ(damaged->getBlendFunc().src, static_cast<unsigned int>(expected)) << source;
    }
}

TEST_F(ParticleLoading, a_list_changed_at_the_same_path_is_read_again_even_at_the_same_size)
{
    // Each change comes at once after the load before it, within any file system's time
    // granularity, and keeps the byte count: only the bytes tell the lists apart.
    struct Case {
        const char* name;
        bool replacedByRename;
    };
    for (const Case& c : {Case{"rewritten in place", false}, Case{"replaced by a rename", true}}) {
        ValueMap keys = gravityKeys();
        keys["maxParticles"] = Value(4);
        ASSERT_EQ(load(keys)->getTotalParticles(), 4) << c.name;
        // One digit replaces another, which keeps the file's length the same.
        keys["maxParticles"] = Value(5);
        if (c.replacedByRename) {
            writeText("next.plist", PropertyList::serialize(keys));
            ASSERT_EQ(std::rename((root + "next.plist").c_str(), (root + "effect.plist").c_str()), 0);
            // Created directly, because load would write the file again and undo the point of the
            // rename.
            ParticleSystemQuad* system = ParticleSystemQuad::create("effect.plist");
            ASSERT_NE(system, nullptr) << c.name;
            EXPECT_EQ(system->getTotalParticles(), 5) << c.name;
        } else {
            EXPECT_EQ(load(keys)->getTotalParticles(), 5) << c.name;
        }
    }
}

TEST_F(ParticleLoading, a_list_whose_embedded_picture_changed_on_disk_shows_the_new_picture)
{
    ValueMap keys = gravityKeys();
    keys["textureImageData"] = Value(embeddedPng(SpritePicture(4, 2, kRed), true));
    ParticleSystemQuad* before = load(keys);
    ASSERT_NE(before, nullptr);
    ASSERT_NE(before->getTexture(), nullptr);
    // The second picture has another width, so 4 or 2 tells which one a system shows.
    keys["textureImageData"] = Value(embeddedPng(SpritePicture(2, 2, kGreen), true));
    ParticleSystemQuad* after = load(keys);
    // Created without writing the file again, so the list on disk is the one the previous system
    // was loaded from.
    ParticleSystemQuad* another = ParticleSystemQuad::create("effect.plist");
    ASSERT_NE(after, nullptr);
    ASSERT_NE(after->getTexture(), nullptr);
    EXPECT_EQ(after->getTexture()->getPixelsWide(), 2);
    EXPECT_EQ(another->getTexture(), after->getTexture()) << "systems of the same list share its picture";
    EXPECT_EQ(before->getTexture()->getPixelsWide(), 4) << "a system made earlier keeps its own";
}

TEST_F(ParticleLoading, a_texture_named_in_another_directory_is_looked_up_beside_the_list)
{
    ::mkdir((root + "effects").c_str(), 0755);
    writePng("effects/spark.png", SpritePicture(2, 2, kGreen));
    ValueMap keys = gravityKeys();
    // No such directory is made here. The picture is found by its file name alone, in the
    // directory of the list.
    keys["textureFileName"] = Value("elsewhere/spark.png");
    // Written by hand because the fixture's load puts its list in the root directory, while this
    // one must lie beside the picture.
    writeText("effects/fire.plist", PropertyList::serialize(keys));
    ParticleSystemQuad* system = ParticleSystemQuad::create("effects/fire.plist");
    ASSERT_NE(system, nullptr);
    ASSERT_NE(system->getTexture(), nullptr);
    EXPECT_EQ(system->getTexture()->getPixelsWide(), 2);
}

}  // namespace
}  // namespace engine::test
