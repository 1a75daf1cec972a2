/*
 * Checks ray casts, sphere casts and sphere overlaps against small stages of colliders, and the
 * layer names and masks that filter them. Tests set up boxes, spheres, capsules and controllers
 * and query at once: a moved, resized or disabled collider must show in the next query without a
 * simulation step. Expected distances are worked out from the faces of the shapes, with a
 * tolerance for Bullet's arithmetic. The runtime is reset around each query test, while the layer
 * tests put back the shared layer names they may have changed.
 */
#include "engine/physics/Physics.h"

#include <cmath>

#include "PhysicsTestKit.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace physicstest {
namespace {

class QueryTest : public PhysicsTest {};

TEST_F(QueryTest, RaycastReportsPointNormalDistanceAndCollider) {
    GameObject* ground = Ground();
    ground->SetTag("Stage");
    RaycastHit hit;
    // Straight down from y = 5 onto the top face at y = 0, so the distance is 5. The same ray with
    // a reach of 4.9 further down falls just short.
    ASSERT_TRUE(Physics::Raycast({1, 5, 2}, {0, -1, 0}, 10, LayerMask::AllLayers, &hit));
    EXPECT_NEAR(hit.distance, 5.0f, 1e-3f);
    EXPECT_NEAR(hit.point.x, 1.0f, 1e-3f);
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 2.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
    EXPECT_EQ(hit.collider.Get(), ground->GetComponent<BoxCollider>());
    EXPECT_EQ(hit.gameObject(), ground);
    EXPECT_EQ(hit.tag(), "Stage");
    // Beyond reach, and pointing away.
    EXPECT_FALSE(Physics::Raycast({1, 5, 2}, {0, -1, 0}, 4.9f));
    EXPECT_FALSE(Physics::Raycast({1, 5, 2}, {0, 1, 0}));
}

TEST_F(QueryTest, RaycastFindsTheNearestOfSeveral) {
    Ground();
    Box("Near", {0, 1, 3}, {1, 2, 1});
    Box("Far", {0, 1, 6}, {1, 2, 1});
    RaycastHit hit;
    // The near box is 1 m deep around z = 3, so its face is at 2.5, and the normal points back
    // towards the ray's start.
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, Physics::Infinity, LayerMask::AllLayers, &hit));
    EXPECT_EQ(hit.gameObject()->name(), "Near");
    EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
}

// One mask and the object the ray should end at. The name becomes the test's suffix, so it must be
// unique and free of spaces.
struct MaskCase {
    const char* name;
    int mask;
    const char* expected;  // nearest object hit, or "" for none
};

// Derives from QueryTest to keep its reset of the runtime and its stage helpers while taking the
// case as a parameter.
class RaycastMask : public QueryTest, public ::testing::WithParamInterface<MaskCase> {};

TEST_P(RaycastMask, MaskedOutLayersAreLookedThrough) {
    // Along +z: an obstacle, then a fighter, then the back wall (ground layer).
    Box("Rock", {0, 1, 3}, {1, 2, 1}, LayerMask::NameToLayer("Obstacle"));
    Box("Fighter", {0, 1, 6}, {1, 2, 1}, LayerMask::NameToLayer("Player"));
    Box("BackWall", {0, 1, 9}, {1, 2, 1}, LayerMask::NameToLayer("Ground"));
    // Nearest to the ray's start, on the layer that the default mask leaves out: the default mask
    // must look through it to the rock, and the full mask must stop at it.
    Box("Hidden", {0, 1, 1.5f}, {1, 2, 0.2f}, LayerMask::NameToLayer("IgnoreRaycast"));
    RaycastHit hit;
    bool found = Physics::Raycast({0, 1, 0}, {0, 0, 1}, 20, GetParam().mask, &hit);
    if (std::string(GetParam().expected).empty()) {
        EXPECT_FALSE(found);
    } else {
        // ASSERT, because without a hit there is no object whose name could be read on the next
        // line.
        ASSERT_TRUE(found);
        EXPECT_EQ(hit.gameObject()->name(), GetParam().expected);
    }
}

