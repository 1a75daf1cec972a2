/*
 * Builds small physics scenes, steps the runtime a fixed number of frames and compares positions,
 * velocities and callback records with values worked out by hand. Sixty frames make one second, so
 * a speed of 15 covers 0.25 units a frame. The scenes share one ball builder, whose radius of 0.25
 * enters many expected distances. Tests about callbacks attach a Recorder before the run and then
 * read its event strings, which start with a kind and an object name and carry the frame number
 * after '@'.
 */
#include "engine/physics/Rigidbody.h"

#include "PhysicsTestKit.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"

namespace physicstest {
namespace {

using Events = std::vector<std::string>;

class RigidbodyTest : public PhysicsTest {
protected:
    // A small fireball, the way the projectile is built: no gravity.
    static Rigidbody* Ball(std::string name, Vector3 at, bool gravity = false) {
        GameObject* go = GameObject::Create(std::move(name));
        go->transform().SetPosition(at);
        go->AddComponent<SphereCollider>()->radius = 0.25f;
        auto* rb = go->AddComponent<Rigidbody>();
        // Set in both cases, so the tests do not depend on the component's own default.
        rb->useGravity = gravity;
        return rb;
    }
};

TEST_F(RigidbodyTest, VelocityMovesItsObject) {
    Rigidbody* rb = Ball("Fireball", {0, 1, 0});
    rb->SetVelocity({0, 0, 15});
    Runtime::Run(60);
    EXPECT_NEAR(rb->transform().position().z, 15.0f, 0.05f);
    EXPECT_NEAR(rb->transform().position().y, 1.0f, 1e-4f);
    EXPECT_NEAR(rb->velocity().z, 15.0f, 1e-3f);
}

TEST_F(RigidbodyTest, GravityDropsItOntoTheGroundWhereItRests) {
    Ground();
    Rigidbody* rb = Ball("Rock", {0, 3, 0}, true);
    Runtime::Run(30);
    // Half a second in, the ball must still be falling; had it already landed, its speed would be
    // near zero.
    EXPECT_LT(rb->velocity().y, -2.0f);
    Runtime::Run(150);
    // At rest the centre sits one radius, 0.25, above a ground surface at height 0.
    EXPECT_NEAR(rb->transform().position().y, 0.25f, 0.03f);
    EXPECT_NEAR(rb->velocity().y, 0.0f, 0.05f);
}

TEST_F(RigidbodyTest, HittingAFighterReportsOneCollisionToBothSides) {
    GameObject* dino = GameObject::Create("Dino");
    dino->SetTag("EnemyAI");
    dino->transform().SetPosition({0, 0, 5});
    // The raised centre puts the controller's middle at y 1, level with the ball's path.
    dino->AddComponent<CharacterController>()->center = {0, 1, 0};
    auto* dinoLog = dino->AddComponent<Recorder>();
    Rigidbody* rb = Ball("Projectile", {0, 1, 0});
    auto* ballLog = rb->gameObject().AddComponent<Recorder>();
    rb->SetVelocity({0, 0, 15});
    Runtime::Run(30);

    // An ASSERT, because the lines below index element 0 and must not run on an empty list.
    ASSERT_EQ(ballLog->collisions.size(), 1u) << ::testing::PrintToString(ballLog->events);
    const Collision& c = ballLog->collisions[0];
    EXPECT_EQ(c.collider.Get(), dino->GetComponent<CharacterController>());
    EXPECT_EQ(c.gameObject.Get(), dino);
    EXPECT_TRUE(c.collider->CompareTag("EnemyAI"));
    // The fighter has a collider but no Rigidbody, so this field stays null while the collider and
    // object are filled in.
    EXPECT_EQ(c.rigidbody.Get(), nullptr);
    // Relative velocity is the receiver's own velocity minus the other side's: 15 - 0 for the
    // ball, 0 - 15 for the fighter below.
    EXPECT_NEAR(c.relativeVelocity.z, 15.0f, 0.01f);
    ASSERT_FALSE(c.contacts.empty());
    EXPECT_NEAR(c.point().z, 4.5f, 0.1f);
    EXPECT_LT(c.normal().z, -0.9f) << "points from the fighter back towards the ball";
    // The fighter hears of it too, with the ball as the other side.
    ASSERT_EQ(dinoLog->collisions.size(), 1u);
    EXPECT_EQ(dinoLog->collisions[0].gameObject.Get(), &rb->gameObject());
    EXPECT_EQ(dinoLog->collisions[0].rigidbody.Get(), rb);
    EXPECT_NEAR(dinoLog->collisions[0].relativeVelocity.z, -15.0f, 0.01f);
    // Compares the text from '@' onwards, so both sides must have been told in the same frame
    // although the names differ.
    EXPECT_EQ(ballLog->events[0].substr(ballLog->events[0].find('@')),
              dinoLog->events[0].substr(dinoLog->events[0].find('@')));
    // About 4.25 units at 15/s: the 17th frame.
    EXPECT_NEAR(std::stoi(ballLog->events[0].substr(ballLog->events[0].find('@') + 1)), 17, 1);
}

TEST_F(RigidbodyTest, WithItsColliderDisabledItFliesThroughEverything) {
    Box("Wall", {0, 1, 5}, {4, 4, 1});
    Rigidbody* rb = Ball("Projectile", {0, 1, 0});
    auto* log = rb->gameObject().AddComponent<Recorder>();
    rb->GetComponent<SphereCollider>()->SetEnabled(false);
    rb->SetVelocity({0, 0, 15});
    Runtime::Run(60);
    EXPECT_NEAR(rb->transform().position().z, 15.0f, 0.05f);
    EXPECT_TRUE(log->events.empty());
    // Enabled again on the way back, it hits the wall.
    rb->GetComponent<SphereCollider>()->SetEnabled(true);
    rb->SetVelocity({0, 0, -15});
    Runtime::Run(60);
    ASSERT_EQ(log->events.size(), 1u);
    // rfind with start position 0 can match at the very beginning alone, which makes this a prefix
    // test.
    EXPECT_EQ(log->events[0].rfind("hit:Wall@", 0), 0u);
    // Without a hit, one second at -15 would bring the ball from z 15 back to about 0.
    EXPECT_GT(rb->transform().position().z, 5.0f) << "stopped by the wall";
}

TEST_F(RigidbodyTest, DestroyedInItsCollisionCallbackIsSafe) {
    Box("Wall", {0, 1, 3}, {4, 4, 1})->AddComponent<Recorder>();
    Rigidbody* rb = Ball("Projectile", {0, 1, 0});
    int hits = 0;
    struct DieOnHit : Component {
        // Points at a counter in the test body, because the component goes away with its object
        // and the count must outlive it.
        int* hits = nullptr;
        void OnCollisionEnter(const Collision&) override {
            ++*hits;
            Destroy(&gameObject());
        }
    };
    rb->gameObject().AddComponent<DieOnHit>()->hits = &hits;
    rb->SetVelocity({0, 0, 15});
    Runtime::Run(40);
    EXPECT_EQ(hits, 1);
    // The wall has no Rigidbody, so destroying the ball leaves no bodies and one collider, the
    // wall's.
    EXPECT_EQ(PhysicsWorld::Instance()->BodyCount(), 0);
    EXPECT_EQ(PhysicsWorld::Instance()->ColliderCount(), 1);
}

TEST_F(RigidbodyTest, PassingThroughATriggerReportsTheTriggerNotACollision) {
    GameObject* zone = Box("Zone", {0, 1, 3}, {4, 4, 1});
    zone->GetComponent<BoxCollider>()->isTrigger = true;
    auto* zoneLog = zone->AddComponent<Recorder>();
    Rigidbody* rb = Ball("Projectile", {0, 1, 0});
    auto* ballLog = rb->gameObject().AddComponent<Recorder>();
    rb->SetVelocity({0, 0, 15});
    Runtime::Run(40);
    // 40 frames at 0.25 units each give 10, the distance of an unhindered flight.
    EXPECT_NEAR(rb->transform().position().z, 10.0f, 0.1f) << "not slowed";
    ASSERT_EQ(zoneLog->events.size(), 2u);
    EXPECT_EQ(zoneLog->events[0].rfind("enter:Projectile@", 0), 0u);
    EXPECT_EQ(zoneLog->events[1].rfind("exit:Projectile@", 0), 0u);
    // The ball is told of entering and leaving as well, but through trigger events, so its
    // collision list stays empty.
    EXPECT_EQ(ballLog->events.size(), 2u);
    EXPECT_TRUE(ballLog->collisions.empty());
}

TEST_F(RigidbodyTest, KinematicBodyFollowsItsTransformOnly) {
    Rigidbody* rb = Ball("Platform", {0, 1, 0});
    rb->isKinematic = true;
    rb->SetVelocity({0, 0, 15});
    Runtime::Run(10);
    // Compared exactly: a kinematic body must ignore the velocity altogether, not just move a
    // little.
    EXPECT_EQ(rb->transform().position().z, 0.0f);
    rb->transform().SetPosition({0, 1, 7});
    RaycastHit hit;
    // No frame runs between the move and this ray, so the query itself has to pick up the new
    // transform.
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, 20, LayerMask::AllLayers, &hit));
    // The ball's near side is at 7 - 0.25 = 6.75.
    EXPECT_NEAR(hit.distance, 6.75f, 5e-3f);
}

