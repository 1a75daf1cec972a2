#include "engine/animation/LookAtIK.h"

#include "AnimationTestKit.h"

namespace animtest {
namespace {

class LookAtIKTest : public AnimationTest {
protected:
    void SetUp() override {
        AnimationTest::SetUp();
        model = GameObject::Create("DinosaurModel");
        head = model->CreateChild("Neck")->CreateChild("Head");
        head->transform().SetLocalPosition({0, 2, 0});
        target = GameObject::Create("Opponent");
        target->transform().SetPosition({10, 2, 0});  // 90° to the right of the head's forward
        look = model->AddComponent<LookAtIK>();
        look->SetTarget(&target->transform());
    }
    float HeadYaw() const { return Vector3::Angle(Vector3::Forward(), head->transform().forward()); }

    GameObject* model = nullptr;
    GameObject* head = nullptr;
    GameObject* target = nullptr;
    LookAtIK* look = nullptr;
};

TEST_F(LookAtIKTest, FindsTheHeadByName) {
    Runtime::Step();
    EXPECT_EQ(look->head(), &head->transform());
}

struct WeightCase {
    float weight;
    float yaw;
};

class Weights : public LookAtIKTest, public ::testing::WithParamInterface<WeightCase> {};

TEST_P(Weights, TurnTheHeadThatFarTowardsTheTarget) {
    look->weight = GetParam().weight;
    Runtime::Run(3);  // applied each frame from the rest pose, so no build-up
    EXPECT_NEAR(HeadYaw(), GetParam().yaw, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Cases, Weights,
                         ::testing::Values(WeightCase{1.0f, 80.0f},  // stopped at maxAngle
                                           WeightCase{0.5f, 40.0f}, WeightCase{0.0f, 0.0f},
                                           WeightCase{7.0f, 80.0f}, WeightCase{-1.0f, 0.0f}));

TEST_F(LookAtIKTest, FollowsAMovingTargetAndRestsWhenItIsGone) {
    look->maxAngle = 180;
    Runtime::Step();
    EXPECT_NEAR(HeadYaw(), 90.0f, 0.5f);
    target->transform().SetPosition({0, 2, 10});
    Runtime::Step();
    EXPECT_NEAR(HeadYaw(), 0.0f, 0.5f);
    target->transform().SetPosition({-10, 2, 0});
    Runtime::Step();
    EXPECT_NEAR(HeadYaw(), 90.0f, 0.5f);
    EXPECT_LT(head->transform().forward().x, -0.99f);
    Destroy(target);
    Runtime::Run(2);
    EXPECT_NEAR(HeadYaw(), 0.0f, 0.01f) << "back to its rest pose";
}

TEST_F(LookAtIKTest, TurnsWithTheBodyItSitsOn) {
    look->weight = 0;
    model->transform().SetEulerAngles({0, 90, 0});
    Runtime::Step();
    EXPECT_GT(head->transform().forward().x, 0.99f);
    look->weight = 1;
    Runtime::Step();
    EXPECT_GT(head->transform().forward().x, 0.99f) << "already facing the target";
}

}  // namespace
}  // namespace animtest
