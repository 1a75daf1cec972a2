/*
 * Builds small stages from floors and obstacles, scans them into a nav mesh and checks what
 * position samples and path searches answer. The mesh is reached through static calls, so the
 * fixture resets the runtime around each test, which also drops the mesh. Tests place their
 * surfaces first and scan next, and scan again after switching a surface on or off. Expected
 * positions come from the geometry: a surface's edge, moved by the agent radius of 0.5 m, with
 * some slack for the voxels.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavSurface.h"

using namespace engine;

namespace {

// A 20 x 20 m floor with its top at y = 0.
GameObject* Floor(Vector3 size = {20, 1, 20}) {
    GameObject* go = GameObject::Create("Floor");
    // Lowering the box by half its thickness puts the top at y = 0 whatever size is passed.
    go->transform().SetPosition({0, -size.y * 0.5f, 0});
    go->AddComponent<NavSurface>(NavSurfaceShape::Box, size);
    return go;
}

// The position is the middle of the obstacle's base, not its centre: a height of 2 at y = 0 puts
// the centre at y = 1. The last argument of AddComponent marks the surface as an obstacle to carve
// out instead of ground to walk on.
GameObject* Obstacle(Vector3 position, Vector3 size, float yaw = 0) {
    GameObject* go = GameObject::Create("Rock");
    go->transform().SetPosition(position + Vector3{0, size.y * 0.5f, 0});
    go->transform().SetEulerAngles({0, yaw, 0});
    go->AddComponent<NavSurface>(NavSurfaceShape::Box, size, true);
    return go;
}

// Samples every segment of a path every 5 cm.
bool PathAvoids(const NavPath& path, const std::function<bool(Vector3)>& inside) {
    // A path with fewer than two corners has no segment and passes, so callers check the number of
    // corners first.
    for (size_t i = 1; i < path.corners.size(); ++i) {
        const Vector3 a = path.corners[i - 1], b = path.corners[i];
        // At least one step, so a segment shorter than 5 cm doesn't divide by zero below. The
        // count is rounded down, which makes the real spacing a little wider: 0.12 m gives 2 steps
        // of 6 cm. Both ends are sampled.
        const int steps = std::max(1, static_cast<int>(Vector3::Distance(a, b) / 0.05f));
        for (int k = 0; k <= steps; ++k)
            if (inside(Vector3::Lerp(a, b, static_cast<float>(k) / steps))) return false;
    }
    return true;
}

class NavMeshTest : public ::testing::Test {
protected:
    void SetUp() override { Runtime::Reset(); }
    void TearDown() override { Runtime::Reset(); }
};

TEST_F(NavMeshTest, ScanBuildsAWalkableFloorKeptClearOfAnObstacle) {
    Floor();
    Obstacle({0, 0, 0}, {4, 2, 4});
    ASSERT_TRUE(NavMesh::Scan());
    EXPECT_TRUE(NavMesh::IsBuilt());
    EXPECT_GT(NavMesh::PolygonCount(), 0);

    // Inside the obstacle: the nearest walkable point is outside it by about the agent radius.
    Vector3 p;
    ASSERT_TRUE(NavMesh::SamplePosition({0.5f, 0, 0}, 5, &p));
    // The block reaches 2 m from its centre and the agent keeps 0.5 m away; 0.25 m of slack leaves
    // 2.25. The footprint is square, so it is enough for the larger of the two coordinates to be
    // outside.
    EXPECT_GE(std::max(std::fabs(p.x), std::fabs(p.z)), 2.0f + 0.5f - 0.25f);
    EXPECT_NEAR(p.y, 0, 1e-3f) << "at the height of the ground, not of the voxels";

    // Near the floor's edge: pulled in by the radius.
    ASSERT_TRUE(NavMesh::SamplePosition({9.9f, 0, 5}, 2, &p));
    // The floor ends at x = 10, so the walkable part ends near 9.5, give or take 0.25.
    EXPECT_LT(p.x, 10.0f - 0.5f + 0.25f);
    EXPECT_GT(p.x, 10.0f - 0.5f - 0.25f);

    // Beyond maxDistance, and a broken request.
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 30}, 5, &p));
    // The walkable floor ends near z = 9.5, about 20.5 m from the request: too far for a reach of
    // 5, within a reach of 25.
    EXPECT_TRUE(NavMesh::SamplePosition({0, 0, 30}, 25, &p));
    EXPECT_FALSE(NavMesh::SamplePosition({NAN, 0, 0}, 5, &p));
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 5}, -1, &p));
}

struct ObstacleCase {
    const char* name;
    Vector3 size;
    float yaw;
    // Holds the obstacle alone, without the agent radius around it, so a path may come closer than
    // the radius and still pass.
    std::function<bool(Vector3)> inside;  // the obstacle's footprint
};
void PrintTo(const ObstacleCase& c, std::ostream* os) { *os << c.name; }

class NavObstacleTest : public NavMeshTest, public ::testing::WithParamInterface<ObstacleCase> {};

TEST_P(NavObstacleTest, PathGoesAroundTheObstacle) {
    const ObstacleCase& c = GetParam();
    Floor();
    Obstacle({0, 0, 0}, c.size, c.yaw);
    ASSERT_TRUE(NavMesh::Scan());
    // The straight line between these ends runs through the origin, the middle of each obstacle.
    const NavPath path = NavMesh::FindPath({-7, 0, 0.1f}, {7, 0, -0.1f});
    ASSERT_EQ(path.status, NavPathStatus::Complete);
    ASSERT_GE(path.corners.size(), 3u) << "a straight line would cross the obstacle";
    EXPECT_NEAR(path.corners.front().x, -7, 0.05f);
    EXPECT_NEAR(path.corners.back().x, 7, 0.05f);
    EXPECT_GT(path.Length(), 14.0f);
    EXPECT_TRUE(PathAvoids(path, c.inside));
}

// The footprints are half sizes around the origin. Turned by 45 degrees, the 4 x 4 block becomes a
// diamond whose corners lie 2 * sqrt(2), about 2.83, out on the axes, hence the sum of the
// coordinates; 5 cm are taken off as slack. The point (1.5, 1) sums to 2.5 and is inside, (2, 1)
// sums to 3 and is outside.
INSTANTIATE_TEST_SUITE_P(
    Shapes, NavObstacleTest,
    ::testing::Values(
        ObstacleCase{"Block", {4, 2, 4}, 0, [](Vector3 p) { return std::fabs(p.x) < 2 && std::fabs(p.z) < 2; }},
        // Lower than the step height: still carved, an obstacle is never walked over.
        ObstacleCase{"LowKerb", {1, 0.2f, 8}, 0, [](Vector3 p) { return std::fabs(p.x) < 0.5f && std::fabs(p.z) < 4; }},
        ObstacleCase{"Turned45",
                     {4, 2, 4},
                     45,
                     [](Vector3 p) { return std::fabs(p.x) + std::fabs(p.z) < 2.0f * std::sqrt(2.0f) - 0.05f; }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NavMeshTest, AWallAcrossTheFloorGivesAPartialPathToTheClosestPoint) {
    Floor();
    // 22 m long on a 20 m floor: the wall sticks out by 1 m at both ends and leaves no way round.
    Obstacle({0, 0, 0}, {1, 3, 22});
    ASSERT_TRUE(NavMesh::Scan());
    const NavPath path = NavMesh::FindPath({-6, 0, 0}, {6, 0, 0});
    ASSERT_EQ(path.status, NavPathStatus::Partial);
    ASSERT_FALSE(path.corners.empty());
    // The wall's near face is at x = -0.5, and the agent radius puts the closest reachable point
    // near x = -1.
    EXPECT_LT(path.corners.back().x, -0.5f);
    EXPECT_GT(path.corners.back().x, -1.5f);
}

TEST_F(NavMeshTest, OnlyActiveEnabledSurfacesCount) {
    // A floor on the left is active, a floor on the right is switched off one way or the other.
    auto side = [](const char* name, float x) {
        // Each plane is 8 m wide, so the left covers x from -14 to -6 and the right from 6 to 14,
        // with 12 m of nothing between them.
        GameObject* go = GameObject::Create(name);
        go->transform().SetPosition({x, 0, 0});
        return go->AddComponent<NavSurface>(NavSurfaceShape::Plane, Vector3{8, 0, 8});
    };
    side("Left", -10);
    NavSurface* right = side("Right", 10);
    Vector3 p;

    right->SetEnabled(false);
    ASSERT_TRUE(NavMesh::Scan());
    EXPECT_TRUE(NavMesh::SamplePosition({-10, 0, 0}, 0.5f, &p));
    EXPECT_FALSE(NavMesh::SamplePosition({10, 0, 0}, 0.5f, &p));

    // The component is switched back on before its object is switched off, so each scan tests just
    // one of the two switches.
    right->SetEnabled(true);
    right->gameObject().SetActive(false);
    ASSERT_TRUE(NavMesh::Scan());
    EXPECT_FALSE(NavMesh::SamplePosition({10, 0, 0}, 0.5f, &p));

    right->gameObject().SetActive(true);
    ASSERT_TRUE(NavMesh::Scan());
    EXPECT_TRUE(NavMesh::SamplePosition({10, 0, 0}, 0.5f, &p));
    // Two islands: no way across.
    EXPECT_EQ(NavMesh::FindPath({-10, 0, 0}, {10, 0, 0}).status, NavPathStatus::Partial);
}

TEST_F(NavMeshTest, PlaneFollowsItsTransform) {
    GameObject* go = GameObject::Create("Deck");
    go->transform().SetPosition({30, 2, 0});
    go->transform().SetLocalScale({2, 1, 2});
    go->transform().SetEulerAngles({0, 0, 180});  // upside down: still walked on from above
    go->AddComponent<NavSurface>(NavSurfaceShape::Plane, Vector3{4, 0, 4});
    ASSERT_TRUE(NavMesh::Scan());
    Vector3 p;
    // The deck covers x from 26 to 34 and z from -4 to 4. This point is 1 m in from two edges,
    // clear of the agent radius, while x = 35 below lies beyond the edge by more than the search
    // distance.
    ASSERT_TRUE(NavMesh::SamplePosition({33, 2, 3}, 0.3f, &p)) << "scaled to 8 x 8 around (30, 2, 0)";
    EXPECT_NEAR(p.y, 2, 1e-3f);
    EXPECT_FALSE(NavMesh::SamplePosition({35, 2, 0}, 0.5f, &p));
}

TEST_F(NavMeshTest, NothingWalkableIsAnErrorAndLeavesNoMesh) {
    LogCapture log;
    EXPECT_FALSE(NavMesh::Scan());
    EXPECT_TRUE(log.Contains("no walkable surface"));

    // Only an obstacle, then a floor too small for the agent.
    Obstacle({0, 0, 0}, {2, 2, 2});
    EXPECT_FALSE(NavMesh::Scan());
    // From its middle to its edge this floor measures 0.3 m, less than the agent radius, so
    // nothing of it stays walkable.
    Floor({0.6f, 1, 0.6f});
    EXPECT_FALSE(NavMesh::Scan());
    EXPECT_FALSE(NavMesh::IsBuilt());
    EXPECT_EQ(NavMesh::FindPath({0, 0, 0}, {1, 0, 0}).status, NavPathStatus::Invalid);
}

TEST_F(NavMeshTest, ResetAndClearDropTheMesh) {
    Floor();
    ASSERT_TRUE(NavMesh::Scan());
    // The number has to change when the mesh is dropped, not only when one is built, so that
    // whoever remembers it can tell that the mesh is no longer the same.
    const int version = NavMesh::Version();
    Runtime::Reset();
    EXPECT_FALSE(NavMesh::IsBuilt());
    EXPECT_NE(NavMesh::Version(), version);
    Vector3 p;
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, 5, &p));

    Floor();
    ASSERT_TRUE(NavMesh::Scan());
    NavMesh::Clear();
    EXPECT_FALSE(NavMesh::IsBuilt());
}

}  // namespace