// With two layers in the mask the nearer object wins, whatever the order of the names: the fighter
// at z = 6 comes before the wall at z = 9.
INSTANTIATE_TEST_SUITE_P(
    Masks, RaycastMask,
    ::testing::Values(MaskCase{"Default", LayerMask::DefaultRaycastLayers, "Rock"},
                      MaskCase{"All", LayerMask::AllLayers, "Hidden"},
                      MaskCase{"PlayerOnly", LayerMask::GetMask("Player"), "Fighter"},
                      MaskCase{"PlayerAndGround", LayerMask::GetMask("Ground", "Player"), "Fighter"},
                      MaskCase{"GroundOnly", LayerMask::GetMask("Ground"), "BackWall"},
                      MaskCase{"HitBoxOnly", LayerMask::GetMask("HitBox"), ""}, MaskCase{"Nothing", 0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(QueryTest, TriggersAreSeenOnlyWhenAsked) {
    GameObject* zone = Box("Zone", {0, 1, 3}, {2, 2, 1});
    // The zone stays in front of the wall but now counts as a trigger, so a query passes through
    // it unless its last argument asks for triggers.
    zone->GetComponent<BoxCollider>()->isTrigger = true;
    Box("Wall", {0, 1, 6}, {2, 2, 1});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, 20, LayerMask::AllLayers, &hit));
    EXPECT_EQ(hit.gameObject()->name(), "Wall");
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, 20, LayerMask::AllLayers, &hit, true));
    EXPECT_EQ(hit.gameObject()->name(), "Zone");

    ASSERT_TRUE(Physics::SphereCast({0, 1, 0}, 0.3f, {0, 0, 1}, 20, LayerMask::AllLayers, &hit));
    EXPECT_EQ(hit.gameObject()->name(), "Wall");
    ASSERT_TRUE(Physics::SphereCast({0, 1, 0}, 0.3f, {0, 0, 1}, 20, LayerMask::AllLayers, &hit, true));
    EXPECT_EQ(hit.gameObject()->name(), "Zone");

    EXPECT_TRUE(Physics::OverlapSphere({0, 1, 3}, 0.5f).empty());
    // The sphere sits in the middle of the zone and the wall starts at z = 5.5, far out of its
    // reach, so the single result is the trigger.
    EXPECT_EQ(Physics::OverlapSphere({0, 1, 3}, 0.5f, LayerMask::AllLayers, true).size(), 1u);
}

TEST_F(QueryTest, DisabledInactiveAndDestroyedCollidersAreNotHit) {
    GameObject* wall = Box("Wall", {0, 1, 3}, {2, 2, 1});
    // Casts anew at each call, so every check sees the state the wall is in at that moment.
    auto ray = [] { return Physics::Raycast({0, 1, 0}, {0, 0, 1}, 20, LayerMask::AllLayers); };
    ASSERT_TRUE(ray());
    wall->GetComponent<BoxCollider>()->SetEnabled(false);
    EXPECT_FALSE(ray());
    // Enabled again before the object is deactivated, so that each switch is tested alone and
    // shown to be reversible.
    wall->GetComponent<BoxCollider>()->SetEnabled(true);
    EXPECT_TRUE(ray());
    wall->SetActive(false);
    EXPECT_FALSE(ray());
    wall->SetActive(true);
    EXPECT_TRUE(ray());
    Destroy(wall);
    EXPECT_TRUE(ray()) << "destruction takes effect at the end of the frame";
    // Finishes the frame, and with it the pending destruction.
    Runtime::Step();
    EXPECT_FALSE(ray());
    // Not being hit isn't enough: the collider must also have left the world's own list, while the
    // world itself lives on.
    EXPECT_EQ(PhysicsWorld::Instance()->ColliderCount(), 0);
}

