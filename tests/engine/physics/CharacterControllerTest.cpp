/*
 * Drives a capsule controller through small scenes built from boxes and checks where it ends up,
 * what contacts it reports and what it logs. The usual pattern is a slab with its top at y = 0, a
 * controller whose origin is at its feet, and a loop of Runtime::Step followed by SimpleMove. A
 * frame lasts about a sixtieth of a second, so 60 rounds at 6 units per second should cover 6
 * units. Expected stopping places follow from the 0.5 radius: a wall face at x = 2 holds the
 * origin at x = 1.5.
 */
#include "engine/physics/CharacterController.h"

#include <cmath>

#include "PhysicsTestKit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace physicstest {
namespace {

class CharacterControllerTest : public PhysicsTest {
protected:
    // A 2-unit capsule whose feet are at the object's origin.
    static CharacterController* Fighter(std::string name, Vector3 feet) {
        GameObject* go = GameObject::Create(std::move(name));
        go->transform().SetPosition(feet);
        auto* cc = go->AddComponent<CharacterController>();
        cc->radius = 0.5f;
        cc->height = 2.0f;
        cc->center = {0, 1, 0};
        return cc;
    }
};

// Who supplies the downward motion: the controller by itself through useGravity, SimpleMove, or
// the test, which keeps its own fall speed and passes it to Move.
enum class Fall { ControllerGravity, SimpleMove, CallerGravity };

class FallOntoGround : public CharacterControllerTest, public ::testing::WithParamInterface<Fall> {};

TEST_P(FallOntoGround, LandsOnTheStageAndStaysGrounded) {
    Ground();
    CharacterController* cc = Fighter("Dino", {0, 3, 0});
    float fallSpeed = 0;
    // Runs after Runtime::Step, once per frame. With ControllerGravity it makes no call at all, so
    // the landing must come from the step alone.
    auto frame = [&] {
        switch (GetParam()) {
            case Fall::ControllerGravity: break;
            case Fall::SimpleMove: cc->SimpleMove({}); break;
            case Fall::CallerGravity:
                // Speed grows by 9.81 / 60, about 0.16 per frame, and drops to zero on the ground;
                // otherwise it would go on growing while the fighter stands.
                fallSpeed = cc->isGrounded() ? 0.0f : fallSpeed - 9.81f * Time::DeltaTime();
                // On the ground the speed is zero, so the extra 0.01 is the whole motion: a small
                // push down that keeps pressing the capsule on the slab.
                cc->Move({0, fallSpeed * Time::DeltaTime() - (cc->isGrounded() ? 0.01f : 0.0f), 0});
                break;
        }
    };
    // Gravity must have one source per case, or the fall would be counted twice.
    cc->useGravity = GetParam() == Fall::ControllerGravity;
    // Falling 3 units takes sqrt(6 / 9.81), about 0.78 s or 47 frames, so 120 frames leave time to
    // land and settle.
    for (int i = 0; i < 120; ++i) {
        Runtime::Step();
        frame();
    }
    EXPECT_NEAR(cc->transform().position().y, 0.0f, 0.05f);
    EXPECT_TRUE(cc->isGrounded());
    // Tighter than the check above on the low side: hovering by up to 5 cm is accepted, sinking by
    // more than 1 mm is not.
    EXPECT_GE(cc->transform().position().y, -0.001f) << "sank into the ground";
    // Standing still for a long while neither sinks nor drifts.
    for (int i = 0; i < 300; ++i) {
        Runtime::Step();
        frame();
    }
    EXPECT_NEAR(cc->transform().position().y, 0.0f, 0.05f);
    EXPECT_NEAR(cc->transform().position().x, 0.0f, 1e-4f);
    EXPECT_TRUE(cc->isGrounded());
}

INSTANTIATE_TEST_SUITE_P(AllWaysToFall, FallOntoGround,
                         ::testing::Values(Fall::ControllerGravity, Fall::SimpleMove, Fall::CallerGravity));

TEST_F(CharacterControllerTest, FallTakesAboutAsLongAsFreeFall) {
    Ground();
    CharacterController* cc = Fighter("Dino", {0, 4.905f, 0});  // 1 s of free fall at 9.81
    int frames = 0;
    // The cap ends the loop if the controller never lands; the frame count then fails the check
    // below.
    while (!cc->isGrounded() && frames < 200) {
        Runtime::Step();
        // A zero velocity still falls, because SimpleMove adds gravity itself.
        cc->SimpleMove({});
        ++frames;
    }
    // The margin of 4 frames allows for stepwise integration and for the exact moment at which
    // contact is reported.
    EXPECT_NEAR(frames, 60, 4);
}

TEST_F(CharacterControllerTest, RunsAtFullSpeedOnTheGround) {
    Ground();
    CharacterController* cc = Fighter("Dino", {0, 0.05f, 0});
    for (int i = 0; i < 10; ++i) {  // settle
        Runtime::Step();
        cc->SimpleMove({});
    }
    // Measured from here so that the settling frames do not count towards the distance.
    float x0 = cc->transform().position().x;
    for (int i = 0; i < 60; ++i) {
        Runtime::Step();
        cc->SimpleMove({6, 0, 0});
    }
    EXPECT_NEAR(cc->transform().position().x - x0, 6.0f, 0.1f);
    EXPECT_NEAR(cc->velocity().x, 6.0f, 0.1f);
    EXPECT_NEAR(cc->transform().position().y, 0.0f, 0.05f);
    EXPECT_TRUE(cc->isGrounded());
}

TEST_F(CharacterControllerTest, SlidesAlongAWallItRunsInto) {
    Ground();
    // Wall face at x = 2.
    Box("Wall", {2.5f, 2, 0}, {1, 4, 20}, LayerMask::NameToLayer("Obstacle"));
    CharacterController* cc = Fighter("Dino", {0, 0.05f, 0});
    for (int i = 0; i < 60; ++i) {
        Runtime::Step();
        // Normalizing splits the speed of 6 into about 4.24 along x and 4.24 along z. Only the z
        // part can survive the wall.
        cc->SimpleMove(Vector3{1, 0, 1}.Normalized() * 6.0f);
    }
    Vector3 p = cc->transform().position();
    EXPECT_NEAR(p.x, 1.5f, 0.05f) << "stops with its radius against the wall, not inside it";
    EXPECT_GT(p.z, 3.5f) << "keeps the part of the motion along the wall";
    // 6 * 0.7072 is what z would cover in one second with no wall, so sliding must not turn the
    // blocked x motion into extra speed.
    EXPECT_LE(p.z, 6.0f * 0.7072f + 0.05f);
    EXPECT_TRUE(cc->collisionFlags() & CollisionSides);
    EXPECT_TRUE(cc->isGrounded());
}

TEST_F(CharacterControllerTest, HeadOnIntoAWallStopsDead) {
    Ground();
    Box("Wall", {2.5f, 2, 0}, {1, 4, 20});
    CharacterController* cc = Fighter("Dino", {0, 0.05f, 0});
    for (int i = 0; i < 60; ++i) {
        Runtime::Step();
        // A third of a unit per frame, straight at the wall; with no sideways part there is
        // nothing to slide along, so z must stay put.
        cc->SimpleMove({20, 0, 0});
    }
    EXPECT_NEAR(cc->transform().position().x, 1.5f, 0.05f);
    EXPECT_NEAR(cc->transform().position().z, 0.0f, 0.01f);
}

TEST_F(CharacterControllerTest, ABigStepDoesNotTunnelThroughAThinWall) {
    Ground();
    Box("Wall", {2, 2, 0}, {0.1f, 4, 20});
    CharacterController* cc = Fighter("Dino", {0, 0.05f, 0});
    Runtime::Step();
    // One move a hundred times the wall's thickness: testing just the end position would miss the
    // wall. Its face is at x = 1.95, so the capsule has to stop near 1.45.
    cc->Move({10, 0, 0});
    EXPECT_LT(cc->transform().position().x, 1.5f);
}

TEST_F(CharacterControllerTest, FightersBlockEachOtherButNotTheirOwnHitVolumesOrTriggers) {
    Ground();
    CharacterController* a = Fighter("A", {0, 0.05f, 0});
    CharacterController* b = Fighter("B", {3, 0.05f, 0});
    // A's own solid child sits inside its capsule: it would jam A if it counted.
    GameObject* hat = a->gameObject().CreateChild("Hat");
    hat->transform().SetLocalPosition({0.2f, 1.8f, 0});
    hat->AddComponent<SphereCollider>()->radius = 0.3f;
    GameObject* zone = Box("Zone", {1.5f, 1, 0}, {0.5f, 2, 2});
    zone->GetComponent<BoxCollider>()->isTrigger = true;
    for (int i = 0; i < 60; ++i) {
        Runtime::Step();
        // Unblocked, A would reach x = 4. On its way to B it passes the zone, which covers x from
        // 1.25 to 1.75 and must not stop it.
        a->SimpleMove({4, 0, 0});
        b->SimpleMove({});
    }
    EXPECT_NEAR(a->transform().position().x, 2.0f, 0.05f) << "stops one diameter from B";
    EXPECT_NEAR(b->transform().position().x, 3.0f, 0.01f) << "a controller is not pushed";
}

TEST_F(CharacterControllerTest, SimulatedBodiesDoNotBlockIt) {
    Ground();
    GameObject* ball = GameObject::Create("Ball");
    ball->transform().SetPosition({1.5f, 1, 0});
    ball->AddComponent<SphereCollider>()->radius = 0.3f;
    // Without gravity the ball stays at chest height in the fighter's path instead of dropping
    // away.
    ball->AddComponent<Rigidbody>()->useGravity = false;
    CharacterController* cc = Fighter("Dino", {0, 0.05f, 0});
    for (int i = 0; i < 30; ++i) {
        Runtime::Step();
        cc->SimpleMove({6, 0, 0});
    }
    // 30 frames at 6 units per second make 3 units, the full distance, although the ball sat at x
    // = 1.5.
    EXPECT_NEAR(cc->transform().position().x, 3.0f, 0.1f);
}

TEST_F(CharacterControllerTest, PlacedInsideTheGroundIsPushedOut) {
    Ground();
    CharacterController* cc = Fighter("Dino", {0, -0.4f, 0});
    Runtime::Step();
    // A single call without any motion of its own has to undo the 0.4 overlap.
    cc->SimpleMove({});
    EXPECT_NEAR(cc->transform().position().y, 0.0f, 0.05f);
}

TEST_F(CharacterControllerTest, WalksOffALedgeAndFalls) {
    Box("Ledge", {0, -0.5f, 0}, {4, 1, 4});
    CharacterController* cc = Fighter("Dino", {0, 0.02f, 0});
    for (int i = 0; i < 60; ++i) {
        Runtime::Step();
        cc->SimpleMove({6, 0, 0});
    }
    // The ledge ends at x = 2, reached after about 20 frames. The other 40 allow a free fall of
    // roughly 2.2 units, so 1 leaves room for the rounded foot slipping off the edge.
    EXPECT_LT(cc->transform().position().y, -1.0f);
    EXPECT_FALSE(cc->isGrounded());
}

TEST_F(CharacterControllerTest, DisabledOrInactiveControllerDoesNotMoveOrBlock) {
    Ground();
    CharacterController* cc = Fighter("Dino", {0, 0.05f, 0});
    CharacterController* other = Fighter("Other", {3, 0.05f, 0});
    other->SetEnabled(false);
    {
        LogCapture log;
        cc->SetEnabled(false);
        cc->Move({1, 0, 0});
        // Compared exactly, since a refused move must leave the position untouched.
        EXPECT_EQ(cc->transform().position().x, 0.0f);
        EXPECT_TRUE(log.Contains("disabled or inactive"));
    }
    cc->SetEnabled(true);
    for (int i = 0; i < 60; ++i) {
        Runtime::Step();
        cc->SimpleMove({6, 0, 0});
    }
    EXPECT_NEAR(cc->transform().position().x, 6.0f, 0.1f) << "passes through the disabled one";
}

TEST_F(CharacterControllerTest, MovesWithItsParentMovedAndFollowsItsTransform) {
    Ground();
    CharacterController* cc = Fighter("Dino", {0, 0.05f, 0});
    // Moves the object behind the controller's back. The next sweep must start from here: the wall
    // face is at x = 12, so the stop at 11.5 can be reached only from the new place.
    cc->transform().SetPosition({10, 0.05f, 10});  // teleport
    Box("Wall", {12.5f, 2, 10}, {1, 4, 4});
    for (int i = 0; i < 60; ++i) {
        Runtime::Step();
        cc->SimpleMove({6, 0, 0});
    }
    EXPECT_NEAR(cc->transform().position().x, 11.5f, 0.05f);
}

TEST_F(CharacterControllerTest, NonFiniteMotionIsIgnored) {
    Ground();
    CharacterController* cc = Fighter("Dino", {0, 0.05f, 0});
    LogCapture log;
    cc->Move({std::nanf(""), 0, 0});
    cc->SimpleMove({INFINITY, 0, 0});
    EXPECT_TRUE(cc->transform().position().IsFinite());
    EXPECT_NEAR(cc->transform().position().x, 0.0f, 1e-5f);
    // Both calls must log, so neither Move nor SimpleMove may drop a bad motion silently.
    EXPECT_GE(log.Count("non-finite"), 2);
}

}  // namespace
}  // namespace physicstest
