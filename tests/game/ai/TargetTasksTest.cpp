// The conditions on the computer's target: distance, presence and line of sight.
#include <cmath>

#include "AITestSupport.h"
#include "game/ai/tasks/IsInSight.h"
#include "game/interfaces/IGetHit.h"

namespace aitest {
namespace {

using bt::TreeStatus;

// Target has no value here; the test sets it after loading.
constexpr const char* kWithinDistance = R"({
    "variables": {"Target": {"type": "object"}},
    "root": {"type": "CheckIfTargetIsWithinDistance", "Target": {"var": "Target"}, "Distance": 5}})";

TEST_F(AIWorld, WithinDistanceIsStrictAndCountsHeight) {
    GameObject* cpu = GameObject::Create("CPU");
    // Away from the origin, so that a task measuring the target's bare position would be caught:
    // with the offset (3, 0, 3.99) the target stands at (4, 0, 4.99), 6.4 from the origin but 4.99
    // from the computer.
    cpu->transform().SetPosition({1, 0, 1});
    BehaviorTree* tree = TreeOn(*cpu, kWithinDistance);
    GameObject* target = GameObject::Create("Human");
    tree->SetVariable("Target", target);

    struct Case {
        Vector3 offset;
        TreeStatus expected;
    };
    // The offsets sit close around the limit of 5. The first is sqrt(9 + 16) = 5, and whole
    // numbers keep that exact in float, so it really tests "less than" against "less or equal".
    // The second is 4.992, and (3, 3, 3) is sqrt(27) = 5.2, which passes only if the height is
    // ignored.
    const Case cases[] = {
        {{3, 0, 4}, TreeStatus::Failure},      // exactly 5 away
        {{3, 0, 3.99f}, TreeStatus::Success},  // just inside
        {{0, 5.5f, 0}, TreeStatus::Failure},   // straight above, out of reach
        {{3, 3, 3}, TreeStatus::Failure},      // 4.2 on the ground plane, 5.2 in all
        {{0, 0, 0}, TreeStatus::Success},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "offset " << c.offset.x << ", " << c.offset.y << ", " << c.offset.z);
        target->transform().SetPosition(cpu->transform().position() + c.offset);
        EXPECT_EQ(Tick(*tree), c.expected);
    }

    // A target that went fails instead of measuring to nothing.
    Destroy(target);
    // Destroy leaves the object pending; the frame lets the removal take effect before the tree is
    // asked.
    Runtime::Step();
    EXPECT_EQ(Tick(*tree), TreeStatus::Failure);
}

// The turn before a bite: on the spot, the yaw only, at its turn speed, done once it faces
// the target.
TEST_F(AIWorld, FaceTargetTurnsOnTheSpotAtItsSpeedUntilItFacesTheTarget) {
    GameObject* cpu = GameObject::Create("CPU");
    cpu->transform().SetPosition({2, 0, 3});
    // Tilted by a full look-at of its walk, as the seek task may leave it.
    cpu->transform().SetRotation(Quaternion::Euler(-20, 0, 0));
    BehaviorTree* tree = TreeOn(*cpu, R"({"variables": {"Target": {"type": "object"}},
        "root": {"type": "FaceTarget", "Target": {"var": "Target"}, "TurnSpeed": 360}})");
    GameObject* target = GameObject::Create("Human");
    target->transform().SetPosition({12, 6, 3});  // a quarter turn to the right, and above
    tree->SetVariable("Target", target);

    // The target is (10, 6, 0) away, but the expected facing leaves the height out: the turn has
    // to end level, which also takes away the tilt set above.
    const Quaternion facing = Quaternion::LookRotation(Vector3::Right(), Vector3::Up());
    int frames = 0;
    float lastAngle = Quaternion::Angle(cpu->transform().rotation(), facing);
    // Steps first, because the status says nothing about this run until a frame has passed. The
    // limit of 60 frames ends the loop if the task never finishes.
    do {
        Runtime::Step();
        ++frames;
        const float angle = Quaternion::Angle(cpu->transform().rotation(), facing);
        // This only catches a turn that is too fast; one that is too slow shows in the frame count
        // below. The 0.01 allows for float rounding.
        EXPECT_LE(lastAngle - angle, 360.0f / 60 + 0.01f) << "no faster than its speed";
        lastAngle = angle;
    } while (tree->ExecutionStatus() == bt::TreeStatus::Running && frames < 60);
    EXPECT_EQ(tree->ExecutionStatus(), bt::TreeStatus::Success);
    // The tilt of 20 and the yaw of 90 combine to about 91.7 degrees. At 360 / 60 = 6 a frame that
    // is 15.3, so 16 frames, with one to spare on either side.
    EXPECT_GE(frames, 15) << "about 92 degrees at 6 a frame";
    EXPECT_LE(frames, 17);
    EXPECT_LT(Quaternion::Angle(cpu->transform().rotation(), facing), 0.01f) << "level, facing the target";
    EXPECT_EQ(cpu->transform().position(), Vector3(2, 0, 3)) << "it turns on the spot";

    // Already facing it, or standing on its spot: done at once. No target: it fails.
    EXPECT_EQ(Tick(*tree), bt::TreeStatus::Success);
    // Straight above the computer, so the direction on the ground has no length and gives no yaw.
    // The task must then succeed and leave the rotation as it was.
    target->transform().SetPosition({2, 4, 3});
    EXPECT_EQ(Tick(*tree), bt::TreeStatus::Success);
    EXPECT_LT(Quaternion::Angle(cpu->transform().rotation(), facing), 0.01f);
    Destroy(target);
    Runtime::Step();
    EXPECT_EQ(Tick(*tree), bt::TreeStatus::Failure);
}

