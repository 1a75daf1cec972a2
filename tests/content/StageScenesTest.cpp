// The fight's stage: ground under both spawn points for the placing ray, a path-finding
// mesh over every decor, and layouts that fall back safely when their data is bad.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "content/Content.h"
#include "content/scenes/StageLayout.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "game/state/GlobalVariablesManager.h"
#include "game/match/protocol/MatchProtocol.h"
#include "game/match/MultiplayerManager.h"

using namespace engine;

namespace {

// The fight start places a fighter where a ray this long, cast down from its spawn
// point, meets the stage.
constexpr float kPlacingRayLength = 5.0f;

// Wraps each test in a fresh runtime: reset, registration, the test body, then another reset, so
// scenes and objects made for one test do not carry over into the next. Tests that go through
// several decors repeat the reset and the registration themselves between two of them.
class StageScenesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Runtime::Reset();
        game::GlobalVariablesManager::ResetForTests();
        // Registration follows the resets because LoadStage asks for scenes and for the manager's
        // template by name, and those names have to be known by then.
        content::RegisterAll();
    }
    void TearDown() override {
        Runtime::Reset();
        game::GlobalVariablesManager::ResetForTests();
    }

    // The stage with one decor, and the match manager whose template holds the spawn points.
    game::MultiplayerManager& LoadStage(const std::string& decor) {
        // The base scene goes in first and the decor is added to it, so both are present when the
        // manager is instantiated.
        SceneManager::LoadScene(game::match::kBaseScene, LoadSceneMode::Single);
        SceneManager::LoadScene(decor, LoadSceneMode::Additive);
        Instantiate(game::MultiplayerManager::TemplateName);
        // One frame runs so that the new objects have started before a test reads them. The
        // manager's static instance has to be set by then, since the next line dereferences it.
        Runtime::Step();
        return *game::MultiplayerManager::instance.Get();
    }
};

TEST_F(StageScenesTest, GroundUnderBothSpawnPointsOnEveryDecor) {
    for (const char* decor : game::match::kDecorScenes) {
        game::MultiplayerManager& mm = LoadStage(decor);
        for (GameObject* spawn : {mm.Context.SpawnPositionPlayer1.Get(), mm.Context.SpawnPositionPlayer2.Get()}) {
            // A failed ASSERT returns from the whole test body, so the decors after it are not
            // visited; TearDown still runs and resets the runtime.
            ASSERT_NE(spawn, nullptr);
            RaycastHit hit;
            // The ray starts at the spawn point itself, so the surface must lie below that point
            // and no more than 5 units down, the same reach the fight start has.
            ASSERT_TRUE(Physics::Raycast(spawn->transform().position(), Vector3::Down(), kPlacingRayLength,
                                         LayerMask::DefaultRaycastLayers, &hit))
                << decor << ": nothing under " << spawn->name();
            ASSERT_TRUE(hit.collider);
            // What the ray reports must be the ground itself. A rock or a decor piece reported
            // under the spawn point would satisfy the raycast but fail here, because a fighter
            // would be placed on top of it.
            EXPECT_EQ(hit.collider->layer(), LayerMask::NameToLayer("Ground")) << decor << " " << spawn->name();
            // The ground must also be level: a surface tilted by 3 degrees has a normal with y of
            // about 0.9986, which is outside the tolerance of 0.001.
            EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
        }
        // The stage is torn down before the next decor is loaded. The manager reference and the
        // spawn pointers belong to the old stage and must not be used past this point.
        Runtime::Reset();
        content::RegisterAll();
    }
}

TEST_F(StageScenesTest, SpawnPointsFaceEachOther) {
    // One decor is enough here, as the spawn points come from the manager's template and not from
    // the decor.
    game::MultiplayerManager& mm = LoadStage("Decor_Desert");
    Transform& one = mm.Context.SpawnPositionPlayer1->transform();
    Transform& two = mm.Context.SpawnPositionPlayer2->transform();
    Vector3 oneToTwo = (two.position() - one.position()).Normalized();
    // Both facings are compared with the same direction, so the second one must come out negative.
    // A dot product of 0.99 between unit vectors allows about 8 degrees of error.
    EXPECT_GT(Vector3::Dot(one.forward(), oneToTwo), 0.99f);
    EXPECT_LT(Vector3::Dot(two.forward(), oneToTwo), -0.99f);
}

