/*
 * Drives camera shake sources frame by frame and checks both the offset they give and the way a
 * listener puts it on a camera. The fixture owns one source with a half-second duration, and
 * TotalOffset sums over sources, so impulses from different objects meet there. The listener tests
 * step the runtime and compare the camera's position with the place its own code gave it. The last
 * test compares bits against a second camera that has no listener.
 */
#include "engine/animation/CameraShakeListener.h"
#include "engine/animation/CameraShakeSource.h"

#include <cstdint>
#include <functional>
#include <vector>

#include "AnimationTestKit.h"

namespace animtest {
namespace {

class CameraShakeTest : public AnimationTest {
protected:
    void SetUp() override {
        AnimationTest::SetUp();
        source = GameObject::Create("Fighter")->AddComponent<CameraShakeSource>();
        // At 60 steps a second an impulse lasts 30 frames; the frame counts in the tests below
        // rest on this.
        source->duration = 0.5f;
    }
    CameraShakeSource* source = nullptr;
};

TEST_F(CameraShakeTest, ImpulseStartsAtFullStrengthAndDiesAway) {
    source->GenerateImpulse(0.3f);
    // A plain number pushes downwards: 0.3 gives y = -0.3, and it shows before any frame has run.
    EXPECT_NEAR(source->CurrentOffset().y, -0.3f, 1e-5f);
    float previousPeak = 0.3f;
    // The envelope only falls: every quarter of the impulse is weaker than the last.
    for (int quarter = 0; quarter < 4; ++quarter) {
        float peak = 0;
        // The peak of seven frames is compared, not single frames, so an offset that swings
        // through zero does not upset the check. Four rounds of seven cover 28 of the 30 frames.
        for (int i = 0; i < 7; ++i) {
            Runtime::Step();
            peak = std::max(peak, source->CurrentOffset().Magnitude());
        }
        EXPECT_LE(peak, previousPeak + 1e-5f);
        previousPeak = peak;
    }
    // 28 + 3 = 31 frames, one past the end, where the offset must be exactly zero and not merely
    // small.
    Runtime::Run(3);
    EXPECT_EQ(source->CurrentOffset(), Vector3{});
    EXPECT_FALSE(source->IsShaking());
}

TEST_F(CameraShakeTest, ImpulsesAddUpAcrossSources) {
    auto* other = GameObject::Create("Other")->AddComponent<CameraShakeSource>();
    source->GenerateImpulse(Vector3{1, 0, 0});
    other->GenerateImpulse(Vector3{0, 0, 2});
    // A second impulse on the same source joins the first: x must still be 1 while y becomes -0.5.
    source->GenerateImpulse(0.5f);
    Vector3 total = CameraShakeSource::TotalOffset();
    EXPECT_NEAR(total.x, 1.0f, 1e-5f);
    EXPECT_NEAR(total.y, -0.5f, 1e-5f);
    EXPECT_NEAR(total.z, 2.0f, 1e-5f);
    other->SetEnabled(false);
    // Only the other source pushed along z, so disabling it must bring z back to 0 in the same
    // frame.
    EXPECT_NEAR(CameraShakeSource::TotalOffset().z, 0.0f, 1e-5f);
}

TEST_F(CameraShakeTest, BadImpulsesAreIgnored) {
    LogCapture log;
    source->GenerateImpulse(Vector3{std::nanf(""), 0, 0});
    source->GenerateImpulse(0.0f);
    // The strength of 1 below is valid, so only the zero duration can cause that impulse to be
    // ignored.
    source->duration = 0;
    source->GenerateImpulse(1.0f);
    EXPECT_FALSE(source->IsShaking());
    EXPECT_TRUE(log.Contains("non-finite"));
}

// Sets the camera absolutely each LateUpdate and notes where it found it, as a follow camera does.
class FollowCamera : public Component {
public:
    // LateUpdate overwrites the position, which would hide a leftover shake at the end of a frame;
    // reading it in Update exposes one.
    Vector3 seenInUpdate;
    void Update() override { seenInUpdate = transform().position(); }
    void LateUpdate() override { transform().SetPosition({0, 5, -10}); }
};

TEST_F(CameraShakeTest, ListenerShakesTheCameraAfterItsOwnCodeAndLeavesNoDrift) {
    GameObject* cam = GameObject::Create("FightCamera");
    auto* follow = cam->AddComponent<FollowCamera>();
    auto* listener = cam->AddComponent<CameraShakeListener>();
    // One frame without a shake lets the follow code place the camera at (0, 5, -10) first.
    Runtime::Step();
    source->GenerateImpulse(1.0f);
    Runtime::Step();
    EXPECT_NE(cam->transform().position(), (Vector3{0, 5, -10})) << "shaken at the end of the frame";
    EXPECT_EQ(cam->transform().position(), Vector3(0, 5, -10) + listener->appliedOffset());
    Runtime::Step();
    EXPECT_EQ(follow->seenInUpdate, (Vector3{0, 5, -10})) << "camera code never sees the shake";
    // Enough frames for the 30-frame impulse to run out.
    Runtime::Run(40);
    EXPECT_EQ(cam->transform().position(), (Vector3{0, 5, -10}));
    EXPECT_EQ(listener->appliedOffset(), Vector3{});
}

TEST_F(CameraShakeTest, DisablingTheListenerTakesItsOffsetOff) {
    GameObject* cam = GameObject::Create("FightCamera");
    // No follow code here: if the listener left its offset on, nothing else would put the camera
    // back.
    cam->transform().SetPosition({1, 2, 3});
    auto* listener = cam->AddComponent<CameraShakeListener>();
    source->GenerateImpulse(1.0f);
    Runtime::Step();
    ASSERT_NE(listener->appliedOffset(), Vector3{});
    listener->SetEnabled(false);
    // No frame runs in between, so disabling itself has to remove the offset.
    EXPECT_EQ(cam->transform().position(), (Vector3{1, 2, 3}));
}

// Without a shake the listener still moves the camera by +0 every frame, which on a
// turned and scaled mount can round its position; where that was seen to change nothing
// it is skipped. Each change must show, to the bit, against a twin moved by +0 each frame.
TEST_F(CameraShakeTest, AShakeOfNothingMovesTheCameraAsMovingByZeroWould) {
    // Builds the same turned, unevenly scaled mount with a camera child each time, so both cameras
    // start from equal values and round alike.
    auto rig = [](const char* name) {
        GameObject* mount = GameObject::Create(name);
        mount->transform().SetPosition({0.3f, 1.7f, -2.9f});
        mount->transform().SetEulerAngles({7, 33, 0});
        mount->transform().SetLocalScale({1, 1.3f, 0.7f});
        GameObject* cam = mount->CreateChild("Cam");
        cam->transform().SetLocalPosition({0.1f, 5.3f, -9.7f});
        return &cam->transform();
    };
    Transform& cam = *rig("Mount");
    Transform& twin = *rig("TwinMount");
    cam.gameObject().AddComponent<CameraShakeListener>();
    struct Change {
        const char* name;
        std::function<void(Transform& cam)> apply;  // done to both
    };
    // The changes pile up: each is applied to the pose the earlier ones left behind.
    const std::vector<Change> changes = {
        {"nothing", nullptr},
        {"mount turns",
         [](Transform& c) {
             c.parent()->SetEulerAngles({0, -71, 3});
         }},
        {"camera moves",
         [](Transform& c) {
             c.SetPosition({4.1f, 2.2f, 0.9f});
         }},
        {"mount scales",
         [](Transform& c) {
             c.parent()->SetLocalScale({0.9f, 1, 1.1f});
         }},
        {"camera turns", [](Transform& c) { c.SetLocalRotation(Quaternion::Euler(0, 12, 0)); }},
    };
    int settled = 0;
    // One frame for both: the step runs the listener on the first camera, then the twin gets its
    // move by zero. Local positions are compared because that is where the rounding gathers.
    auto frame = [&] {
        Runtime::Step();
        twin.Translate({});
        return SameBits(cam.localPosition(), twin.localPosition());
    };
    for (const Change& c : changes) {
        if (c.apply) {
            c.apply(cam);
            c.apply(twin);
        }
        EXPECT_TRUE(frame()) << c.name;
        // Some places round on and on; settled, the camera is left alone.
        int frames = 0;
        // Runs until a frame leaves the local position unchanged to the bit, or 100 frames have
        // passed. The starting value of zero differs from the camera's position, so at least one
        // frame runs.
        for (Vector3 was; frames < 100 && !SameBits(was, cam.localPosition()); ++frames) {
            was = cam.localPosition();
            EXPECT_TRUE(frame()) << c.name;
        }
        if (frames == 100) continue;
        ++settled;
        // Equal positions cannot tell a skipped move from one that changed nothing; the stamp,
        // read before the frame and compared after it, can.
        const std::uint64_t stamp = cam.ReadWorldStamp();
        EXPECT_TRUE(frame()) << c.name;
        EXPECT_EQ(cam.worldStamp(), stamp) << c.name << ": moved again";
    }
    // Changes that never settle skip the stamp check, so at least three of the five must reach it
    // or the test would prove little.
    EXPECT_GE(settled, 3);
}

}  // namespace
}  // namespace animtest