TEST_F(QueryTest, CollidersFollowTheirTransformsWithoutAStep) {
    GameObject* wall = Box("Wall", {0, 1, 3}, {2, 2, 1});
    RaycastHit hit;
    wall->transform().SetPosition({0, 1, 8});
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, 20, LayerMask::AllLayers, &hit));
    // The wall was made at z = 3 and then moved to 8; the near face is half its depth closer, at
    // 7.5.
    EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);
    // Resized and rotated (a 45° turn makes a corner face the ray).
    wall->GetComponent<BoxCollider>()->size = {2, 2, 3};
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, 20, LayerMask::AllLayers, &hit));
    // The depth is now 3, so the near face lies at 8 - 1.5 = 6.5.
    EXPECT_NEAR(hit.distance, 6.5f, 1e-3f);
    wall->transform().SetEulerAngles({0, 45, 0});
    wall->GetComponent<BoxCollider>()->size = {2, 2, 2};
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, 20, LayerMask::AllLayers, &hit));
    // A 2 x 2 footprint turned by 45 degrees points an edge at the ray, sqrt(2), about 1.41, from
    // its centre, which gives about 6.59.
    EXPECT_NEAR(hit.distance, 8.0f - std::sqrt(2.0f), 1e-2f);
}

// Each kind of collider keeps its built shape only while its size fields and its scale
// stay: a change to either shows in the next query, without a step.
TEST_F(QueryTest, ShapesFollowTheirSizesAndScaleWithoutAStep) {
    GameObject* parent = GameObject::Create("Parent");
    GameObject* go = parent->CreateChild("Shape");
    go->transform().SetPosition({0, 0, 10});
    // Distances to the shape from beside it and from above it.
    auto distance = [](Vector3 from, Vector3 direction) {
        // A miss is reported as a failure here but the lambda goes on, since ASSERT can't leave a
        // function that returns a distance.
        RaycastHit hit;
        EXPECT_TRUE(Physics::Raycast(from, direction, 20, LayerMask::AllLayers, &hit));
        return hit.distance;
    };
    // From the origin along z towards the shape 10 m away: the distance is 10 less the radius.
    auto side = [&] { return distance({0, 0, 0}, {0, 0, 1}); };
    // From 10 m above the shape's centre: the distance is 10 less the half height.
    auto top = [&] { return distance({0, 10, 10}, {0, -1, 0}); };
    auto* sphere = go->AddComponent<SphereCollider>();
    // The default radius of 0.5 gives 10 - 0.5; a radius of 2 set below gives 8.
    EXPECT_NEAR(side(), 9.5f, 1e-3f);
    sphere->radius = 2;
    EXPECT_NEAR(side(), 8.0f, 1e-3f);
    parent->transform().SetLocalScale({1.5f, 1.5f, 1.5f});  // the child moves to z 15, radius 3
    // The scale works on both place and size: 10 * 1.5 = 15, less 2 * 1.5 = 3.
    EXPECT_NEAR(side(), 12.0f, 1e-3f);
    parent->transform().SetLocalScale({1, 1, 1});
    // The shapes share one object. Left enabled, the sphere of radius 2 would be hit before the
    // slimmer capsule and hide it.
    sphere->SetEnabled(false);

    auto* capsule = go->AddComponent<CapsuleCollider>();
    EXPECT_NEAR(side(), 9.5f, 1e-3f);
    // The default height of 2 counts from end to end, caps included, so the top is 1 m above the
    // centre.
    EXPECT_NEAR(top(), 9.0f, 1e-3f);
    capsule->radius = 1;
    EXPECT_NEAR(side(), 9.0f, 1e-3f);
    capsule->height = 4;
    // The radius changed first and the height after it, each followed by its own ray, so both
    // fields are shown to rebuild the shape. Half of 4 leaves 10 - 2 = 8.
    EXPECT_NEAR(top(), 8.0f, 1e-3f);
    capsule->SetEnabled(false);

    auto* cc = go->AddComponent<CharacterController>();
    EXPECT_NEAR(side(), 9.5f, 1e-3f);
    cc->radius = 1.5f;
    EXPECT_NEAR(side(), 8.5f, 1e-3f);
    cc->height = 6;
    // Half of the height of 6 is 3, so the ray from above travels 7; the side was 10 - 1.5 = 8.5.
    EXPECT_NEAR(top(), 7.0f, 1e-3f);
}