TEST_F(RigidbodyTest, TeleportingTheTransformMovesTheBody) {
    Rigidbody* rb = Ball("Fireball", {0, 1, 0});
    rb->SetVelocity({0, 0, 6});
    Runtime::Run(10);
    rb->transform().SetPosition({5, 1, 0});
    Runtime::Run(10);
    EXPECT_NEAR(rb->transform().position().x, 5.0f, 1e-4f);
    // The teleport put z back to 0 but kept the velocity: ten more frames at 6 / 60 = 0.1 give 1,
    // not 2.
    EXPECT_NEAR(rb->transform().position().z, 1.0f, 0.01f);
}

TEST_F(RigidbodyTest, ForcesAndImpulsesChangeVelocity) {
    Rigidbody* rb = Ball("Ball", {0, 1, 0});
    rb->mass = 2;
    // An impulse is divided by mass, 10 / 2 = 5, while the velocity change on the next line
    // ignores mass and adds 1 as given.
    rb->AddForce({0, 0, 10}, ForceMode::Impulse);
    rb->AddForce({1, 0, 0}, ForceMode::VelocityChange);
    Runtime::Step();
    EXPECT_NEAR(rb->velocity().z, 5.0f, 1e-3f);
    EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-3f);
    rb->AddForce({0, 120, 0});  // 2 kg: 60 m/s² for one sixtieth of a second
    Runtime::Step();
    EXPECT_NEAR(rb->velocity().y, 1.0f, 1e-3f);
}

