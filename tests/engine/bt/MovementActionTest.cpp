/*
 * Tests bt::MovementAction with a simple agent that walks in a straight line and a seek task built
 * on the base. Seeker puts both on one object and loads a one-node tree whose goal is (0, 0, 6).
 * The task passes the goal to the agent, the agent's Update moves the transform, and the task
 * succeeds once the base reports arrival. The tests read the agent's public fields to see what the
 * base wrote there.
 */
#include "BtTestSupport.h"
#include "engine/bt/MovementAction.h"
#include "engine/nav/NavAgent.h"

namespace bttest {
namespace {

// The real agent fits the movement base; checked here without linking the nav layer.
static_assert(bt::MovementAgent<NavAgent>);

// Walks straight at its speed, no mesh.
class FakeAgent : public Component {
public:
    // The speeds start at zero and updateRotation at false, so the values the first test finds
    // must have come from the task.
    float speed = 0, angularSpeed = 0;
    bool isStopped = false, updateRotation = false;
    bool SetDestination(Vector3 p) {
        target_ = p;
        path_ = true;
        return true;
    }
    bool hasPath() const { return path_; }
    // Zero without a path, which is why HasArrived asks for path_ as well: an agent never sent
    // anywhere would otherwise count as arrived.
    float remainingDistance() const { return path_ ? Vector3::Distance(transform().position(), target_) : 0; }
    bool HasArrived() const { return path_ && remainingDistance() < 1e-4f; }
    Vector3 velocity() const { return velocity_; }
    void Update() override {
        // Cleared first, so that a stopped agent or one without a path reports no movement.
        velocity_ = Vector3::Zero();
        if (!path_ || isStopped) return;
        // One frame's share of a speed per second at 60 frames a second: speed 6 moves 0.1 units.
        // MoveTowards stops at the target instead of passing it.
        const Vector3 next = Vector3::MoveTowards(transform().position(), target_, speed / 60.0f);
        velocity_ = (next - transform().position()) * 60.0f;
        transform().SetPosition(next);
    }

private:
    Vector3 target_, velocity_;
    bool path_ = false;
};

// Goes to "goal" (a vector variable), as the computer's seek does.
class SeekGoal : public bt::MovementAction<FakeAgent> {
public:
    bt::Shared<Vector3> goal;
    void Fields(bt::TaskFields& f) override {
        // The base declares its own settings here; without this call keys such as "speed" would be
        // unknown and the load refused.
        MovementAction::Fields(f);
        f.Field("goal", goal);
    }
    void OnStart() override {
        MovementAction::OnStart();
        SetDestination(goal.Value());
    }
    TaskStatus OnUpdate() override {
        if (!agent()) return TaskStatus::Failure;
        if (HasArrived()) return TaskStatus::Success;
        // Sent again on each update, so a goal variable that changes on the way is followed.
        SetDestination(goal.Value());
        return TaskStatus::Running;
    }
};

class MovementActionTest : public BtTest {
protected:
    void SetUp() override {
        BtTest::SetUp();
        bt::TaskRegistry::Register<SeekGoal>("SeekGoal");
    }
    // The settings are pasted in behind the goal, so they are either empty or start with a comma.
    // The agent member points to the latest agent made.
    BehaviorTree* Seeker(const std::string& settings, bool withAgent = true) {
        GameObject* go = GameObject::Create("Raptor");
        if (withAgent) agent = go->AddComponent<FakeAgent>();
        auto* tree = go->AddComponent<BehaviorTree>();
        EXPECT_TRUE(tree->LoadFromString(R"({"variables": {"Goal": {"type": "vector3", "value": [0, 0, 6]}},
            "root": {"type": "SeekGoal", "goal": {"var": "Goal"})" +
                                         settings + "}}"));
        return tree;
    }
    FakeAgent* agent = nullptr;
};

TEST_F(MovementActionTest, AppliesItsSpeedWalksToArrivalAndStopsAtTheEnd) {
    BehaviorTree* tree = Seeker(R"(, "speed": 6, "angularSpeed": 360, "arriveDistance": 0.5)");
    Runtime::Step();
    EXPECT_FLOAT_EQ(agent->speed, 6);
    EXPECT_FLOAT_EQ(agent->angularSpeed, 360);
    EXPECT_TRUE(agent->updateRotation);
    EXPECT_FALSE(agent->isStopped);
    int frames = 1;
    // The 5.5 units take about 55 frames at 0.1 each; the cap of 200 ends the loop if the agent
    // never arrives.
    while (tree->ExecutionStatus() == bt::TreeStatus::Running && frames < 200) {
        Runtime::Step();
        ++frames;
    }
    EXPECT_EQ(tree->ExecutionStatus(), bt::TreeStatus::Success);
    // Arrival is noticed between steps, so the agent may be up to one step of 0.1 past 5.5; the
    // rest is for rounding.
    EXPECT_NEAR(agent->transform().position().z, 5.5f, 0.11f) << "within arriveDistance of the goal";
    EXPECT_TRUE(agent->isStopped) << "stopOnTaskEnd";
}

TEST_F(MovementActionTest, StoppingTheTreeStopsTheAgentUnlessToldNotTo) {
    for (const bool stop : {true, false}) {
        SCOPED_TRACE(stop);
        // Empty settings leave stopOnTaskEnd at its default, which the first pass expects to be
        // true.
        BehaviorTree* tree = Seeker(stop ? "" : R"(, "stopOnTaskEnd": false)");
        Runtime::Run(10);
        tree->DisableBehavior();
        EXPECT_EQ(agent->isStopped, stop);
    }
}

TEST_F(MovementActionTest, WithoutAnAgentItIsLoggedAndFails) {
    LogCapture log;
    BehaviorTree* tree = Seeker("", false);
    Runtime::Step();
    EXPECT_TRUE(log.Contains("SeekGoal needs a path-following agent"));
    EXPECT_EQ(tree->ExecutionStatus(), bt::TreeStatus::Failure);
}

}  // namespace
}  // namespace bttest