TEST_F(QueryTest, ChildColliderUsesItsWorldPlaceAndScale) {
    GameObject* parent = GameObject::Create("Parent");
    parent->transform().SetPosition({0, 0, 10});
    parent->transform().SetLocalScale({2, 2, 2});
    GameObject* child = parent->CreateChild("Child");
    child->transform().SetLocalPosition({0, 0, -1});  // world z = 8
    auto* sphere = child->AddComponent<SphereCollider>();
    sphere->radius = 0.5f;  // world radius 1
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 20, LayerMask::AllLayers, &hit));
    // The parent's scale doubles the child's offset as well: 10 - 1 * 2 = 8, less the world radius
    // of 1.
    EXPECT_NEAR(hit.distance, 7.0f, 1e-3f);
}

// The room reaches 2 m from the origin and the casts start within it, so they should pass out
// through its side and end at the wall. The second cast starts at z = 1.8 with a radius of 0.5 and
// already overlaps the side at z = 2; the third starts with the whole sphere inside.
TEST_F(QueryTest, WhatTheQueryStartsInsideIsNotHit) {
    Box("Room", {0, 0, 0}, {4, 4, 4});
    Box("Wall", {0, 0, 8}, {4, 4, 1});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 20, LayerMask::AllLayers, &hit));
    EXPECT_EQ(hit.gameObject()->name(), "Wall");
    // A sphere that starts poking into the room's wall.
    ASSERT_TRUE(Physics::SphereCast({0, 0, 1.8f}, 0.5f, {0, 0, 1}, 20, LayerMask::AllLayers, &hit));
    EXPECT_EQ(hit.gameObject()->name(), "Wall");
    ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, 20, LayerMask::AllLayers, &hit));
    EXPECT_EQ(hit.gameObject()->name(), "Wall");
}

TEST_F(QueryTest, SphereCastTravelsUntilTheSphereTouches) {
    Ground();
    Box("Rock", {0, 1, 5}, {2, 2, 1}, LayerMask::NameToLayer("Obstacle"));
    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast({0, 1, 0}, 0.5f, {0, 0, 1}, 20, LayerMask::GetMask("Obstacle"), &hit));
    EXPECT_NEAR(hit.distance, 4.0f, 0.02f);  // face at 4.5, less the radius
    // The point is where the surfaces touch, on the rock's face, whereas the distance is what the
    // sphere's centre travelled.
    EXPECT_NEAR(hit.point.z, 4.5f, 0.02f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 0.01f);
    // A sphere passing beside the rock misses it; a wider one grazes it.
    EXPECT_FALSE(Physics::SphereCast({1.6f, 1, 0}, 0.5f, {0, 0, 1}, 20, LayerMask::GetMask("Obstacle")));
    // The rock's side is at x = 1. From x = 1.6 a radius of 0.5 reaches to 1.1 and passes, and a
    // radius of 0.7 reaches to 0.9 and touches.
    EXPECT_TRUE(Physics::SphereCast({1.6f, 1, 0}, 0.7f, {0, 0, 1}, 20, LayerMask::GetMask("Obstacle")));
    // The ground it starts beside is masked out; with the ground in, the ray down finds it.
    ASSERT_TRUE(Physics::SphereCast({0, 3, 0}, 0.5f, {0, -1, 0}, 10, LayerMask::GetMask("Ground"), &hit));
    // From y = 3 the sphere's underside starts at 2.5 above the ground, which is the distance it
    // can fall.
    EXPECT_NEAR(hit.distance, 2.5f, 0.02f);
    EXPECT_FALSE(Physics::SphereCast({0, 3, 0}, 0.5f, {0, -1, 0}, 10, LayerMask::GetMask("Player")));
}

TEST_F(QueryTest, SeesControllersAndBodies) {
    GameObject* dino = GameObject::Create("Dino");
    dino->SetTag("EnemyAI");
    dino->SetLayer(LayerMask::NameToLayer("Player"));
    dino->transform().SetPosition({0, 0, 5});
    auto* cc = dino->AddComponent<CharacterController>();
    // Lifts the capsule so that it stands on the object's position; the ray at y = 1 then meets it
    // at half height, 0.5 m before z = 5.
    cc->center = {0, 1, 0};
    GameObject* ball = GameObject::Create("Ball");
    ball->transform().SetPosition({0, 1, -5});
    ball->AddComponent<SphereCollider>();
    ball->AddComponent<Rigidbody>()->useGravity = false;
    // Bullet's ray against a round shape is good to a few millimetres.
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, 20, LayerMask::GetMask("Player"), &hit));
    // The hit reports the controller itself as the collider, so it needs no separate collider
    // component to be found.
    EXPECT_EQ(hit.collider.Get(), cc);
    EXPECT_EQ(hit.tag(), "EnemyAI");
    EXPECT_NEAR(hit.distance, 4.5f, 5e-3f);
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, -1}, 20, LayerMask::AllLayers, &hit));
    EXPECT_EQ(hit.gameObject(), ball);
    // The ball has both a collider and a body, and the hit leads from the first to the second.
    EXPECT_EQ(hit.rigidbody(), ball->GetComponent<Rigidbody>());
    EXPECT_NEAR(hit.distance, 4.5f, 5e-3f);
}