TEST_F(StageScenesTest, PathFindingReachesAcrossTheStageOnEveryDecor) {
    for (const char* decor : game::match::kDecorScenes) {
        game::MultiplayerManager& mm = LoadStage(decor);
        // The mesh is scanned after the stage is loaded, and again for each decor, because the
        // obstacles it has to go round differ with the scene.
        ASSERT_TRUE(NavMesh::Scan()) << decor;
        Vector3 a = mm.Context.SpawnPositionPlayer1->transform().position();
        Vector3 b = mm.Context.SpawnPositionPlayer2->transform().position();
        Vector3 onMesh;
        // The search radius of 2 leaves room for a spawn point that hangs above the mesh. The two
        // checks after it keep the sideways shift under 0.5 on x and z, while the height is left
        // free.
        ASSERT_TRUE(NavMesh::SamplePosition(a, 2.0f, &onMesh)) << decor;
        EXPECT_NEAR(onMesh.x, a.x, 0.5f);
        EXPECT_NEAR(onMesh.z, a.z, 0.5f);
        NavPath path = NavMesh::FindPath(a, b);
        // Complete is the point of the test: a decor that cut the arena in two would leave both
        // ends on the mesh but no full path between them.
        EXPECT_EQ(path.status, NavPathStatus::Complete) << decor;
        // Obstacles are carved out: no walkable point inside the rock in the arena's west.
        EXPECT_FALSE(NavMesh::SamplePosition({-10, 0, 0}, 0.3f, &onMesh)) << decor;
        Runtime::Reset();
        content::RegisterAll();
    }
}

TEST(StageLayoutTest, ShippedLayoutsParseAndKeepObstaclesOffTheSpawnPads) {
    // Capturing starts before the first load so the final count covers every layout read here.
    // Without that count a missing or broken file could go unnoticed, since the built-in layout
    // that replaces it may pass the geometry checks as well.
    LogCapture log;
    content::StageLayout stage = content::LoadStageLayout(game::match::kBaseScene);
    // The spawn points are taken from the base scene alone, and the obstacles of every decor are
    // measured against them.
    ASSERT_EQ(stage.spawnPoints.size(), 2u);
    std::vector<std::string> scenes{game::match::kBaseScene};
    for (const char* decor : game::match::kDecorScenes) scenes.emplace_back(decor);
    for (const std::string& scene : scenes) {
        content::StageLayout layout = content::LoadStageLayout(scene);
        EXPECT_FALSE(layout.boxes.empty()) << scene;
        for (const content::StageBox& box : layout.boxes) {
            if (box.kind != content::StageBoxKind::Obstacle) continue;
            for (const content::StageSpawnPoint& spawn : stage.spawnPoints) {
                // Distance along one axis from the spawn point to the near side of the box,
                // negative when the point lies within the box's span. With a box 4 wide at x = 10
                // and a spawn at x = 4 it is 6 - 2 = 4.
                float dx = std::fabs(box.position.x - spawn.position.x) - box.size.x * 0.5f;
                float dz = std::fabs(box.position.z - spawn.position.z) - box.size.z * 0.5f;
                // Clearance along one axis is enough, hence the larger of the two: dx = -1 with dz
                // = 4 passes, as the box is beside the pad, while 2 and 2 fails.
                EXPECT_GT(std::max(dx, dz), 3.0f) << scene << ": " << box.name << " crowds " << spawn.name;
            }
        }
    }
    EXPECT_EQ(log.Count("using the built-in one"), 0);
}

