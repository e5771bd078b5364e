#pragma once

// The moving-sprite workload shared by bench_peer_sprites (the engine) and bench_raw_sprites
// (its raw-GL floor), the same as the peer programs': N sprites of 32 × 32 pixels at 640 × 1140,
// positions from a fixed seed moving and bouncing off the edges each frame, one picture (a disc
// with straight alpha), the median frame after 30 warm-up frames.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace peer_sprite_workload {

constexpr int kWidth = 640, kHeight = 1140, kSide = 32, kWarmUpFrames = 30;

// Top-left corner (y down) and velocity in pixels per frame.
struct Bunny {
    float x, y, vx, vy;
};

inline std::vector<Bunny> makeBunnies(int count)
{
    std::vector<Bunny> bunnies(std::size_t(std::max(count, 0)));
    std::uint32_t seed = 12345;
    auto random = [&] {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1u << 24);
    };
    for (Bunny& b : bunnies) {
        b.x = random() * (kWidth - kSide);
        b.y = random() * (kHeight - kSide);
        b.vx = random() * 8 - 4;
        b.vy = random() * 8 - 4;
    }
    return bunnies;
}

inline void step(std::vector<Bunny>& bunnies)
{
    for (Bunny& b : bunnies) {
        b.x += b.vx;
        b.y += b.vy;
        if (b.x < 0 || b.x > kWidth - kSide) b.vx = -b.vx;
        if (b.y < 0 || b.y > kHeight - kSide) b.vy = -b.vy;
    }
}

// RGBA rows from the top: a colour ramp inside a disc, transparent outside.
inline std::vector<std::uint8_t> ballPixels()
{
    std::vector<std::uint8_t> pixels(kSide * kSide * 4);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const float dx = float(x) - 15.5f, dy = float(y) - 15.5f;
            std::uint8_t* p = &pixels[std::size_t((y * kSide + x) * 4)];
            p[0] = std::uint8_t(80 + x * 5);
            p[1] = std::uint8_t(200 - y * 4);
            p[2] = 220;
            p[3] = dx * dx + dy * dy < 15.5f * 15.5f ? 255 : 0;
        }
    }
    return pixels;
}

// Prints "<who> n=N median_ms=... p90_ms=..." from the frame times (sorted here).
inline void report(const char* who, int count, std::vector<double>& times)
{
    if (times.empty()) return;
    std::sort(times.begin(), times.end());
    std::printf("%s n=%d median_ms=%.3f p90_ms=%.3f\n", who, count, times[times.size() / 2],
                times[times.size() * 9 / 10]);
}

}  // namespace peer_sprite_workload