TEST_F(RigidbodyTest, StoppedClockStopsTheSimulation) {
    Rigidbody* rb = Ball("Fireball", {0, 1, 0}, true);
    rb->SetVelocity({0, 0, 15});
    Time::SetTimeScale(0);
    Runtime::Run(30);
    // Exact equality again, on both axes: with the clock at 0 neither the velocity nor gravity may
    // move the ball at all.
    EXPECT_EQ(rb->transform().position().z, 0.0f);
    EXPECT_EQ(rb->transform().position().y, 1.0f);
    Time::SetTimeScale(0.5f);
    Runtime::Run(60);
    // 60 frames at half speed are half a second, and 15 * 0.5 = 7.5, so the velocity set before
    // the pause has survived it.
    EXPECT_NEAR(rb->transform().position().z, 7.5f, 0.05f);
}

TEST_F(RigidbodyTest, NonFiniteInputIsRefused) {
    Rigidbody* rb = Ball("Fireball", {0, 1, 0});
    // Must exist before the two bad calls, so that their messages are captured.
    LogCapture log;
    rb->SetVelocity({std::nanf(""), 0, 0});
    rb->AddForce({INFINITY, 0, 0});
    Runtime::Run(5);
    EXPECT_TRUE(rb->transform().position().IsFinite());
    // One message for the NaN velocity and one for the infinite force; the frames run afterwards
    // add none.
    EXPECT_EQ(log.Count("refused"), 2);
}

}  // namespace
}  // namespace physicstest
