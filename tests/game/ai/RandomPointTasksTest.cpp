// The two random-point actions that pick where the computer walks next.
#include <cmath>

#include "AITestSupport.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavSurface.h"
#include "game/ai/tasks/RandomPointAroundFrontBehindOrSides.h"

namespace aitest {
namespace {

// Distance on the ground plane. Height is left out because the origin stands 7 up while the points
// may lie on the ground.
float Flat(Vector3 a, Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// The computer at (2, 0, 3) facing +x; its origin object stands 7 up at (-4, 7, 0).
class RandomPointTest : public AIWorld {
protected:
    void SetUp() override {
        AIWorld::SetUp();
        cpu = GameObject::Create("CPU");
        cpu->transform().SetPosition({2, 0, 3});
        // A yaw of 90 degrees turns forward from +z to +x and right from +x to -z; the expected
        // centres below all rest on this.
        cpu->transform().SetRotation(Quaternion::Euler(0, 90, 0));
        origin = GameObject::Create("Origin");
        origin->transform().SetPosition({-4, 7, 0});
    }
    // Wraps one task as the root of a new tree on the computer. The origin is set after loading
    // because the JSON can only declare an object variable, not name a scene object for it.
    BehaviorTree* Make(const std::string& task) {
        tree = TreeOn(*cpu, R"({"variables": {"Origin": {"type": "object"}, "Found": {"type": "vector3"}},
                               "root": )" +
                                task + "}");
        tree->SetVariable("Origin", origin);
        return tree;
    }
    // Each call runs the tree from its root again and so draws a new point. Make must have been
    // called first.
    Vector3 Draw() {
        EXPECT_EQ(Tick(*tree), bt::TreeStatus::Success);
        return tree->GetVariable<Vector3>("Found");
    }

    GameObject* cpu = nullptr;
    GameObject* origin = nullptr;
    BehaviorTree* tree = nullptr;
};

TEST_F(RandomPointTest, AroundOrInFrontStaysOnTheGroundWithinItsRadius) {
    Make(R"({"type": "RandomPointAroundOrInFront", "TargetOrigin": {"var": "Origin"}, "Radius": 5,
             "PositionFound": {"var": "Found"}})");
    // The points are random, so the bounds are checked over many draws rather than one.
    for (int i = 0; i < 40; ++i) {
        Vector3 p = Draw();
        EXPECT_EQ(p.y, 0.0f) << "the origin is 7 up, the point is not";
        EXPECT_LE(Flat(p, origin->transform().position()), 5.0f + 1e-4f);
    }
}

TEST_F(RandomPointTest, InFrontOnlyCentresOnTheFightersForward) {
    Make(R"({"type": "RandomPointAroundOrInFront", "TargetOrigin": {"var": "Origin"}, "InFrontOnly": true,
             "Radius": 3, "PositionFound": {"var": "Found"}})");
    // Radius serves as both the shift and the spread: -4 + 3 = -1, and points may lie up to 3 from
    // there.
    const Vector3 centre{-1, 0, 0};  // the origin moved 3 along the computer's forward (+x)
    for (int i = 0; i < 40; ++i) {
        Vector3 p = Draw();
        EXPECT_EQ(p.y, 0.0f);
        EXPECT_LE(Flat(p, centre), 3.0f + 1e-4f);
    }
}

TEST_F(RandomPointTest, AMissingOriginFallsBackToTheFighterAndLeavesTheVariable) {
    Make(R"({"type": "RandomPointAroundOrInFront", "TargetOrigin": {"var": "Origin"}, "Radius": 1,
             "PositionFound": {"var": "Found"}})");
    // The variable keeps referring to an object that is gone, which is the case the task has to
    // notice.
    Destroy(origin);
    Runtime::Step();
    // The old origin was about 6.7 away on the ground, so points within 1 of the fighter cannot
    // have come from it.
    for (int i = 0; i < 10; ++i) EXPECT_LE(Flat(Draw(), cpu->transform().position()), 1.0f + 1e-4f);
    // The fallback is used for the draw only; the fighter is not written into the tree's variable.
    EXPECT_FALSE(tree->GetVariable<Ref<GameObject>>("Origin"));
}

