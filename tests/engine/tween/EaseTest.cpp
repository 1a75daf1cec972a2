/*
 * Checks the easing maths on its own, with no runtime and no game objects. One table of curves
 * drives the end point, clamping and name round-trip checks, and a second pins known values
 * between the ends. The punch wave is sampled densely, because its limits have to hold all along
 * the wave and not just at chosen points.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/tween/Ease.h"
#include "engine/tween/Tweens.h"

using namespace engine;

namespace {

// A curve left out of this list gets no end point, clamping or name check.
const Ease allEases[] = {Ease::Linear,    Ease::InQuad,     Ease::OutQuad,    Ease::InOutQuad,
                         Ease::InCubic,   Ease::OutCubic,   Ease::InOutCubic, Ease::InQuart,
                         Ease::OutQuart,  Ease::InOutQuart, Ease::InSine,     Ease::OutSine,
                         Ease::InOutSine, Ease::InBack,     Ease::OutBack,    Ease::InOutBack};

TEST(EaseTest, EveryCurveStartsAtZeroAndEndsExactlyAtOne) {
    for (Ease e : allEases) {
        SCOPED_TRACE(EaseName(e));
        // Compared exactly, so a curve built on a sine or a power may leave no rounding error at
        // its ends.
        EXPECT_EQ(EaseValue(e, 0), 0);
        EXPECT_EQ(EaseValue(e, 1), 1);
        EXPECT_EQ(EaseValue(e, -3), 0) << "clamped below";
        EXPECT_EQ(EaseValue(e, 7), 1) << "clamped above";
        Ease parsed{};
        ASSERT_TRUE(ParseEase(EaseName(e), &parsed));
        EXPECT_EQ(parsed, e);
    }
    // The null output also requires a failed parse to write nothing.
    EXPECT_FALSE(ParseEase("OutElasticBounce", nullptr));
}

TEST(EaseTest, KnownPointsOfTheCurves) {
    // InOutQuad at 0.25 is 2 * 0.25 * 0.25 = 0.125, and InSine at 0.5 is 1 - cos(pi / 4) =
    // 0.29289.
    const struct {
        Ease ease;
        float t, value;
    } cases[] = {
        {Ease::Linear, 0.5f, 0.5f},         {Ease::InQuad, 0.5f, 0.25f},      {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.5f, 0.5f},      {Ease::InOutQuad, 0.25f, 0.125f}, {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},      {Ease::OutCubic, 0.5f, 0.875f},   {Ease::InOutCubic, 0.5f, 0.5f},
        {Ease::InOutCubic, 0.25f, 0.0625f}, {Ease::InSine, 0.5f, 0.29289f},   {Ease::OutSine, 0.5f, 0.70711f},
    };
    for (auto c : cases) EXPECT_NEAR(EaseValue(c.ease, c.t), c.value, 1e-4) << EaseName(c.ease) << " at " << c.t;
    EXPECT_GT(EaseValue(Ease::OutBack, 0.8f), 1) << "overshoots";
    EXPECT_LT(EaseValue(Ease::InBack, 0.2f), 0) << "pulls back";
}

TEST(EaseTest, PunchWaveReturnsToRestAndHonoursElasticity) {
    EXPECT_EQ(PunchWave(0, 5, 1), 0);
    EXPECT_EQ(PunchWave(1, 5, 1), 0);
    EXPECT_NEAR(PunchWave(0.25f, 1, 1), 1, 1e-5) << "the first swing reaches the full punch";
    float lowest = 0, lowestStiff = 0;
    for (int i = 1; i < 1000; ++i) {
        float t = i / 1000.0f;
        lowest = std::min(lowest, PunchWave(t, 5, 1));
        // Starts at 0 and can only fall, so ending at exactly 0 means no sample was negative.
        lowestStiff = std::min(lowestStiff, PunchWave(t, 5, 0));
        EXPECT_LE(std::abs(PunchWave(t, 5, 1)), 1.0001f);
    }
    EXPECT_LT(lowest, -0.5f) << "elastic swings go back past the start";
    EXPECT_EQ(lowestStiff, 0) << "elasticity 0 never goes back past the start";
}

}  // namespace
