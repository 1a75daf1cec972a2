// The debug shapes the opponent's tasks leave: each goes at its own time, the rest keep
// the order they were drawn in, and the oldest make way past the cap.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "game/ai/DebugDraw.h"

namespace {

using engine::Runtime;
using game::DebugDraw;

// Shapes told apart by their radius.
std::vector<float> Radii() {
    std::vector<float> out;
    for (const game::DebugShape& s : DebugDraw::Shapes()) out.push_back(s.radius);
    return out;
}

void Frames(int n) {
    for (int i = 0; i < n; ++i) Runtime::Step();
}

class DebugDrawTest : public ::testing::Test {
protected:
    void SetUp() override { Runtime::Reset(); }
    void TearDown() override { Runtime::Reset(); }
};

// A duration of n frames and a half: no expiry falls on a frame's clock.
float FramesAndAHalf(int n) { return (float(n) + 0.5f) / 60.0f; }

TEST_F(DebugDrawTest, EachShapeGoesAtItsOwnTimeAndTheRestKeepTheirOrder) {
    struct Case {
        std::string name;
        std::vector<float> durations;  // shape i has radius i + 1, drawn one frame apart
        int framesAfter;
        std::vector<float> left;
    };
    const std::vector<Case> cases = {
        {"same durations",
         {FramesAndAHalf(60), FramesAndAHalf(60), FramesAndAHalf(60), FramesAndAHalf(60)},
         58,
         {3, 4}},
        {"growing durations", {FramesAndAHalf(30), FramesAndAHalf(60), FramesAndAHalf(90)}, 60, {3}},
        {"a short one after long ones",
         {FramesAndAHalf(120), FramesAndAHalf(120), FramesAndAHalf(12), FramesAndAHalf(120)},
         30,
         {1, 2, 4}},
        {"a long one first",
         {FramesAndAHalf(180), FramesAndAHalf(30), FramesAndAHalf(30), FramesAndAHalf(60)},
         45,
         {1, 4}},
        {"a negative duration is none", {-1, FramesAndAHalf(60)}, 1, {2}},
        {"all gone", {FramesAndAHalf(60), FramesAndAHalf(30), FramesAndAHalf(120)}, 200, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Runtime::Reset();
        for (size_t i = 0; i < c.durations.size(); ++i) {
            DebugDraw::WireSphere({}, float(i + 1), engine::Color::White(), c.durations[i]);
            Runtime::Step();
        }
        Frames(c.framesAfter);
        EXPECT_EQ(Radii(), c.left);
    }
}

TEST_F(DebugDrawTest, OutOfOrderShapesStillGoInTimeAfterward) {
    DebugDraw::WireSphere({}, 1, engine::Color::White(), FramesAndAHalf(120));
    DebugDraw::WireSphere({}, 2, engine::Color::White(), FramesAndAHalf(30));  // goes before the first
    Frames(40);
    EXPECT_EQ(Radii(), (std::vector<float>{1}));
    // In time order again: these go one after the other, after the first.
    DebugDraw::WireSphere({}, 3, engine::Color::White(), FramesAndAHalf(90));
    Runtime::Step();
    DebugDraw::WireSphere({}, 4, engine::Color::White(), FramesAndAHalf(90));
    Frames(80);
    EXPECT_EQ(Radii(), (std::vector<float>{3, 4}));
    Frames(10);
    EXPECT_EQ(Radii(), (std::vector<float>{4}));
    DebugDraw::Clear();
    EXPECT_TRUE(Radii().empty());
}

TEST_F(DebugDrawTest, PastTheCapTheOldestGoFirst) {
    const int count = int(DebugDraw::MaxShapes) + 3;
    for (int i = 0; i < count; ++i)
        DebugDraw::WireSphere({}, float(i), engine::Color::White(), i == 1 ? FramesAndAHalf(30) : FramesAndAHalf(600));
    Frames(60);
    const std::vector<float> left = Radii();
    ASSERT_EQ(left.size(), DebugDraw::MaxShapes);
    EXPECT_EQ(left.front(), 3);
    EXPECT_EQ(left.back(), float(count - 1));
}

}  // namespace