// Without a walkable mesh the raw point is kept: exactly Radius from the centre chosen.
TEST_F(RandomPointTest, FrontBehindOrSidesPicksItsCentreByTheFirstFlagSet) {
    // The order is front, behind, sides, and with no flag true the origin itself. Along x, front
    // is -4 + 4 = 0 and behind is -4 - 4 = -8; the sides move z by 4 either way. The centres keep
    // the origin's height of 7.
    struct Case {
        const char* flags;
        std::vector<Vector3> centres;  // any of these (sides: either)
    };
    // The origin (-4, 7, 0), the computer's forward +x, right -z, Distance 4.
    const Case cases[] = {
        {R"("InFrontOnly": true, "OnSidesOnly": true)", {{0, 7, 0}}},
        {R"("InFrontOnly": true, "BehindOnly": true)", {{0, 7, 0}}},
        {R"("BehindOnly": true, "OnSidesOnly": true)", {{-8, 7, 0}}},
        {R"("OnSidesOnly": true)", {{-4, 7, -4}, {-4, 7, 4}}},
        {R"("InFrontOnly": false)", {{-4, 7, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        BehaviorTree* t = Make(std::string(R"({"type": "RandomPointAroundFrontBehindOrSides",
            "TargetOrigin": {"var": "Origin"}, "Distance": 4, "Radius": 2, "PositionFound": {"var": "Found"}, )") +
                               c.flags + "}");
        std::vector<int> seen(c.centres.size(), 0);
        for (int i = 0; i < 40; ++i) {
            Vector3 p = Draw();
            // The task exposes the centre it chose, so the choice of centre and the distance from
            // it can be checked apart.
            auto& task = RootTask<game::RandomPointAroundFrontBehindOrSides>(*t);
            bool matched = false;
            for (size_t k = 0; k < c.centres.size(); ++k)
                if (Vector3::Distance(task.Origin, c.centres[k]) < 1e-4f) {
                    ++seen[k];
                    matched = true;
                }
            EXPECT_TRUE(matched) << "centre " << task.Origin.x << ", " << task.Origin.y << ", " << task.Origin.z;
            EXPECT_NEAR(Vector3::Distance(p, task.Origin), 2.0f, 1e-3f);
        }
        // This matters for the sides, where a task that took the same side each time would still
        // match a listed centre on every draw.
        for (int n : seen) EXPECT_GT(n, 0) << "every allowed centre comes up";
        // Removed so that the next case's tree is the only one running on the computer.
        Destroy(t);
        Runtime::Step();
    }
}

TEST_F(RandomPointTest, FrontBehindOrSidesLandsOnTheWalkableMesh) {
    GameObject* floor = GameObject::Create("Floor");
    floor->transform().SetPosition({0, -0.5f, 0});
    floor->AddComponent<NavSurface>(NavSurfaceShape::Box, Vector3{40, 1, 40});
    // Scanned before the first draw, since the mesh is what brings the point down. The centre is
    // (-8, 7, 0), so a raw point 3 away could be no lower than y = 4.
    ASSERT_TRUE(NavMesh::Scan());
    Make(R"({"type": "RandomPointAroundFrontBehindOrSides", "TargetOrigin": {"var": "Origin"}, "BehindOnly": true,
             "Distance": 4, "Radius": 3, "PositionFound": {"var": "Found"}})");
    for (int i = 0; i < 20; ++i) {
        Vector3 p = Draw();
        EXPECT_NEAR(p.y, 0.0f, 0.3f) << "on the floor, not up at the origin's height";
        // Measured on the ground from the centre's x and z; the extra 0.3 allows for the shift
        // onto the mesh.
        EXPECT_LE(Flat(p, {-8, 0, 0}), 3.0f + 0.3f);
    }
}

}  // namespace
}  // namespace aitest