// A and B have their near faces 1.5 m from the sphere's centre and the ground is 1 m below it, all
// within the radius of 2. The ground comes first because it was created first; a list sorted by
// distance couldn't be told apart here, but A and B are equally far and still come in the order
// they were made.
TEST_F(QueryTest, OverlapSphereListsOverlappingCollidersInJoiningOrder) {
    Ground();
    Box("A", {2, 1, 0}, {1, 1, 1});
    Box("B", {-2, 1, 0}, {1, 1, 1}, LayerMask::NameToLayer("Obstacle"));
    Box("FarAway", {10, 1, 0}, {1, 1, 1});
    auto names = [](const std::vector<Collider*>& cs) {
        std::vector<std::string> out;
        for (auto* c : cs) out.push_back(c->gameObject().name());
        return out;
    };
    using Names = std::vector<std::string>;
    EXPECT_EQ(names(Physics::OverlapSphere({0, 1, 0}, 2.0f)), (Names{"Ground", "A", "B"}));
    EXPECT_EQ(names(Physics::OverlapSphere({0, 1, 0}, 2.0f, LayerMask::GetMask("Obstacle"))), (Names{"B"}));
    // A radius of 0.5 ends 1 m short of B's face.
    EXPECT_TRUE(Physics::OverlapSphere({0, 1, 0}, 0.5f, LayerMask::GetMask("Obstacle")).empty());
}

// Capsules deep inside are taken without Bullet's test, those near the edge with it: the
// list comes out the same either way, in joining order.
TEST_F(QueryTest, OverlapSphereFindsCapsulesDeepInsideAndAtTheEdge) {
    auto capsuleAt = [](std::string name, Vector3 at) {
        GameObject* go = GameObject::Create(std::move(name));
        go->transform().SetPosition(at);
        return go->AddComponent<CapsuleCollider>();  // radius 0.5, height 2, upright
    };
    // The capsule's side is its centre less the radius of 0.5, here x = 1.998 against the ball's
    // 2. Its neighbour on the other side ends at 2.0001 and must stay out of the list.
    capsuleAt("Edge", {2.5f - 0.002f, 0, 0});     // 2 mm into a ball of radius 2 at the origin
    capsuleAt("Apart", {-2.5f - 0.0001f, 0, 0});  // a tenth of a millimetre short: Bullet decides
    capsuleAt("Deep", {0, 0.5f, 0});
    GameObject* dino = GameObject::Create("Dino");
    dino->transform().SetPosition({0, -1, 1});
    dino->AddComponent<CharacterController>();
    std::vector<std::string> names;
    for (auto* c : Physics::OverlapSphere({0, 0, 0}, 2.0f)) names.push_back(c->gameObject().name());
    // Creation order again: Edge comes before Deep although it only just touches, and the
    // controller is listed along with the plain capsules.
    EXPECT_EQ(names, (std::vector<std::string>{"Edge", "Deep", "Dino"}));
}

TEST_F(QueryTest, DegenerateQueriesAreRefusedQuietlyOrLogged) {
    // Placed where a valid form of these queries would find it, so that the empty answers come
    // from refusing the arguments rather than from an empty stage.
    Box("Wall", {0, 0, 3}, {2, 2, 1});
    LogCapture log;
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 0));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, -5));
    EXPECT_FALSE(Physics::Raycast({std::nanf(""), 0, 0}, {0, 0, 1}));
    EXPECT_FALSE(Physics::SphereCast({0, 0, 0}, 0, {0, 0, 1}));
    EXPECT_FALSE(Physics::SphereCast({0, 0, 0}, 0.5f, {0, 0, INFINITY}));
    // Centred inside the wall, so any positive radius would have found it.
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 3}, -1).empty());
    // The log must mention the NaN or infinite input; for the zero and negative arguments the test
    // asks only for an empty answer.
    EXPECT_TRUE(log.Contains("non-finite"));
}

