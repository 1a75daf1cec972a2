/*
 * Poses a small model with a LookAtIK, steps the runtime and measures where its head ends up
 * facing. The fixture puts the target level with the head and off to its right, so the turn is a
 * pure yaw that weight and maxAngle scale or limit. The last test keeps a twin model without the
 * component and works out its head pose by hand after each step, so both heads must agree to the
 * bit as inputs change one after another.
 */
#include "engine/animation/LookAtIK.h"

#include <functional>
#include <string>
#include <vector>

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
    // An unsigned angle: 90° left and 90° right read the same, so tests that care about the side
    // also look at forward().x.
    float HeadYaw() const { return Vector3::Angle(Vector3::Forward(), head->transform().forward()); }

    GameObject* model = nullptr;
    GameObject* head = nullptr;
    GameObject* target = nullptr;
    LookAtIK* look = nullptr;
};

TEST_F(LookAtIKTest, FindsTheHeadByName) {
    Runtime::Step();
    // Nothing assigned the head, and it sits two levels down, so the search has to go deeper than
    // direct children.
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

// The target is 90° away. The limit cuts that to 80° before the weight applies, so 0.5 gives 40°
// and not 45°. Weights of 7 and -1 act as 1 and 0.
INSTANTIATE_TEST_SUITE_P(Cases, Weights,
                         ::testing::Values(WeightCase{1.0f, 80.0f},  // stopped at maxAngle
                                           WeightCase{0.5f, 40.0f}, WeightCase{0.0f, 0.0f}, WeightCase{7.0f, 80.0f},
                                           WeightCase{-1.0f, 0.0f}));

TEST_F(LookAtIKTest, FollowsAMovingTargetAndRestsWhenItIsGone) {
    // Lifts the limit so that the full 90° can be reached.
    look->maxAngle = 180;
    Runtime::Step();
    EXPECT_NEAR(HeadYaw(), 90.0f, 0.5f);
    target->transform().SetPosition({0, 2, 10});
    // A single frame is enough: the head goes straight to the new direction, without easing.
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
    // With the look switched off, the head must simply be carried along by the body, which now
    // faces the target on +x.
    look->weight = 0;
    model->transform().SetEulerAngles({0, 90, 0});
    Runtime::Step();
    EXPECT_GT(head->transform().forward().x, 0.99f);
    look->weight = 1;
    Runtime::Step();
    EXPECT_GT(head->transform().forward().x, 0.99f) << "already facing the target";
}

// The head's pose the way the look was first written: the head put at rest, read, and
// turned from there.
Quaternion LookFromRest(Transform& h, Quaternion rest, const Transform& target, Vector3 offset, float weight,
                        float maxAngle) {
    // Must come before the reads below: starting from last frame's result would add turn upon
    // turn, and a target attached to the head would be read at the wrong place.
    h.SetLocalRotation(rest);
    float w = Mathf::Clamp01(weight);
    Vector3 toTarget = target.position() + offset - h.position();
    // A target closer than 0.0001 units gives no usable direction, so the head stays at rest, as
    // it does with no weight.
    if (w <= 0 || toTarget.SqrMagnitude() < 1e-8f) return h.localRotation();
    Quaternion from = h.rotation();
    // Limit first, weight second: at 90° away, a limit of 20° and a weight of 0.5 turn the head by
    // 10°; the other order would give 20°. A negative limit counts as 0.
    Quaternion look = Quaternion::RotateTowards(from, Quaternion::LookRotation(toTarget), std::max(0.0f, maxAngle));
    h.SetRotation(Quaternion::Slerp(from, look, w));
    return h.localRotation();
}

// The look is kept while its inputs stay the same; every input that changes must show,
// to the bit, against a twin model whose head is posed the long way every frame.
TEST_F(LookAtIKTest, KeptLookFollowsEveryInputToTheBit) {
    GameObject* twin = GameObject::Create("TwinModel");
    Transform& twinHead = twin->CreateChild("Neck")->CreateChild("Head")->transform();
    twinHead.SetLocalPosition({0, 2, 0});
    // A rest pose that is not the identity, so a look that ignored it would show. It is set before
    // the first frame runs.
    head->transform().SetLocalRotation(Quaternion::Euler(10, 5, 0));
    const Quaternion rest = head->transform().localRotation();  // what the look takes as rest
    struct Step {
        const char* name;
        std::function<void(Transform& model)> change;  // done to both models
        std::function<void()> other;                   // done once
    };
    auto neck = [](Transform& model) -> Transform& { return *model.GetChild(0); };
    Transform& h = head->transform();
    // Targets that hang on the head move whenever it turns, so the look's own result changes where
    // they are.
    Transform& eye = head->CreateChild("Eye")->transform();
    Transform& twinEye = twinHead.gameObject().CreateChild("Eye")->transform();
    eye.SetLocalPosition({0, 0.2f, 1});
    twinEye.SetLocalPosition({0, 0.2f, 1});
    // A table, one case a line: clang-format 14 breaks lambdas holding braces in a list.
    // clang-format off
    const std::vector<Step> steps = {
        {"first look", nullptr, nullptr},
        {"nothing changes", nullptr, nullptr},
        {"target moves", nullptr, [&] { target->transform().SetPosition({10, 3, 4}); }},
        {"body turns", [](Transform& m) { m.SetEulerAngles({0, 40, 0}); }, nullptr},
        {"neck moves", [&](Transform& m) { neck(m).SetLocalPosition({0, 0.5f, 1}); }, nullptr},
        {"neck scales", [&](Transform& m) { neck(m).SetLocalScale({2, 1, 1}); }, nullptr},
        {"half weight", nullptr, [&] { look->weight = 0.5f; }},
        {"narrow angle", nullptr, [&] { look->maxAngle = 20; }},
        {"offset", nullptr, [&] { look->targetOffset = {0, 1, 0}; }},
        {"someone else poses the head", nullptr, [&] { h.SetLocalRotation(Quaternion::Euler(0, 170, 0)); }},
        {"nothing changes again", nullptr, nullptr},
        {"target on the head", nullptr, [&] { look->SetTarget(&eye); }},
        {"target at the head", nullptr, [&] { look->SetTarget(&h); }},
        {"no weight", nullptr, [&] { look->weight = 0; }},
        {"weight back", nullptr, [&] { look->weight = 1; look->SetTarget(&target->transform()); }},
    };
    // clang-format on
    for (const Step& s : steps) {
        // Steps build on each other: the 20° limit set midway still holds in the last one.
        if (s.change) {
            s.change(model->transform());
            s.change(twin->transform());
        }
        if (s.other) s.other();
        // Read after the changes and before the frame, so a different stamp later can come only
        // from the frame itself.
        const std::uint64_t stamp = h.ReadWorldStamp();
        Runtime::Step();
        Transform* t = look->target();
        ASSERT_NE(t, nullptr);
        // The head and its eye need their counterparts on the twin, since they follow their own
        // head; other targets are shared by both models.
        const Transform& twinTarget = t == &h ? twinHead : t == &eye ? twinEye : *t;
        Quaternion want = LookFromRest(twinHead, rest, twinTarget, look->targetOffset, look->weight, look->maxAngle);
        EXPECT_TRUE(SameBits(h.localRotation(), want)) << s.name;
        // Matches both quiet steps, including the one right after another hand has posed the head:
        // equal bits are not enough there, the head must not be written at all.
        if (std::string(s.name).starts_with("nothing changes"))
            EXPECT_EQ(h.worldStamp(), stamp) << s.name << ": posed again";
    }
}

}  // namespace
}  // namespace animtest
