/*
 * Checks host::Random as a raw 32-bit stream, as a repeatable sequence for a seed, and as a source
 * of floats, ints and points in a sphere. Each test builds its own generators, so no state passes
 * between tests. The raw stream is held to fixed words, while the mappings are held to fixed
 * results and to their bounds and spread over many draws.
 */
#include "host/Random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace host {
namespace {

TEST(RandomTest, MatchesPcg32ReferenceOutput) {
    // pcg32_srandom_r(&rng, 42, 54) from the PCG reference implementation.
    Random r(42, 54);
    const uint32_t expected[] = {0xa15c02b7u, 0x7b47f409u, 0xba1d3330u,
                                 0x83d2f293u, 0xbfa4784bu, 0xcbed606eu};
    for (uint32_t e : expected) EXPECT_EQ(r.NextU32(), e);
}

TEST(RandomTest, SameSeedSameSequence) {
    Random a(1234), b(1234), c(1235);
    bool differs = false;
    for (int i = 0; i < 1000; ++i) {
        const uint32_t x = a.NextU32();
        EXPECT_EQ(x, b.NextU32());
        // c is drawn once per pass so the three streams stay in step. One mismatch is enough,
        // since different seeds may still agree on single words.
        if (x != c.NextU32()) differs = true;
    }
    EXPECT_TRUE(differs);

    // Both have already advanced by 1000 draws, so this also shows that Seed restarts a used
    // generator.
    a.Seed(7);
    b.Seed(7);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(a.Value(), b.Value());
        EXPECT_EQ(a.Range(-5, 9), b.Range(-5, 9));
        EXPECT_EQ(a.Range(-2.5f, 3.0f), b.Range(-2.5f, 3.0f));
        EXPECT_EQ(a.InsideUnitSphere(), b.InsideUnitSphere());
    }
}

TEST(RandomTest, DefaultSeedIsZero) {
    Random a, b(0);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(a.NextU32(), b.NextU32());
}

// Locks the exact numbers so an accidental change of the mapping shows up: recorded saves, replays
// and traces depend on them.
TEST(RandomTest, GoldenValues) {
    // Braced initializers run left to right, so the draws happen in the written order. An added or
    // moved draw shifts the results after it.
    Random r(1);
    const uint32_t u[] = {r.NextU32(), r.NextU32(), r.NextU32()};
    const float v[] = {r.Value(), r.Value(), r.Value()};
    const int i[] = {r.Range(0, 100), r.Range(-50, 50), r.Range(3, 4)};
    const float f = r.Range(-1.0f, 1.0f);
    const uint32_t expectedU[] = {0xf063dc4bu, 0xb1241f91u, 0xf842f2c2u};
    const float expectedV[] = {0x1.4cb6dcp-1f, 0x1.380536p-2f, 0x1.8637fp-1f};
    const int expectedI[] = {12, 1, 3};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(u[k], expectedU[k]) << k;
        EXPECT_EQ(v[k], expectedV[k]) << k;
        EXPECT_EQ(i[k], expectedI[k]) << k;
    }
    EXPECT_EQ(f, -0x1.ec564p-1f);
}

TEST(RandomTest, ValueIsInClosedUnitRange) {
    Random r(99);
    float lo = 1.0f, hi = 0.0f;
    for (int i = 0; i < 200000; ++i) {
        const float v = r.Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        lo = std::fmin(lo, v);
        hi = std::fmax(hi, v);
    }
    // An even spread puts about 200 of the 200000 draws below 0.001 and as many above 0.999.
    EXPECT_LT(lo, 0.001f);
    EXPECT_GT(hi, 0.999f);
}

TEST(RandomTest, FloatRangeRespectsBounds) {
    Random r(5);
    // Includes equal and reversed bounds. The width of ±3.4e38 is 6.8e38, beyond the largest
    // float, and 100.00001f is the next float after 100, so rounding has no room.
    const float bounds[][2] = {{0.0f, 1.0f},     {-3.0f, -1.0f}, {-10.0f, 10.0f}, {2.0f, 2.0f},
                               {5.0f, -5.0f},    {1e-8f, 2e-8f}, {-1e30f, 1e30f},
                               {-3.4e38f, 3.4e38f}, {100.0f, 100.00001f}};
    for (const auto& b : bounds) {
        const float lo = std::fmin(b[0], b[1]), hi = std::fmax(b[0], b[1]);
        for (int i = 0; i < 20000; ++i) {
            const float v = r.Range(b[0], b[1]);
            ASSERT_GE(v, lo) << b[0] << " " << b[1];
            ASSERT_LE(v, hi) << b[0] << " " << b[1];
        }
    }
    EXPECT_EQ(r.Range(2.0f, 2.0f), 2.0f);
    EXPECT_EQ(r.Range(-7.5f, -7.5f), -7.5f);
}

TEST(RandomTest, IntRangeIsHalfOpenAndCoversAllValues) {
    Random r(11);
    const int bounds[][2] = {{0, 1}, {0, 10}, {-5, 3}, {-20, -10}, {100, 107}};
    for (const auto& b : bounds) {
        std::vector<int> counts(static_cast<size_t>(b[1] - b[0]), 0);
        for (int i = 0; i < 20000; ++i) {
            const int v = r.Range(b[0], b[1]);
            ASSERT_GE(v, b[0]);
            ASSERT_LT(v, b[1]);
            ++counts[static_cast<size_t>(v - b[0])];
        }
        // For {-5, 3} there are 8 values, so 2500 hits are expected for each and 2125 to 2875
        // pass.
        const double expected = 20000.0 / static_cast<double>(counts.size());
        for (size_t k = 0; k < counts.size(); ++k) {
            EXPECT_GT(counts[k], expected * 0.85) << "value " << b[0] + static_cast<int>(k);
            EXPECT_LT(counts[k], expected * 1.15) << "value " << b[0] + static_cast<int>(k);
        }
    }
}

TEST(RandomTest, IntRangeEdgeCases) {
    Random r(3);
    // An empty or reversed range gives back its first argument.
    EXPECT_EQ(r.Range(4, 4), 4);
    EXPECT_EQ(r.Range(4, 2), 4);
    EXPECT_EQ(r.Range(-3, -8), -3);
    for (int i = 0; i < 1000; ++i) {
        // This span is 2^32 - 1 values wide, too wide for an int.
        const int v = r.Range(INT32_MIN, INT32_MAX);
        ASSERT_LT(v, INT32_MAX);
        const int w = r.Range(INT32_MAX - 1, INT32_MAX);
        ASSERT_EQ(w, INT32_MAX - 1);
    }
}

TEST(RandomTest, InsideUnitSphere) {
    Random r(8);
    Vec3 sum(0.0f);
    bool negative[3] = {false, false, false};
    for (int i = 0; i < 20000; ++i) {
        const Vec3 p = r.InsideUnitSphere();
        ASSERT_LE(p.x * p.x + p.y * p.y + p.z * p.z, 1.0f);
        for (int k = 0; k < 3; ++k)
            if (p[k] < 0.0f) negative[k] = true;
        sum += p;
    }
    for (int k = 0; k < 3; ++k) {
        EXPECT_TRUE(negative[k]);
        // For points spread evenly through the ball, the mean of a coordinate strays by about
        // 0.003, well inside 0.02.
        EXPECT_NEAR(sum[k] / 20000.0f, 0.0f, 0.02f);
    }
}

}  // namespace
}  // namespace host
