// The rotation helpers' short cuts must give the very bits of the long way round: the
// fight's poses are compared bit for bit between builds.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Math.h"

using namespace engine;

namespace {

// NaN never equals itself under ==, so cases using it can only be checked by their bits.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

std::string Show(Quaternion q) {
    char buf[160];
    // Hexadecimal floats print each bit of the value and the sign of a zero, so two results that
    // differ in the last bit never look alike in a failure message.
    std::snprintf(buf, sizeof buf, "{%a, %a, %a, %a}", q.x, q.y, q.z, q.w);
    return buf;
}

// Slerp with the trigonometry at every t, as it was first written.
Quaternion SlerpEveryWay(Quaternion a, Quaternion b, float t) {
    t = Mathf::Clamp01(t);
    float d = Quaternion::Dot(a, b);
    // q and -q are the same rotation. Turning b round when the dot is negative takes the shorter
    // arc and leaves d at zero or above.
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // Above 0.9995 the angle is under about 0.032 rad and its sine nears zero; at d = 1 the
    // weights below would be 0 / 0. A straight blend, normalised, stands in. A NaN dot fails both
    // comparisons and goes on to the trigonometry.
    if (d > 0.9995f) {
        Quaternion r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
        return r.Normalized();
    }
    float theta = std::acos(d);
    float s = std::sin(theta);
    // At t = 0 the weights are 1 and 0, yet the sums still run: a.x = -0 with b.x = 0.6 gives -0 +
    // 0 = +0. Returning a as it stands would change the bits.
    float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
    return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.Normalized();
}

TEST(SameBitsTest, TellsZerosApartAndKnowsANaNsCopy) {
    EXPECT_TRUE(SameBits(Vector3{1, 2, 3}, Vector3{1, 2, 3}));
    // == calls these two equal; the bits of the sign differ.
    EXPECT_FALSE(SameBits(Vector3{0, 0, 0}, Vector3{-0.0f, 0, 0}));
    EXPECT_TRUE(SameBits(Quaternion{kNaN, 0, 0, 1}, Quaternion{kNaN, 0, 0, 1}));
    EXPECT_FALSE(SameBits(1.0f, std::nextafter(1.0f, 2.0f)));
}

TEST(LastResultTest, CallsAgainOnlyWhenTheArgumentsBitsChange) {
    LastResult<float, float> half;
    int calls = 0;
    auto f = [&](float v) {
        ++calls;
        return v / 2;
    };
    EXPECT_EQ(half.Of(4, f), 2);
    EXPECT_EQ(half.Of(4, f), 2);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(half.Of(6, f), 3);
    EXPECT_EQ(calls, 2);
    half.Of(0.0f, f);
    // The +0 call is the third, since 6 was held before it, and -0 makes the fourth. An == on the
    // argument would have handed back the stored +0, whose sign bit is clear.
    EXPECT_TRUE(std::signbit(half.Of(-0.0f, f))) << "-0 is another argument than +0";
    EXPECT_EQ(calls, 4);
}

TEST(QuaternionTest, EulerYawIsTheYOfTheEulerAngles) {
    // Odd inputs come first: all zeros, NaN, a length other than 1, and a turn close to 180
    // degrees.
    std::vector<Quaternion> rotations = {Quaternion::Identity(),      Quaternion{0, 0, 0, 0},
                                         Quaternion{kNaN, 0, 0, 1},   Quaternion{0, 0.3f, 0, 2.5f},
                                         Quaternion{0, 1, 0, -1e-8f}, Quaternion{0.1f, -0.7f, 0.2f, 0.6f}};
    // 6 * 7 * 3 = 126 more rotations, among them pitches at and near 90 degrees, where yaw and
    // roll run together.
    for (float x : {0.0f, 30.0f, 89.9f, 90.0f, -90.0f, 135.0f})
        for (float y : {0.0f, 45.0f, 179.99f, 180.0f, 270.0f, -10.0f, 359.9999f})
            for (float z : {0.0f, -60.0f, 200.0f}) rotations.push_back(Quaternion::Euler(x, y, z));
    for (Quaternion q : rotations) {
        float want = q.EulerAngles().y;
        EXPECT_TRUE(SameBits(q.EulerYaw(), want)) << Show(q) << ": " << q.EulerYaw() << " for " << want;
    }
}

TEST(QuaternionTest, SlerpGivesTheSameBitsAtEveryT) {
    const Quaternion a = Quaternion::Euler(10, 20, 30);
    // The pairs reach each branch of the reference. The negated copy has a dot of about -1, is
    // flipped and takes the straight blend. An infinite part gives an infinite dot and the same
    // blend, where even t = 0 yields NaN from inf * 0.
    const std::vector<std::pair<Quaternion, Quaternion>> pairs = {
        {a, Quaternion::Euler(10, 100, 30)},                   // far apart
        {a, Quaternion{-a.x, -a.y, -a.z, -a.w}},               // the same, other sign
        {a, Quaternion::Euler(-50, 200, 0)},                   // the other hemisphere
        {a, Quaternion::Euler(10, 20.5f, 30)},                 // close: the straight blend
        {Quaternion{0, 0, 0, 1}, Quaternion{0, -0.0f, 1, 0}},  // signed zeros
        {Quaternion{-0.0f, 0.6f, 0, 0.8f}, Quaternion{0.6f, 0, -0.0f, 0.8f}},
        {Quaternion{0, 1, 0, 1}, Quaternion{0.5f, 0, 0, 0.2f}},  // not unit length
        {a, Quaternion{kNaN, 0, 0, 1}},
        {Quaternion{kInf, 0, 0, 1}, a},
        {a, Quaternion{0, kInf, 0, 0}},
    };
    // -0, -2 and 3 test the clamp, 0 and 1 the ends where a short cut is most tempting.
    for (const auto& [from, to] : pairs)
        for (float t : {0.0f, 1.0f, -0.0f, -2.0f, 3.0f, 0.25f, 0.5f, 0.999f, 1e-7f}) {
            Quaternion got = Quaternion::Slerp(from, to, t), want = SlerpEveryWay(from, to, t);
            EXPECT_TRUE(SameBits(got, want))
                << Show(from) << " to " << Show(to) << " at " << t << ": " << Show(got) << " for " << Show(want);
        }
}

}  // namespace
