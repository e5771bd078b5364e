/*
 * Checks the particle pool and the derived fields of a single particle, with no scene or renderer.
 * Particles get the widths 1, 2, 3 and so on, and the pool tests compare lists of those widths to
 * see which particle sits where and in what order. The pass tests walk the active list with
 * first() and next() while retireCurrent() and activate() change it under the walk. The last tests
 * call a bare particle directly.
 */
#include <gtest/gtest.h>

#include <vector>

#include "particle3d/Particle3DPool.h"
#include "particle3d/pu/PUParticle3D.h"

namespace engine::test {
namespace {

/// A pool of `count` free particles whose widths number them 1..count.
void fill(Particle3DPool& pool, int count) {
    for (int i = 1; i <= count; ++i) {
        auto* particle = new PUParticle3D();
        particle->width = static_cast<float>(i);
        pool.addFree(particle);
    }
}

// Reads the list front to back, so order is part of what is compared. The casts are exact because
// fill() stores small whole numbers.
std::vector<int> widths(const std::list<Particle3D*>& particles) {
    std::vector<int> result;
    for (const Particle3D* particle : particles) {
        result.push_back(static_cast<int>(particle->width));
    }
    return result;
}

TEST(Particle3DPool, activation_takes_free_particles_in_order_and_stops_when_none_is_free) {
    Particle3DPool pool;
    fill(pool, 2);
    EXPECT_EQ(pool.activate()->width, 1.0f);
    EXPECT_EQ(pool.activate()->width, 2.0f);
    EXPECT_EQ(pool.activate(), nullptr);
    EXPECT_EQ(pool.activeCount(), 2u);
    EXPECT_EQ(pool.freeCount(), 0u);
}

struct RetireCase {
    int live;      // particles active before the pass (numbered 1..live; one more waits free)
    int retired;   // width of the particle retired when the pass reaches it
    bool activate; // the free particle is activated right after the retirement
    std::vector<int> visited;
    std::vector<int> activeAfter;
    std::vector<int> freeAfter;
};

class Particle3DPoolPass : public ::testing::TestWithParam<RetireCase> {};

TEST_P(Particle3DPoolPass, a_pass_visits_every_particle_once_while_one_is_retired_and_one_activated) {
    const RetireCase& c = GetParam();
    Particle3DPool pool;
    fill(pool, c.live + 1);
    for (int i = 0; i < c.live; ++i) {
        pool.activate();
    }
    std::vector<int> visited;
    // next() must go on from the place the retired particle left, even at the end of the list. In
    // the case {3, 3, true} particle 3 is retired, 4 joins the back of the active list, and next()
    // has to return 4 before null ends the loop.
    for (Particle3D* particle = pool.first(); particle; particle = pool.next()) {
        visited.push_back(static_cast<int>(particle->width));
        if (static_cast<int>(particle->width) == c.retired) {
            pool.retireCurrent();
            // The retired particle goes to the back of the free list, so this takes particle live
            // + 1 and not the one just retired.
            if (c.activate) {
                pool.activate();
            }
        }
    }
    EXPECT_EQ(visited, c.visited);
    EXPECT_EQ(widths(pool.activeParticles()), c.activeAfter);
    EXPECT_EQ(widths(pool.freeParticles()), c.freeAfter);
}

INSTANTIATE_TEST_SUITE_P(Retire, Particle3DPoolPass,
                         ::testing::Values(RetireCase{3, 1, false, {1, 2, 3}, {2, 3}, {4, 1}},
                                           RetireCase{3, 2, false, {1, 2, 3}, {1, 3}, {4, 2}},
                                           RetireCase{3, 3, false, {1, 2, 3}, {1, 2}, {4, 3}},
                                           RetireCase{3, 1, true, {1, 2, 3, 4}, {2, 3, 4}, {1}},
                                           RetireCase{3, 3, true, {1, 2, 3, 4}, {1, 2, 4}, {3}},
                                           RetireCase{1, 1, true, {1, 2}, {2}, {1}}));

TEST(Particle3DPool, retiring_everything_keeps_the_particles_for_reuse) {
    Particle3DPool pool;
    fill(pool, 3);
    pool.activate();
    pool.activate();
    pool.retireAll();
    EXPECT_EQ(pool.activeCount(), 0u);
    // Particle 3 was still free and stays in front; 1 and 2 are appended in their active order.
    EXPECT_EQ(widths(pool.freeParticles()), (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(pool.first(), nullptr);
}

TEST(PUParticle3D, time_fraction_velocity_and_own_dimensions_follow_the_particle_fields) {
    PUParticle3D particle;
    particle.timeToLive = 4.0f;
    particle.totalTimeToLive = 10.0f;
    particle.process(0.1f);
    // Life spent over whole life: (10 - 4) / 10 = 0.6. The 0.1 s step does not enter the result.
    EXPECT_FLOAT_EQ(particle.timeFraction, 0.6f);

    particle.initialSpeed = 100.0f;
    particle.initialScaledDirectionLength = 100.0f;
    particle.direction = Vec3(0.0f, 50.0f, 0.0f);
    // Initial speed and initial length are equal, so their ratio is 1 and the result is the
    // current direction length, 50.
    EXPECT_FLOAT_EQ(particle.calculateVelocity(), 50.0f);

    PUParticle3D sized;
    sized.setOwnDimensions(2.0f, 0.0f, 6.0f);
    EXPECT_EQ(sized.width, 2.0f);
    // A dimension given as 0 does not make the field 0: the height stays at 1. The radius below is
    // half the largest side, 6 / 2 = 3.
    EXPECT_EQ(sized.height, 1.0f);
    EXPECT_EQ(sized.depth, 6.0f);
    EXPECT_EQ(sized.radius, 3.0f);
    EXPECT_TRUE(sized.hasOwnDimensions);
}

TEST(PUParticle3D, a_particle_with_no_life_at_all_is_at_its_end_rather_than_dividing_by_zero) {
    PUParticle3D particle;
    particle.timeToLive = 0.0f;
    particle.totalTimeToLive = 0.0f;
    particle.process(0.1f);
    // An unguarded 0 / 0 would give NaN, which does not compare equal to 1.
    EXPECT_EQ(particle.timeFraction, 1.0f);
}

}  // namespace
}  // namespace engine::test
