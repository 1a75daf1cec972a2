// Scanning again reuses the build of an identical stage; any change to the surfaces
// or to the settings must give the mesh of the changed stage.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavSurface.h"

using namespace engine;

namespace {

// What a mesh answers: its size and a path that has to go round the wall.
struct MeshAnswers {
    int polygons = 0;
    NavPathStatus status = NavPathStatus::Invalid;
    std::vector<Vector3> corners;
    bool operator==(const MeshAnswers&) const = default;
};

// Asks the mesh as it stands, without scanning. The wall spans x from -8 to 4, so it blocks the
// straight line at x = 0.
MeshAnswers Ask() {
    MeshAnswers a;
    a.polygons = NavMesh::PolygonCount();
    NavPath path = NavMesh::FindPath({0, 0, -8}, {0, 0, 8});
    a.status = path.status;
    a.corners = path.corners;
    return a;
}

class NavMeshRescanTest : public ::testing::Test {
protected:
    void SetUp() override {
        Runtime::Reset();
        // The settings are global, so they are set to their defaults both before and after a test.
        NavMesh::Settings() = NavMeshSettings{};
        GameObject* floor = GameObject::Create("Floor");
        floor->transform().SetPosition({0, -0.5f, 0});
        floor->AddComponent<NavSurface>(NavSurfaceShape::Box, Vector3{20, 1, 20});
        wall = GameObject::Create("Wall");
        wall->transform().SetPosition({-2, 1, 0});
        wall->AddComponent<NavSurface>(NavSurfaceShape::Box, Vector3{12, 2, 1}, true);
    }
    void TearDown() override {
        NavMesh::Settings() = NavMeshSettings{};
        Runtime::Reset();
    }
    // Scans without forgetting earlier builds, so an identical stage can be answered by the
    // remembered one.
    MeshAnswers Scan() {
        EXPECT_TRUE(NavMesh::Scan());
        return Ask();
    }
    GameObject* wall = nullptr;
};

TEST_F(NavMeshRescanTest, EachChangeGivesTheMeshOfTheChangedStage) {
    const MeshAnswers first = Scan();
    ASSERT_EQ(first.status, NavPathStatus::Complete);
    ASSERT_GT(first.corners.size(), 2u) << "the path bends round the wall";
    const int versionBefore = NavMesh::Version();
    EXPECT_EQ(Scan(), first) << "the same stage";
    // The version must change even when the build is reused, as it is how a scan is noticed.
    EXPECT_NE(NavMesh::Version(), versionBefore) << "agents see a new scan";

    wall->transform().SetPosition({4, 1, 0});
    const MeshAnswers moved = Scan();
    // The wall now spans x from -2 to 10, so the way round leads past its west end.
    EXPECT_NE(moved, first) << "an obstacle moved";

    wall->transform().SetPosition({-2, 1, 0});
    // Going back to an earlier stage must give its mesh, not that of the latest scan.
    EXPECT_EQ(Scan(), first) << "moved back";

    NavMesh::Settings().agentRadius = 1.0f;
    const MeshAnswers wider = Scan();
    EXPECT_NE(wider, first) << "a wider agent";
    // The default is read from a fresh settings object, so this holds if the default changes.
    NavMesh::Settings().agentRadius = NavMeshSettings{}.agentRadius;
    EXPECT_EQ(Scan(), first);

    // Only the component is switched off here; its object stays active.
    wall->GetComponent<NavSurface>()->SetEnabled(false);
    const MeshAnswers open = Scan();
    EXPECT_EQ(open.corners.size(), 2u) << "a disabled obstacle no longer counts";
    wall->GetComponent<NavSurface>()->SetEnabled(true);
    // Changes the size on the component and not the transform, so both have to count as part of
    // the stage.
    wall->GetComponent<NavSurface>()->size = {12, 2, 3};
    EXPECT_NE(Scan(), first) << "an obstacle resized";
}

// A scan that builds nothing leaves no mesh, even when the stage was scanned before.
TEST_F(NavMeshRescanTest, AStageWithNoWalkableSurfaceHasNoMesh) {
    // Leaves a mesh and a remembered build behind, which the failing scan below must not fall back
    // on.
    Scan();
    ASSERT_TRUE(NavMesh::IsBuilt());
    // Switches off the floor and leaves the wall, so the stage still has a surface but none to
    // walk on. Objects without a NavSurface are skipped.
    for (GameObject* go : GameObject::AllLive())
        if (auto* s = go->GetComponent<NavSurface>(); s && !s->isObstacle) s->SetEnabled(false);
    EXPECT_FALSE(NavMesh::Scan());
    EXPECT_FALSE(NavMesh::IsBuilt());
    EXPECT_EQ(NavMesh::FindPath({0, 0, -8}, {0, 0, 8}).status, NavPathStatus::Invalid);
}

}  // namespace
