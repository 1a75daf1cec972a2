/*
 * Drives a NavAgent over a small scanned stage, one fixed frame at a time, and reads back its
 * position, velocity, path and status. The fixture clears the runtime, places a floor and a rock,
 * scans them into the nav mesh and only then adds the agent, so a test starts with a mesh but no
 * destination. A test gives a destination, steps the runtime and checks what the agent reports.
 * The stage, the mesh and its settings are global, so a test that alters them affects whatever
 * scans or queries come next.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavSurface.h"

using namespace engine;

namespace {

// Height is ignored, and the strict comparison counts a point exactly on the rock's side as
// outside. The bound of 2 is half the rock's width of 4.
bool InRock(Vector3 p) { return std::fabs(p.x) < 2 && std::fabs(p.z) < 2; }

// A 20 x 20 floor with a 4 x 4 rock in the middle and one agent west of it.
class NavAgentTest : public ::testing::Test {
protected:
    void SetUp() override {
        Runtime::Reset();
        GameObject* floor = GameObject::Create("Floor");
        // The box is 1 thick and centred on its object, so half a unit down puts the walking
        // surface at y = 0.
        floor->transform().SetPosition({0, -0.5f, 0});
        floor->AddComponent<NavSurface>(NavSurfaceShape::Box, Vector3{20, 1, 20});
        rock = GameObject::Create("Rock");
        rock->transform().SetPosition({0, 1, 0});
        // The last argument makes the surface an obstacle, which is carved out of the mesh instead
        // of walked on.
        rock->AddComponent<NavSurface>(NavSurfaceShape::Box, Vector3{4, 2, 4}, true);
        // Both surfaces must exist before the scan. A fatal failure here makes the test framework
        // skip the test body, so no test runs with a null agent.
        ASSERT_TRUE(NavMesh::Scan());
        GameObject* go = GameObject::Create("Raptor");
        go->transform().SetPosition({-7, 0, 0.2f});
        agent = go->AddComponent<NavAgent>();
        agent->speed = 4;
        agent->acceleration = 20;
    }
    // Resetting after the test as well keeps this stage from leaking into the suites that run next
    // in the same process.
    void TearDown() override { Runtime::Reset(); }

    // Reads the object's transform, which differs from the agent's own nextPosition when
    // updatePosition is off.
    Vector3 Pos() const { return agent->transform().position(); }

    // Steps until the agent arrives; false after maxFrames.
    bool RunUntilArrived(int maxFrames) {
        // The check comes after the step, so at least one frame runs even if the agent has already
        // arrived.
        for (int i = 0; i < maxFrames; ++i) {
            Runtime::Step();
            if (agent->HasArrived()) return true;
        }
        return false;
    }

    GameObject* rock = nullptr;
    NavAgent* agent = nullptr;
};

TEST_F(NavAgentTest, WalksAroundTheRockAtItsSpeedAndArrives) {
    ASSERT_TRUE(agent->SetDestination({7, 0, -0.2f}));
    EXPECT_EQ(agent->pathStatus(), NavPathStatus::Complete);
    EXPECT_FALSE(agent->HasArrived());
    // Start and end are 14 apart in x alone, so a path of 14 or less could not join them.
    EXPECT_GT(agent->remainingDistance(), 14.0f);

    // The furthest one frame may carry the agent at full speed, with a little room for float
    // rounding.
    const float maxStep = agent->speed * Time::FixedStep + 1e-3f;
    float topSpeed = 0;
    bool arrived = false;
    for (int i = 0; i < 600 && !arrived; ++i) {
        const Vector3 before = Pos();
        Runtime::Step();
        ASSERT_FALSE(InRock(Pos())) << "frame " << i;
        ASSERT_LE(Vector3::Distance(before, Pos()), maxStep) << "frame " << i;
        // The agent starts from rest, so only the highest speed seen can be compared with its set
        // speed.
        topSpeed = std::max(topSpeed, agent->velocity().Magnitude());
        arrived = agent->HasArrived();
    }
    ASSERT_TRUE(arrived);
    EXPECT_TRUE(agent->reachedEndOfPath());
    // Checked from both sides: the agent must reach its speed and not exceed it.
    EXPECT_NEAR(topSpeed, agent->speed, 0.05f);
    EXPECT_LT(Vector3::Distance(Pos(), {7, 0, -0.2f}), 0.05f);
    EXPECT_NEAR(agent->remainingDistance(), 0, 0.02f);

    // Standing still at the end.
    Runtime::Step();
    // Exact equality: after arrival the velocity has to be zero itself, not a small remainder.
    EXPECT_EQ(agent->velocity(), Vector3::Zero());
    EXPECT_LT(Vector3::Distance(Pos(), {7, 0, -0.2f}), 0.05f);
}

TEST_F(NavAgentTest, StopFlagHaltsAtOnceAndClearingItWalksOn) {
    ASSERT_TRUE(agent->SetDestination({7, 0, 0}));
    Runtime::Run(30);
    // Without this check, an agent that never set off would pass the standstill test below.
    ASSERT_GT(agent->velocity().Magnitude(), 1.0f);
    agent->isStopped = true;
    // The flag takes effect in a step, so the held position is read after one. The 60 frames that
    // follow must not shift it at all.
    Runtime::Step();
    const Vector3 held = Pos();
    Runtime::Run(60);
    EXPECT_EQ(Pos(), held);
    EXPECT_EQ(agent->velocity(), Vector3::Zero());
    EXPECT_TRUE(agent->hasPath()) << "the path is kept";
    EXPECT_FALSE(agent->HasArrived());

    agent->isStopped = false;
    // No new destination is given; the kept path must be enough to go on.
    EXPECT_TRUE(RunUntilArrived(600));
}

TEST_F(NavAgentTest, DestinationIsClampedToTheNearestWalkablePoint) {
    // Inside the rock: the agent goes to its edge.
    ASSERT_TRUE(agent->SetDestination({0, 0, 0.2f}));
    EXPECT_FALSE(InRock(agent->destination()));
    // The point has to lie west of the rock, the side the agent stands on, although the north side
    // is slightly nearer to the request: 1.8 against 2.
    EXPECT_LT(agent->destination().x, -2.0f);
    ASSERT_TRUE(RunUntilArrived(600));

    // Too far from the mesh: refused, the agent keeps what it had.
    const Vector3 before = agent->destination();
    EXPECT_FALSE(agent->SetDestination({0, 0, 40}));
    EXPECT_EQ(agent->destination(), before);
    EXPECT_FALSE(agent->SetDestination({NAN, 0, 0}));
}

TEST_F(NavAgentTest, StoppingDistanceEndsTheWalkShortOfTheEnd) {
    agent->stoppingDistance = 2;
    // A straight walk past the rock's west side: from z = 0.2 to 8 is 7.8, so about 5.8 is walked
    // and 2 remain.
    ASSERT_TRUE(agent->SetDestination({-7, 0, 8}));
    ASSERT_TRUE(RunUntilArrived(600));
    // Ten frames after arrival would show an agent that creeps on towards the end.
    Runtime::Run(10);
    const float left = Vector3::Distance(Pos(), {-7, 0, 8});
    EXPECT_GT(left, 1.9f);
    EXPECT_LT(left, 2.1f);
}

TEST_F(NavAgentTest, TurnsToFaceWhereItWalksUnlessToldNotTo) {
    agent->angularSpeed = 720;
    ASSERT_TRUE(agent->SetDestination({-7, 0, 8}));  // due +z
    Runtime::Run(30);
    // A dot product of 0.99 between unit vectors allows an angle of about 8 degrees.
    EXPECT_GT(Vector3::Dot(agent->transform().forward(), Vector3::Forward()), 0.99f);

    agent->updateRotation = false;
    // Using the agent's own z makes this walk purely sideways. Had it turned to follow, the dot
    // product below would fall to about 0.
    ASSERT_TRUE(agent->SetDestination({-9, 0, Pos().z}));  // due -x
    Runtime::Run(20);
    EXPECT_GT(Vector3::Dot(agent->transform().forward(), Vector3::Forward()), 0.99f);
}

TEST_F(NavAgentTest, WithoutUpdatePositionOnlyTheAgentsOwnPositionMoves) {
    agent->updatePosition = false;
    Runtime::Step();
    // Read after one step, so whatever the first frame does to the transform is not counted as
    // walking.
    const Vector3 start = Pos();
    ASSERT_TRUE(agent->SetDestination({-7, 0, 8}));
    Runtime::Run(60);
    EXPECT_EQ(Pos(), start);
    // The simulation goes on inside the agent; a caller can read nextPosition and velocity and
    // move the object itself.
    EXPECT_GT(agent->nextPosition().z, 2.0f);
    EXPECT_GT(agent->velocity().z, 1.0f);
}

TEST_F(NavAgentTest, WarpPlacesTheAgentAndDropsItsPath) {
    ASSERT_TRUE(agent->SetDestination({7, 0, 0}));
    // The requested point is 3 above the floor; the agent must land on the mesh at y = 0.
    ASSERT_TRUE(agent->Warp({5, 3, 5}));
    EXPECT_LT(Vector3::Distance(Pos(), {5, 0, 5}), 0.2f);
    EXPECT_FALSE(agent->hasPath());
    // With the path dropped, further frames must not carry it towards the old destination.
    Runtime::Run(10);
    EXPECT_LT(Vector3::Distance(Pos(), {5, 0, 5}), 0.2f);
    EXPECT_FALSE(agent->Warp({50, 0, 50}));
}

TEST_F(NavAgentTest, FollowsAnOutsideMoveAndStillArrives) {
    ASSERT_TRUE(agent->SetDestination({7, 0, 0}));
    Runtime::Run(20);
    agent->transform().SetPosition({6, 0, 8});  // placed elsewhere by the game
    // The agent has to accept the new place and find its way from there, as no destination is set
    // again.
    ASSERT_TRUE(RunUntilArrived(600));
    EXPECT_LT(Vector3::Distance(Pos(), {7, 0, 0}), 0.05f);
}

TEST_F(NavAgentTest, ARescanMidWalkKeepsTheDestination) {
    ASSERT_TRUE(agent->SetDestination({7, 0, 0}));
    Runtime::Run(30);
    rock->SetActive(false);  // the rock is gone from the new mesh
    // Switching the rock off does not change the mesh by itself; the scan does. The agent must
    // then go on without another SetDestination.
    ASSERT_TRUE(NavMesh::Scan());
    ASSERT_TRUE(RunUntilArrived(600));
    EXPECT_LT(Vector3::Distance(Pos(), {7, 0, 0}), 0.05f);
}

TEST_F(NavAgentTest, AnUnreachableTargetEndsAtTheClosestPoint) {
    // At 24 long the wall overhangs the floor of 20 at both ends, leaving no way round.
    rock->transform().SetLocalScale({0.5f, 1, 6});  // a 2 x 24 wall across the floor
    ASSERT_TRUE(NavMesh::Scan());
    // A partial path still counts as accepted. A caller has to read pathStatus to learn that the
    // target cannot be reached.
    ASSERT_TRUE(agent->SetDestination({7, 0, 0}));
    EXPECT_EQ(agent->pathStatus(), NavPathStatus::Partial);
    ASSERT_TRUE(RunUntilArrived(600));
    // The wall's west side is at x = -1. HasArrived is true here too, so it means the end of the
    // path, not the requested point.
    EXPECT_LT(Pos().x, -1.0f);
}

TEST_F(NavAgentTest, WithoutAMeshNothingMovesAndTheCallerIsTold) {
    NavMesh::Clear();
    LogCapture log;
    EXPECT_FALSE(agent->SetDestination({7, 0, 0}));
    EXPECT_FALSE(agent->SetDestination({7, 0, 0}));
    EXPECT_EQ(log.Count("no nav mesh"), 1) << "warned once, not every tick";
    const Vector3 start = Pos();
    Runtime::Run(10);
    EXPECT_EQ(Pos(), start);
    EXPECT_FALSE(agent->HasArrived());
    // The agent has not moved since the mesh was there, so this answer must follow the mesh and
    // not a remembered state.
    EXPECT_FALSE(agent->isOnNavMesh());
}

TEST_F(NavAgentTest, ADisabledAgentStandsStillAndForgetsItsPath) {
    ASSERT_TRUE(agent->SetDestination({7, 0, 0}));
    Runtime::Run(10);
    agent->SetEnabled(false);
    const Vector3 held = Pos();
    Runtime::Run(30);
    EXPECT_EQ(Pos(), held);
    EXPECT_FALSE(agent->hasPath());
    agent->SetEnabled(true);
    // Unlike isStopped, disabling drops the path, so a new destination is needed after enabling.
    ASSERT_TRUE(agent->SetDestination({7, 0, 0}));
    EXPECT_TRUE(RunUntilArrived(600));
}

TEST_F(NavAgentTest, DistanceLeftFollowsEveryStepAndEveryNewPath) {
    ASSERT_TRUE(agent->SetDestination({7, 0, -0.2f}));
    float before = agent->remainingDistance();
    for (int i = 0; i < 20; ++i) {
        Runtime::Step();
        const float now = agent->remainingDistance();
        // Strictly less: a distance refreshed only now and then would fail on the first frame it
        // stayed the same.
        ASSERT_LT(now, before) << "frame " << i;
        before = now;
    }
    // A new path without a step in between: nothing of the old one is left.
    ASSERT_TRUE(agent->SetDestination({Pos().x, 0, 8}));
    EXPECT_NEAR(agent->remainingDistance(), Vector3::Distance(Pos(), {Pos().x, 0, 8}), 0.05f);
    EXPECT_FALSE(agent->reachedEndOfPath());
    const std::vector<Vector3> corners = agent->PathCorners();
    // Only the start and the end, as nothing stands between them.
    ASSERT_EQ(corners.size(), 2u);
    EXPECT_NEAR(corners.back().z, 8, 0.05f);
    // A destination under the agent's feet counts as reached at once, before any step.
    ASSERT_TRUE(agent->SetDestination(Pos()));
    EXPECT_NEAR(agent->remainingDistance(), 0, 0.02f);
    EXPECT_TRUE(agent->reachedEndOfPath());
}

TEST_F(NavAgentTest, TheSameDestinationAgainFollowsANewMeshAndQuerySize) {
    ASSERT_TRUE(agent->SetDestination({0, 0, 0.2f}));
    EXPECT_LT(agent->destination().x, -2.0f) << "clamped to the rock's edge";
    rock->SetActive(false);
    ASSERT_TRUE(NavMesh::Scan());
    // The request is the same as before, yet it must be resolved again, because the old answer
    // belongs to the old mesh.
    ASSERT_TRUE(agent->SetDestination({0, 0, 0.2f}));
    EXPECT_LT(Vector3::Distance(agent->destination(), {0, 0, 0.2f}), 0.05f) << "the rock is gone";

    // Beyond the query box of the floor's edge, then inside a larger one.
    const Vector3 far{0, 0, 16};
    // A copy, since Settings() hands out the live settings. The checks below are non-fatal, so the
    // line that restores them is reached even if one fails.
    const NavMeshSettings settings = NavMesh::Settings();
    EXPECT_FALSE(agent->SetDestination(far));
    // The point is 6 beyond the floor's edge at z = 10, which a query extent of 10 can reach.
    NavMesh::Settings().queryExtents = {10, 10, 10};
    EXPECT_TRUE(agent->SetDestination(far));
    NavMesh::Settings() = settings;
    EXPECT_FALSE(agent->SetDestination(far));
    EXPECT_GT(agent->destination().z, 9.0f) << "the path kept is the one found with the larger box";
}

TEST_F(NavAgentTest, TheCornersAheadFollowAPushAndANewEnd) {
    ASSERT_TRUE(agent->SetDestination({7, 0, -0.2f}));
    std::vector<Vector3> corners = agent->PathCorners();
    ASSERT_GT(corners.size(), 3u) << "round the rock";
    // Copied because the list is replaced below. Index 0 is where the agent stands, so index 1 is
    // the first bend.
    const Vector3 corner = corners[1];  // the rock's north-west corner
    for (int i = 0; i < 600 && Vector3::Distance(Pos(), corner) > 0.5f; ++i) Runtime::Step();
    // Stopped, so the next step takes in the push without walking on.
    agent->isStopped = true;
    // Pushed north of the rock's edge: the way on no longer bends round that corner.
    agent->transform().SetPosition({Pos().x - 0.1f, 0, corner.z + 0.4f});
    Runtime::Step();
    corners = agent->PathCorners();
    ASSERT_GT(corners.size(), 1u);
    EXPECT_GT(Vector3::Distance(corners[1], corner), 0.1f);
    // A new end close by the old one.
    ASSERT_TRUE(agent->SetDestination({7.2f, 0, -0.4f}));
    corners = agent->PathCorners();
    EXPECT_LT(Vector3::Distance(corners.back(), {7.2f, 0, -0.4f}), 0.05f);
}

TEST_F(NavAgentTest, ARescanGivesTheCornersOfTheNewMesh) {
    ASSERT_TRUE(agent->SetDestination({7, 0, -0.2f}));
    agent->isStopped = true;
    Runtime::Step();
    ASSERT_GT(agent->PathCorners().size(), 3u) << "round the rock";
    rock->SetActive(false);
    ASSERT_TRUE(NavMesh::Scan());
    // One step lets the agent take up the new mesh; being stopped, it does not walk during it.
    Runtime::Step();
    const std::vector<Vector3> corners = agent->PathCorners();
    ASSERT_EQ(corners.size(), 2u) << "straight on where the rock was";
    EXPECT_LT(Vector3::Distance(corners.back(), {7, 0, -0.2f}), 0.05f);
}

}  // namespace
