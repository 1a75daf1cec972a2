#include "engine/animation/CameraShakeListener.h"
#include "engine/animation/CameraShakeSource.h"

#include "AnimationTestKit.h"

namespace animtest {
namespace {

class CameraShakeTest : public AnimationTest {
protected:
    void SetUp() override {
        AnimationTest::SetUp();
        source = GameObject::Create("Fighter")->AddComponent<CameraShakeSource>();
        source->duration = 0.5f;
    }
    CameraShakeSource* source = nullptr;
};

TEST_F(CameraShakeTest, ImpulseStartsAtFullStrengthAndDiesAway) {
    source->GenerateImpulse(0.3f);
    EXPECT_NEAR(source->CurrentOffset().y, -0.3f, 1e-5f);
    float previousPeak = 0.3f;
    // The envelope only falls: every quarter of the impulse is weaker than the last.
    for (int quarter = 0; quarter < 4; ++quarter) {
        float peak = 0;
        for (int i = 0; i < 7; ++i) {
            Runtime::Step();
            peak = std::max(peak, source->CurrentOffset().Magnitude());
        }
        EXPECT_LE(peak, previousPeak + 1e-5f);
        previousPeak = peak;
    }
    Runtime::Run(3);
    EXPECT_EQ(source->CurrentOffset(), Vector3{});
    EXPECT_FALSE(source->IsShaking());
}

TEST_F(CameraShakeTest, ImpulsesAddUpAcrossSources) {
    auto* other = GameObject::Create("Other")->AddComponent<CameraShakeSource>();
    source->GenerateImpulse(Vector3{1, 0, 0});
    other->GenerateImpulse(Vector3{0, 0, 2});
    source->GenerateImpulse(0.5f);
    Vector3 total = CameraShakeSource::TotalOffset();
    EXPECT_NEAR(total.x, 1.0f, 1e-5f);
    EXPECT_NEAR(total.y, -0.5f, 1e-5f);
    EXPECT_NEAR(total.z, 2.0f, 1e-5f);
    other->SetEnabled(false);
    EXPECT_NEAR(CameraShakeSource::TotalOffset().z, 0.0f, 1e-5f);
}

TEST_F(CameraShakeTest, BadImpulsesAreIgnored) {
    LogCapture log;
    source->GenerateImpulse(Vector3{std::nanf(""), 0, 0});
    source->GenerateImpulse(0.0f);
    source->duration = 0;
    source->GenerateImpulse(1.0f);
    EXPECT_FALSE(source->IsShaking());
    EXPECT_TRUE(log.Contains("non-finite"));
}

// Sets the camera absolutely each LateUpdate and notes where it found it, as a follow camera does.
class FollowCamera : public Component {
public:
    Vector3 seenInUpdate;
    void Update() override { seenInUpdate = transform().position(); }
    void LateUpdate() override { transform().SetPosition({0, 5, -10}); }
};

TEST_F(CameraShakeTest, ListenerShakesTheCameraAfterItsOwnCodeAndLeavesNoDrift) {
    GameObject* cam = GameObject::Create("FightCamera");
    auto* follow = cam->AddComponent<FollowCamera>();
    auto* listener = cam->AddComponent<CameraShakeListener>();
    Runtime::Step();
    source->GenerateImpulse(1.0f);
    Runtime::Step();
    EXPECT_NE(cam->transform().position(), (Vector3{0, 5, -10})) << "shaken at the end of the frame";
    EXPECT_EQ(cam->transform().position(), Vector3(0, 5, -10) + listener->appliedOffset());
    Runtime::Step();
    EXPECT_EQ(follow->seenInUpdate, (Vector3{0, 5, -10})) << "camera code never sees the shake";
    Runtime::Run(40);
    EXPECT_EQ(cam->transform().position(), (Vector3{0, 5, -10}));
    EXPECT_EQ(listener->appliedOffset(), Vector3{});
}

TEST_F(CameraShakeTest, DisablingTheListenerTakesItsOffsetOff) {
    GameObject* cam = GameObject::Create("FightCamera");
    cam->transform().SetPosition({1, 2, 3});
    auto* listener = cam->AddComponent<CameraShakeListener>();
    source->GenerateImpulse(1.0f);
    Runtime::Step();
    ASSERT_NE(listener->appliedOffset(), Vector3{});
    listener->SetEnabled(false);
    EXPECT_EQ(cam->transform().position(), (Vector3{1, 2, 3}));
}

}  // namespace
}  // namespace animtest
