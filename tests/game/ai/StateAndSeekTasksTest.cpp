// The shared AIState tasks, the walk to a target, and the tasks that act through the fighter.
#include "AITestSupport.h"
#include "engine/animation/Animator.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavSurface.h"
#include "game/ai/AIState.h"
#include "game/ai/tasks/SeekV2.h"
#include "game/player/PlayerCombat.h"
#include "engine/core/Templates.h"
#include "net/client/NetworkClient.h"
#include "net/client/NetworkView.h"

namespace aitest {
namespace {

using bt::TreeStatus;
using game::AIState;

// A Sequence stops at its first failing child, so Failure alone would not tell which comparison
// failed. The value read afterwards does: isGuarding can be there only if the first two
// comparisons passed and both writes ran, one taking its value from a variable and one from a
// literal.
TEST_F(AIWorld, SetSharedAIStateWritesWhatCompareAIStateReads) {
    GameObject* cpu = GameObject::Create("CPU");
    BehaviorTree* tree = TreeOn(*cpu, R"({
        "variables": {"CurrentAIState": {"type": "AIState", "value": "isSeeking"},
                      "Wanted": {"type": "AIState", "value": "isRetreating"}},
        "root": {"type": "Sequence", "children": [
            {"type": "CompareAIState", "CurrentAIState": {"var": "CurrentAIState"}, "EqualTo": "isSeeking"},
            {"type": "SetSharedAIState", "targetValue": {"var": "Wanted"}, "targetVariable": {"var": "CurrentAIState"}},
            {"type": "CompareAIState", "CurrentAIState": {"var": "CurrentAIState"}, "EqualTo": "isRetreating"},
            {"type": "SetSharedAIState", "targetValue": "isGuarding", "targetVariable": {"var": "CurrentAIState"}},
            {"type": "CompareAIState", "CurrentAIState": {"var": "CurrentAIState"}, "EqualTo": "isSeeking"}]}})");
    // The last comparison fails: the state moved on to isGuarding.
    EXPECT_EQ(Tick(*tree), TreeStatus::Failure);
    EXPECT_EQ(tree->GetVariable<AIState>("CurrentAIState"), AIState::isGuarding);
    EXPECT_EQ(tree->GetVariable<AIState>("Wanted"), AIState::isRetreating) << "the source is left alone";
}

// A 20 x 20 floor; the computer at (-5, 0, 0) with its path agent.
class SeekTest : public AIWorld {
protected:
    void SetUp() override {
        AIWorld::SetUp();
        GameObject* floor = GameObject::Create("Floor");
        // A height of 1 centred at -0.5 puts the top face at 0, the height at which the walker and
        // its goals are placed. The floor reaches from -10 to 10 in x and z, so the goals in these
        // tests lie on it.
        floor->transform().SetPosition({0, -0.5f, 0});
        floor->AddComponent<NavSurface>(NavSurfaceShape::Box, Vector3{20, 1, 20});
        // The scan comes after the surface is added, since it needs a floor to find. A fatal
        // failure in SetUp keeps the test body from running, so no test walks without a mesh.
        ASSERT_TRUE(NavMesh::Scan());
        cpu = GameObject::Create("CPU");
        cpu->transform().SetPosition({-5, 0, 0});
        agent = cpu->AddComponent<NavAgent>();
        agent->acceleration = 40;
        // Target is declared without a value and so starts empty; a test that wants an object to
        // be followed sets it by name. Goal is the fallback, 10 units along x from the start.
        tree = TreeOn(*cpu, R"({
            "variables": {"Target": {"type": "object"}, "Goal": {"type": "vector3", "value": [5, 0, 0]}},
            "root": {"type": "SeekV2", "target": {"var": "Target"}, "targetPosition": {"var": "Goal"},
                     "speed": 8, "arriveDistance": 0.3}})");
    }
    // Frames until the tree finishes; -1 when it does not within maxFrames.
    int RunToEnd(int maxFrames = 600) {
        // Steps before it looks, so the result is at least 1 and counts from this call, not from
        // the start of the tree. The 600 frames are 10 s at 60 a second, while the straight walk
        // of 10 units at speed 8 takes about 1.25 s, or 75 frames.
        for (int i = 1; i <= maxFrames; ++i) {
            Runtime::Step();
            if (tree->ExecutionStatus() != bt::TreeStatus::Running) return i;
        }
        return -1;
    }

    GameObject* cpu = nullptr;
    NavAgent* agent = nullptr;
    BehaviorTree* tree = nullptr;
};

TEST_F(SeekTest, WithoutATargetObjectItWalksToThePosition) {
    ASSERT_GT(RunToEnd(), 0);
    EXPECT_EQ(tree->ExecutionStatus(), TreeStatus::Success);
    // The tolerance has to stay above the arriveDistance of 0.3, because the task may stop that
    // far from the goal.
    EXPECT_LT(Vector3::Distance(cpu->transform().position(), {5, 0, 0}), 0.5f);
    EXPECT_EQ(agent->speed, 8.0f);
    EXPECT_TRUE(agent->isStopped) << "the walk ends with the task";
}

TEST_F(SeekTest, ARemovedTargetLeavesThePositionAsTheGoal) {
    GameObject* human = GameObject::Create("Human");
    // Straight along z from the walker, while the fallback goal lies along x at z = 0. Any gain in
    // z can therefore come only from heading for the object.
    human->transform().SetPosition({-5, 0, 8});
    tree->SetVariable("Target", human);
    // Ten frames at speed 8 cover at most 8 * 10 / 60 = 1.3 of the 8 units, so the walk is still
    // under way when its target is destroyed.
    Runtime::Run(10);
    EXPECT_GT(cpu->transform().position().z, 0.1f) << "first it heads for the target object";
    Destroy(human);
    ASSERT_GT(RunToEnd(), 0);
    EXPECT_LT(Vector3::Distance(cpu->transform().position(), {5, 0, 0}), 0.5f);
}