// A target whose death the test decides through the flag. GetHit does nothing, so no hit can
// change the answer.
class Mortal : public Component, public game::IGetHit {
public:
    bool dead = false;
    void GetHit(float) override {}
    bool CheckIfIsDead() override { return dead; }
};

TEST_F(AIWorld, DeadOrNullSucceedsOnlyWithoutALiveTarget) {
    GameObject* cpu = GameObject::Create("CPU");
    // Without any Target setting the task cannot tell: it fails.
    BehaviorTree* unset = TreeOn(*cpu, R"({"root": {"type": "CheckIfTargetIsDeadOrNull"}})");
    EXPECT_EQ(Tick(*unset), TreeStatus::Failure);

    // A second object, so that each tree runs on its own. Here the setting exists but its variable
    // is empty, which counts as no target and succeeds, unlike the missing setting above.
    GameObject* cpu2 = GameObject::Create("CPU2");
    BehaviorTree* tree = TreeOn(*cpu2, R"({
        "variables": {"Target": {"type": "object"}},
        "root": {"type": "CheckIfTargetIsDeadOrNull", "Target": {"var": "Target"}}})");
    EXPECT_EQ(Tick(*tree), TreeStatus::Success) << "empty variable";

    GameObject* human = GameObject::Create("Human");
    tree->SetVariable("Target", human);
    // The human has no IGetHit yet; a target that cannot say whether it is dead counts as alive.
    EXPECT_EQ(Tick(*tree), TreeStatus::Failure) << "a live fighter";

    auto* mortal = human->AddComponent<Mortal>();
    EXPECT_EQ(Tick(*tree), TreeStatus::Failure) << "alive by its own account";
    mortal->dead = true;
    EXPECT_EQ(Tick(*tree), TreeStatus::Success) << "dead by its own account";
    // The task also writes: finding the target dead, it empties the shared variable, so other
    // tasks reading it no longer see the body. That is why a new object is set below.
    EXPECT_FALSE(tree->GetVariable<Ref<GameObject>>("Target")) << "a dead target is let go";

    // It carries no IGetHit, so as long as it exists it would count as alive; success can come
    // only from its removal.
    GameObject* other = GameObject::Create("Other");
    tree->SetVariable("Target", other);
    Destroy(other);
    Runtime::Step();
    EXPECT_EQ(Tick(*tree), TreeStatus::Success) << "a removed object";
}