TEST_F(QueryTest, NoWorldMeansNoHitsAndNoWorldIsMade) {
    // No collider was created, so no world exists yet. The queries have to cope with that, and the
    // last check shows that asking didn't create one.
    EXPECT_EQ(PhysicsWorld::Instance(), nullptr);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 1).empty());
    EXPECT_EQ(PhysicsWorld::Instance(), nullptr);
}

class LayerMaskTest : public ::testing::Test {
protected:
    // The names are shared by the whole program. Without this a test that removes the name of
    // layer 8 would break later tests that look up Ground.
    void TearDown() override { LayerMask::ResetNames(); }
};

TEST_F(LayerMaskTest, BuiltInNamesAndMasks) {
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("TransparentFX"), 1);
    EXPECT_EQ(LayerMask::NameToLayer("IgnoreRaycast"), 2);
    EXPECT_EQ(LayerMask::NameToLayer("Ground"), 8);
    EXPECT_EQ(LayerMask::NameToLayer("Player"), 9);
    EXPECT_EQ(LayerMask::NameToLayer("Obstacle"), 10);
    EXPECT_EQ(LayerMask::NameToLayer("HitBox"), 11);
    // Layer 0 is a real layer, so a name that isn't found gives -1.
    EXPECT_EQ(LayerMask::NameToLayer("NoSuchLayer"), -1);
    EXPECT_EQ(LayerMask::NameToLayer(""), -1);
    // Each layer is one bit of the mask, so layers 8 and 9 give 256 + 512 = 768.
    EXPECT_EQ(LayerMask::GetMask("Ground", "Player"), (1 << 8) | (1 << 9));
    EXPECT_EQ(LayerMask::LayerToName(10), "Obstacle");
    EXPECT_EQ(LayerMask::LayerToName(5), "");
    // Layers run from 0 to 31; a number outside gets the same answer as a layer without a name.
    EXPECT_EQ(LayerMask::LayerToName(32), "");
    EXPECT_FALSE(LayerMask::Contains(LayerMask::DefaultRaycastLayers, 2));
    EXPECT_TRUE(LayerMask::Contains(LayerMask::DefaultRaycastLayers, 31));
    // A mask has 32 bits, so even the full one doesn't contain layer 32.
    EXPECT_FALSE(LayerMask::Contains(LayerMask::AllLayers, 32));
}

TEST_F(LayerMaskTest, UnknownNamesAreLeftOutAndLogged) {
    LogCapture log;
    // The unknown name costs only its own bit; layer 8 still gives 256.
    EXPECT_EQ(LayerMask::GetMask("Ground", "Lava"), 1 << 8);
    EXPECT_TRUE(log.Contains("Lava"));
}

TEST_F(LayerMaskTest, LayersCanBeRenamed) {
    EXPECT_TRUE(LayerMask::SetLayerName(31, "Water"));
    EXPECT_EQ(LayerMask::NameToLayer("Water"), 31);
    // The highest layer uses the sign bit, so this mask is a negative int. Shifting an unsigned 1
    // and converting afterwards avoids shifting into the sign of an int.
    EXPECT_EQ(LayerMask::GetMask("Water"), static_cast<int>(1u << 31));
    // An empty name takes the old one away, so the layer can no longer be found by it.
    EXPECT_TRUE(LayerMask::SetLayerName(8, ""));
    EXPECT_EQ(LayerMask::NameToLayer("Ground"), -1);
    LogCapture log;
    // One past each end of the valid range: both are refused and the refusal is logged.
    EXPECT_FALSE(LayerMask::SetLayerName(32, "TooFar"));
    EXPECT_FALSE(LayerMask::SetLayerName(-1, "TooLow"));
    EXPECT_TRUE(log.Contains("outside"));
}

}  // namespace
}  // namespace physicstest