TEST(StageLayoutTest, MalformedLayoutsAreRefusedWithAReason) {
    struct Case {
        const char* what;
        const char* json;
        const char* reason;
    };
    // Each entry spoils one thing, so the reason found can be pinned to it. Entries with spawn
    // points or a light but no boxes are expected to fail on their own fault, so leaving out the
    // boxes is not itself an error. A size of 0 and a size of 1e9 are refused with different
    // reasons.
    const Case cases[] = {
        {"not JSON", "{ boxes: ", "not valid JSON"},
        {"a list", "[]", "not an object"},
        {"boxes not a list", R"({"boxes": {}})", "boxes is not a list"},
        {"unknown kind", R"({"boxes": [{"name": "A", "kind": "lava", "position": [0,0,0], "size": [1,1,1]}]})",
         "kind must be"},
        {"no name", R"({"boxes": [{"kind": "ground", "position": [0,0,0], "size": [1,1,1]}]})", "no name"},
        // A field of the wrong kind is refused as a missing one is, never thrown.
        {"number kind", R"({"boxes": [{"name": "A", "kind": 3, "position": [0,0,0], "size": [1,1,1]}]})",
         "kind must be"},
        {"null kind", R"({"boxes": [{"name": "A", "kind": null, "position": [0,0,0], "size": [1,1,1]}]})",
         "kind must be"},
        {"list kind", R"({"boxes": [{"name": "A", "kind": ["ground"], "position": [0,0,0], "size": [1,1,1]}]})",
         "kind must be"},
        {"no kind", R"({"boxes": [{"name": "A", "position": [0,0,0], "size": [1,1,1]}]})", "kind must be"},
        {"number name", R"({"boxes": [{"name": 7, "kind": "ground", "position": [0,0,0], "size": [1,1,1]}]})",
         "no name"},
        {"object position", R"({"spawnPoints": [{"name": "S", "position": {"x": 0}}]})", "bad position"},
        {"text yaw", R"({"spawnPoints": [{"name": "S", "position": [0,0,0], "yaw": "north"}]})", "bad yaw"},
        {"light a list", R"({"light": [1]})", "light is not an object"},
        {"short position", R"({"boxes": [{"name": "A", "kind": "ground", "position": [0,0], "size": [1,1,1]}]})",
         "bad position"},
        {"text size", R"({"boxes": [{"name": "A", "kind": "ground", "position": [0,0,0], "size": "big"}]})",
         "bad size"},
        {"flat box", R"({"boxes": [{"name": "A", "kind": "ground", "position": [0,0,0], "size": [1,0,1]}]})",
         "size must be positive"},
        {"huge box", R"({"boxes": [{"name": "A", "kind": "ground", "position": [0,0,0], "size": [1e9,1,1]}]})",
         "bad size"},
        {"spawn without position", R"({"spawnPoints": [{"name": "S"}]})", "bad position"},
        {"negative light", R"({"light": {"intensity": -1}})", "bad intensity"},
    };
    for (const Case& c : cases) {
        // A new string for each case keeps the reason of an earlier refusal from satisfying a
        // later one.
        std::string why;
        EXPECT_FALSE(content::ParseStageLayout(c.json, &why).has_value()) << c.what;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
    }
    // The accepted layout shows that the parser does not simply refuse everything. It has no
    // spawnPoints, so that list may be left out.
    auto ok = content::ParseStageLayout(
        R"({"boxes": [{"name": "A", "kind": "obstacle", "position": [1,2,3], "size": [1,2,1], "yaw": 45}],
            "light": {"color": [1, 0.5, 0.2], "intensity": 0.7}})");
    ASSERT_TRUE(ok.has_value());
    ASSERT_EQ(ok->boxes.size(), 1u);
    EXPECT_EQ(ok->boxes[0].kind, content::StageBoxKind::Obstacle);
    EXPECT_FLOAT_EQ(ok->boxes[0].yaw, 45);
    ASSERT_TRUE(ok->light.has_value());
    EXPECT_FLOAT_EQ(ok->light->intensity, 0.7f);
}

TEST(StageLayoutTest, MissingOrBrokenFileFallsBackToAPlayableStage) {
    LogCapture log;
    // The path cannot be opened, so the second argument decides which built-in layout comes back:
    // the base scene's has spawn points, and the decor's further down has a light.
    content::StageLayout missing = content::LoadStageLayoutFile("/nonexistent/BaseScene.json", "BaseScene");
    EXPECT_EQ(log.Count("using the built-in one"), 1);
    ASSERT_EQ(missing.spawnPoints.size(), 2u);
    // The fallback ground lies under both spawn points, within the placing ray.
    for (const content::StageSpawnPoint& spawn : missing.spawnPoints) {
        bool grounded = false;
        for (const content::StageBox& box : missing.boxes) {
            if (box.kind != content::StageBoxKind::Ground) continue;
            // A box's position is its centre, so its top is half its height above that: centre
            // -0.5 with height 1 gives 0, and a spawn at y = 2 is then 2 above it, within the
            // ray's 5.
            float top = box.position.y + box.size.y * 0.5f;
            grounded = grounded || (std::fabs(spawn.position.x - box.position.x) < box.size.x * 0.5f &&
                                    std::fabs(spawn.position.z - box.position.z) < box.size.z * 0.5f &&
                                    spawn.position.y > top && spawn.position.y - top < kPlacingRayLength);
        }
        EXPECT_TRUE(grounded) << spawn.name;
    }
    // The log count is a running total for the test, so this second fallback brings it to 2.
    content::StageLayout decor = content::LoadStageLayoutFile("/nonexistent/Decor_Forest.json", "Decor_Forest");
    EXPECT_TRUE(decor.light.has_value());
    EXPECT_EQ(log.Count("using the built-in one"), 2);
}

}  // namespace

// A stage is read the first time it is built and then kept, by every copy of the
// registration: a stage nobody plays is never read (nor its missing file reported).
TEST(StageLayoutTest, AStageIsReadWhenFirstAskedForAndOnce) {
    LogCapture log;
    content::LazyStageLayout lazy("No_Such_Stage");
    // The copy is made before anything is read, so it can only see the layout through state shared
    // with the original.
    const content::LazyStageLayout copy = lazy;
    EXPECT_EQ(log.Count("using the built-in one"), 0);
    const content::StageLayout& first = lazy.Get();
    EXPECT_EQ(log.Count("using the built-in one"), 1);
    // Addresses are compared, not contents: both objects must hand out the very same layout, and a
    // repeated Get must not replace it.
    EXPECT_EQ(&copy.Get(), &first);
    EXPECT_EQ(&lazy.Get(), &first);
    EXPECT_EQ(log.Count("using the built-in one"), 1);
}