TEST_F(SeekTest, AMovingTargetIsFollowed) {
    GameObject* human = GameObject::Create("Human");
    human->transform().SetPosition({5, 0, -5});
    tree->SetVariable("Target", human);
    // At most 8 * 20 / 60 = 2.7 of about 11.2 units are covered by now, so the target moves during
    // the walk. The end is then checked against the new place, which is far from both the old one
    // and the Goal variable.
    Runtime::Run(20);
    human->transform().SetPosition({-5, 0, 7});
    ASSERT_GT(RunToEnd(), 0);
    EXPECT_LT(Vector3::Distance(cpu->transform().position(), {-5, 0, 7}), 0.5f);
}

// The fighter's combat component, as the tree's actions drive it.
class FighterTasksTest : public AIWorld {
protected:
    void SetUp() override {
        AIWorld::SetUp();
        // Registered before the Instantiate below, which finds the template by this name. The view
        // makes the fighter a networked object, and the combat component is what the tasks look
        // for.
        engine::Templates::Register("TasksFighter", [](GameObject& root) {
            root.AddComponent<net::NetworkView>();
            root.AddComponent<game::PlayerCombat>();
        });
        // The computer's fighter is the master's: its guard goes out from its own copy.
        net::NetworkClient& client = net::NetworkClient::Default();
        // The order matters: offline mode first, then the room, then the fighter that is
        // instantiated in it.
        client.SetOfflineMode(true);
        ASSERT_TRUE(client.CreateRoom("TasksRoom"));
        cpu = client.Instantiate("TasksFighter", {}, {});
        ASSERT_NE(cpu, nullptr);
        combat = cpu->GetComponent<game::PlayerCombat>();
    }
    GameObject* cpu = nullptr;
    game::PlayerCombat* combat = nullptr;
};

TEST_F(FighterTasksTest, GuardActionRaisesAndLowersTheGuard) {
    BehaviorTree* up = TreeOn(*cpu, R"({"root": {"type": "GuardAction", "isGuarding": true}})");
    EXPECT_EQ(Tick(*up), TreeStatus::Success);
    EXPECT_TRUE(combat->isGuarding);
    // The first tree goes before the second is added, so that it cannot raise the guard again. As
    // the guard was just seen up, the later false is a real change and not the starting value.
    Destroy(up);
    BehaviorTree* down = TreeOn(*cpu, R"({"root": {"type": "GuardAction", "isGuarding": false}})");
    EXPECT_EQ(Tick(*down), TreeStatus::Success);
    EXPECT_FALSE(combat->isGuarding);
}

TEST_F(FighterTasksTest, FighterTasksFailWithoutTheirComponent) {
    LogCapture log;
    GameObject* bare = GameObject::Create("Bare");
    // A Selector goes on to the next child after a failure, so all three tasks run in one tick,
    // and it fails only when none of them succeeds. A Sequence would stop at AttackAction and the
    // message about PlayerAI would never be logged.
    BehaviorTree* tree = TreeOn(*bare, R"({"root": {"type": "Selector", "children": [
        {"type": "AttackAction"}, {"type": "GuardAction"}, {"type": "JumpBackwards"}]}})");
    EXPECT_EQ(Tick(*tree), TreeStatus::Failure);
    EXPECT_TRUE(log.Contains("no PlayerCombat"));
    EXPECT_TRUE(log.Contains("no PlayerAI"));
}

// True when both calls would compile for C. Inside a template a missing member makes the requires
// expression false instead of breaking the build, and nothing is called.
template <class C>
constexpr bool kHasAttacks = requires(C& c) {
    c.RPC_Attack_Bite();
    c.RPC_Attack_Projectile();
};

// The tree alone sets the pace: one bite per tick when it asks for one per tick.
TEST_F(FighterTasksTest, AttackActionBitesOnEveryTickItRuns) {
    // The test body is no template, so the branch not taken must still compile; that is why it
    // names neither of the two RPC methods.
    if constexpr (!kHasAttacks<game::PlayerCombat>) {
        GTEST_SKIP() << "PlayerCombat has no RPC_Attack_Bite / RPC_Attack_Projectile yet (combo and projectile "
                        "attacks are still to be written)";
    } else {
        GameObject* model = cpu->CreateChild("Model");
        auto* animator = model->AddComponent<Animator>();
        ASSERT_TRUE(animator->LoadController("animation/Dinosaur.json"));
        combat->CurrentAnimator = animator;
        animator->SetEnabled(false);  // keep the trigger where the test can see it
        BehaviorTree* tree =
            TreeOn(*cpu, R"({"root": {"type": "Repeater", "count": 3, "child": {"type": "AttackAction"}}})");
        tree->EnableBehavior();
        for (int tick = 0; tick < 3; ++tick) {
            SCOPED_TRACE(tick);
            // Clears the trigger of the tick before. The disabled animator does not consume it, so
            // without this the first bite would satisfy all three checks.
            animator->ResetTrigger("Attack_Bite");
            Runtime::Step();
            EXPECT_TRUE(animator->GetBool("Attack_Bite"));
        }
        // Three steps were enough for a count of 3, so each bite finished within its own tick.
        EXPECT_EQ(tree->ExecutionStatus(), TreeStatus::Success);
    }
}

}  // namespace
}  // namespace aitest