// The computer at the origin looking for the human 10 ahead.
class SightTest : public AIWorld {
protected:
    void SetUp() override {
        AIWorld::SetUp();
        cpu = GameObject::Create("CPU");
        // The box is 2 deep around z = 10, so its near face is at 10 - 1 = 9, where a clear cast
        // is expected to hit.
        human = Box("Human", {0, 1, 10}, {2, 2, 2}, "Player", "Player");
        tree = TreeOn(*cpu, R"({
            "variables": {"Player": {"type": "object"}},
            "root": {"type": "IsInSight", "Target": {"var": "Player"}, "OffsetPosition": [0, 0, 0],
                     "SphereCastRadius": 0.2, "SphereRaycastDistance": 20, "LayerToHit": "Player, Obstacle"}})");
        tree->SetVariable("Player", human);
    }
    // Gives the root task itself, so that a test can read the results the last tick left in its
    // fields. It is valid only after SetUp has loaded the tree.
    game::IsInSight& Task() { return RootTask<game::IsInSight>(*tree); }

    GameObject* cpu = nullptr;
    GameObject* human = nullptr;
    BehaviorTree* tree = nullptr;
};

TEST_F(SightTest, AClearLineSeesTheTarget) {
    EXPECT_EQ(Tick(*tree), TreeStatus::Success);
    // The tree sets no tag; the task takes it from the target object.
    EXPECT_EQ(Task().TargetTag, "Player");
    EXPECT_TRUE(Task().DidSphereCastHit);
    EXPECT_TRUE(Task().TargetIsHit);
    EXPECT_NEAR(Task().HitPoint.z, 9.0f, 0.05f);
    const Vector3 dir = Task().RaycastDirection;
    EXPECT_NEAR(dir.Magnitude(), 1.0f, 1e-4f);
    // The cast aims from the origin at the target's position (0, 1, 10), so the slope is 1 / 10,
    // and the direction is normalized.
    EXPECT_NEAR(dir.y / dir.z, 0.1f, 1e-4f);
}

TEST_F(SightTest, WhatStandsInBetweenBlocksTheSight) {
    struct Case {
        const char* what;
        const char* layer;
        const char* tag;
        TreeStatus expected;
    };
    // The layer decides whether the cast notices a collider at all, and the tag whether that hit
    // is the target. "EnemyAI" differs from the human's "Player", so it blocks; "Default" is not
    // in the mask, so the cast goes through to the human.
    const Case cases[] = {
        {"a rock", "Obstacle", "Untagged", TreeStatus::Failure},
        {"a collider on a layer of the mask, even one of a fighter's tag", "Player", "EnemyAI", TreeStatus::Failure},
        {"a collider on a layer outside the mask", "Default", "Untagged", TreeStatus::Success},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* wall = Box("Wall", {0, 1, 5}, {4, 4, 0.5f}, c.layer, c.tag);
        Runtime::Step();
        EXPECT_EQ(Tick(*tree), c.expected);
        EXPECT_TRUE(Task().DidSphereCastHit);
        EXPECT_EQ(Task().TargetIsHit, c.expected == TreeStatus::Success);
        // The wall is 0.5 thick around z = 5, so its near face is at 4.75. In the passing case the
        // hit is on the human instead.
        if (c.expected == TreeStatus::Failure) {
            EXPECT_NEAR(Task().HitPoint.z, 4.75f, 0.05f);
        }
        // Removed before the next case; otherwise the rock would still block the case that expects
        // a clear view.
        Destroy(wall);
        Runtime::Step();
    }
}

TEST_F(SightTest, TooFarSeesNothing) {
    // Beyond the cast distance of 20, so nothing is hit at all. This differs from a blocked view,
    // where DidSphereCastHit is true and only TargetIsHit is false.
    human->transform().SetPosition({0, 1, 30});
    Runtime::Step();
    EXPECT_EQ(Tick(*tree), TreeStatus::Failure);
    EXPECT_FALSE(Task().DidSphereCastHit);
    EXPECT_FALSE(Task().TargetIsHit);
}

TEST_F(SightTest, AnUnknownLayerIsALoadError) {
    LogCapture log;
    auto* bad = GameObject::Create("CPU2")->AddComponent<BehaviorTree>();
    // One known name in the list does not save it: the whole tree is refused, and the log names
    // the layer that does not exist.
    EXPECT_FALSE(bad->LoadFromString(R"({"root": {"type": "IsInSight", "LayerToHit": "Player Lava"}})"));
    EXPECT_TRUE(log.Contains("Lava"));
}

}  // namespace
}  // namespace aitest
