// Trigger volumes: enter and exit on both objects, also for volumes enabled
// while already overlapping, and safety when callbacks destroy things.
#include "PhysicsTestKit.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/SphereCollider.h"

namespace physicstest {
namespace {

using Events = std::vector<std::string>;

// Volumes sit on the HitBox layer and fighters on the Player layer, so the results here also
// depend on those two layers being allowed to meet.
class TriggerTest : public PhysicsTest {
protected:
    // Builds an ordinary solid box first and then turns it into a trigger. The switch happens
    // before the test runs a step, so the volume does not take part in a step as a solid.
    static GameObject* Volume(std::string name, Vector3 at, Vector3 size) {
        GameObject* go = Box(std::move(name), at, size, LayerMask::NameToLayer("HitBox"));
        go->GetComponent<BoxCollider>()->isTrigger = true;
        return go;
    }
    // The position given is the feet: the capsule centre is raised by 1, so a fighter at y 0 is
    // level with volumes centred at y 1.
    static CharacterController* Fighter(std::string name, Vector3 feet) {
        GameObject* go = GameObject::Create(std::move(name));
        go->SetLayer(LayerMask::NameToLayer("Player"));
        go->transform().SetPosition(feet);
        auto* cc = go->AddComponent<CharacterController>();
        cc->center = {0, 1, 0};
        return cc;
    }
};

TEST_F(TriggerTest, EnterAndExitReachBothObjectsOnce) {
    GameObject* volume = Volume("Volume", {3, 1, 0}, {1, 2, 2});
    auto* volumeLog = volume->AddComponent<Recorder>();
    CharacterController* dino = Fighter("Dino", {0, 0, 0});
    auto* dinoLog = dino->gameObject().AddComponent<Recorder>();
    // 0.1 per frame: the capsule (radius 0.5) reaches the volume (x 2.5) after
    // 20 frames and leaves it (x 3.5) after 40.
    for (int i = 0; i < 60; ++i) {
        // The step comes before the move, so step n sees the position after n - 1 moves. After 20
        // moves the front is at 2.0 + 0.5 = 2.5, which step 21 sees; after 40 moves the back is at
        // 4.0 - 0.5 = 3.5, which step 41 sees.
        Runtime::Step();
        dino->Move({0.1f, 0, 0});
    }
    // An ASSERT, because the lines below index both events.
    ASSERT_EQ(volumeLog->events.size(), 2u) << ::testing::PrintToString(volumeLog->events);
    // rfind with position 0 can match only at the start, so this is a prefix test that leaves the
    // step number after the @ open.
    EXPECT_EQ(volumeLog->events[0].rfind("enter:Dino@", 0), 0u);
    EXPECT_EQ(volumeLog->events[1].rfind("exit:Dino@", 0), 0u);
    int entered = std::stoi(volumeLog->events[0].substr(volumeLog->events[0].find('@') + 1));
    int left = std::stoi(volumeLog->events[1].substr(volumeLog->events[1].find('@') + 1));
    // The tolerance of one step covers the rounding of 0.1f summed many times and the question
    // whether mere touching counts.
    EXPECT_NEAR(entered, 21, 1);
    EXPECT_NEAR(left, 41, 1);
    // Built from the numbers read out of the volume's log: both sides must hear of the same
    // contact in the same step.
    EXPECT_EQ(dinoLog->events,
              (Events{"enter:Volume@" + std::to_string(entered), "exit:Volume@" + std::to_string(left)}));
}

TEST_F(TriggerTest, AnyColliderCountsWithoutABodyOrController) {
    GameObject* volume = Volume("Volume", {0, 0, 0}, {2, 2, 2});
    auto* log = volume->AddComponent<Recorder>();
    GameObject* rock = Box("Rock", {0.5f, 0, 0}, {1, 1, 1});
    auto* rockLog = rock->AddComponent<Recorder>();
    // Spans x -1.5 to -0.5, so it overlaps Volume (-1 to 1) but not Rock (0 to 1). That is why
    // Volume hears of two partners and Rock of one.
    GameObject* other = Volume("OtherVolume", {-1, 0, 0}, {1, 1, 1});
    Runtime::Step();
    EXPECT_EQ(log->events, (Events{"enter:Rock@1", "enter:OtherVolume@1"}));
    EXPECT_EQ(rockLog->events, (Events{"enter:Volume@1"}));
    Runtime::Run(5);
    EXPECT_EQ(log->events.size(), 2u) << "staying inside reports nothing more";
    (void)other;
}

TEST_F(TriggerTest, CollidersOfTheSameObjectDoNotTriggerEachOther) {
    GameObject* go = Volume("Self", {0, 0, 0}, {2, 2, 2});
    // The sphere shares the box's centre, so the two certainly overlap, and it is left solid: a
    // trigger beside a solid on one object must still form no pair.
    go->AddComponent<SphereCollider>();
    auto* log = go->AddComponent<Recorder>();
    Runtime::Run(3);
    EXPECT_TRUE(log->events.empty());
}

// The ways in which a pair can come into being without either object moving.
enum class Reenable { ColliderEnabled, VolumeActivated, OtherActivated, ColliderAdded };

class TriggerEnabledWhileOverlapping : public TriggerTest, public ::testing::WithParamInterface<Reenable> {};

TEST_P(TriggerEnabledWhileOverlapping, EnterComesWithTheNextStep) {
    CharacterController* dino = Fighter("Dino", {0, 0, 0});
    auto* dinoLog = dino->gameObject().AddComponent<Recorder>();
    GameObject* hitBox = GameObject::Create("HitBox");
    // The box reaches from z 0.3 to 1.3 and the capsule to z 0.5, so they overlap from the start
    // and no movement can be the cause of the enter.
    hitBox->transform().SetPosition({0, 1, 0.8f});
    BoxCollider* box = nullptr;
    auto addBox = [&] {
        box = hitBox->AddComponent<BoxCollider>();
        box->isTrigger = true;
        box->size = {1, 1, 1};
    };
    switch (GetParam()) {
        case Reenable::ColliderEnabled:
            addBox();
            box->SetEnabled(false);
            break;
        case Reenable::VolumeActivated:
            addBox();
            hitBox->SetActive(false);
            break;
        case Reenable::OtherActivated:
            addBox();
            dino->gameObject().SetActive(false);
            break;
        // The object exists without a collider, and box stays null until the second switch adds
        // one.
        case Reenable::ColliderAdded: break;
    }
    // These three steps pass with the overlap in place but one side missing. They also fix the
    // number expected below: the next step is the fourth.
    Runtime::Run(3);
    EXPECT_TRUE(dinoLog->events.empty());

    switch (GetParam()) {
        case Reenable::ColliderEnabled: box->SetEnabled(true); break;
        case Reenable::VolumeActivated: hitBox->SetActive(true); break;
        case Reenable::OtherActivated: dino->gameObject().SetActive(true); break;
        case Reenable::ColliderAdded: addBox(); break;
    }
    Runtime::Step();
    EXPECT_EQ(dinoLog->events, (Events{"enter:HitBox@4"}));
}

INSTANTIATE_TEST_SUITE_P(AllWays, TriggerEnabledWhileOverlapping,
                         ::testing::Values(Reenable::ColliderEnabled, Reenable::VolumeActivated,
                                           Reenable::OtherActivated, Reenable::ColliderAdded));

TEST_F(TriggerTest, PulsedVolumeReportsAFighterInsideOncePerPulse) {
    CharacterController* dino = Fighter("Dino", {0, 0, 0});
    auto* dinoLog = dino->gameObject().AddComponent<Recorder>();
    GameObject* special = Volume("Special", {0, 1, 0}, {6, 2, 6});
    auto* volumeCollider = special->GetComponent<BoxCollider>();
    int enters = 0;
    // The tag is read when the callback runs, so setting it further down, before the first step,
    // is early enough.
    special->AddComponent<Recorder>()->onEnter = [&](Collider& other) {
        if (other.CompareTag("EnemyAI")) ++enters;
    };
    dino->gameObject().SetTag("EnemyAI");
    // Off before any step has run, so that the first enter belongs to the first pulse.
    volumeCollider->SetEnabled(false);
    for (int pulse = 0; pulse < 3; ++pulse) {
        volumeCollider->SetEnabled(true);
        Runtime::Run(12);  // 0.2 s on
        // Switching the collider off counts as leaving: the fighter never moves, yet gets an exit
        // each time, which makes 3 enters + 3 exits = 6.
        volumeCollider->SetEnabled(false);
        Runtime::Run(12);  // 0.2 s off
    }
    EXPECT_EQ(enters, 3);
    EXPECT_EQ(dinoLog->events.size(), 6u) << "an enter and an exit per pulse";
}

TEST_F(TriggerTest, VolumeFollowsItsMovingParent) {
    CharacterController* attacker = Fighter("Attacker", {0, 0, 0});
    GameObject* front = attacker->gameObject().CreateChild("HitBoxFront");
    front->transform().SetLocalPosition({0, 1, 0.9f});  // overlaps its own capsule
    auto* frontBox = front->AddComponent<BoxCollider>();
    frontBox->isTrigger = true;
    frontBox->size = {1, 1, 1};
    auto* log = front->AddComponent<Recorder>();
    CharacterController* victim = Fighter("Victim", {0, 0, 5});
    Runtime::Run(5);
    EXPECT_EQ(log->events, (Events{"enter:Attacker@1"})) << "its own fighter counts: the game sorts by tag";
    // Only the parent is moved. The box front starts at z 1.4 and the victim's capsule begins at
    // 4.5, so about 31 moves are needed; 40 is the limit if contact never comes. The attacker's
    // own capsule travels along, so no exit for it comes in between.
    for (int i = 0; i < 40 && log->events.size() < 2; ++i) {
        Runtime::Step();
        attacker->Move({0, 0, 0.1f});
    }
    ASSERT_EQ(log->events.size(), 2u);
    EXPECT_EQ(log->events[1].rfind("enter:Victim@", 0), 0u);
    (void)victim;
}

TEST_F(TriggerTest, DestroyingObjectsFromACallbackIsSafe) {
    GameObject* volume = Volume("Volume", {0, 0, 0}, {4, 4, 4});
    std::vector<GameObject*> rocks;
    for (int i = 0; i < 3; ++i) {
        // Rocks at x -1, 0 and 1 all lie inside the volume (-2 to 2) without touching each other,
        // so one step has three contacts to report.
        rocks.push_back(Box("Rock" + std::to_string(i), {static_cast<float>(i) - 1, 0, 0}, {0.5f, 0.5f, 0.5f}));
        rocks.back()->AddComponent<Recorder>();
    }
    int calls = 0;
    // The first contact destroys every rock and the volume itself.
    volume->AddComponent<Recorder>()->onEnter = [&](Collider&) {
        ++calls;
        // Removes partners whose contacts may still be waiting in this step, and then the object
        // whose own component is running this callback.
        for (GameObject* r : rocks) Destroy(r);
        Destroy(volume);
    };
    // Taken before the step because the raw pointers must not be used afterwards; a Ref tests
    // false once its object is gone.
    std::vector<Ref<GameObject>> handles(rocks.begin(), rocks.end());
    Runtime::Step();
    EXPECT_EQ(calls, 1) << "a component being destroyed gets no more callbacks";
    for (auto& r : handles) EXPECT_FALSE(r);
    Runtime::Run(3);
    EXPECT_EQ(PhysicsWorld::Instance()->ColliderCount(), 0);
}

TEST_F(TriggerTest, DestroyedPartnerEndsThePairWithoutACallback) {
    GameObject* volume = Volume("Volume", {0, 0, 0}, {4, 4, 4});
    auto* log = volume->AddComponent<Recorder>();
    GameObject* rock = Box("Rock", {0, 0, 0}, {1, 1, 1});
    Runtime::Step();
    ASSERT_EQ(log->events, (Events{"enter:Rock@1"}));
    // Unlike a disabled collider, a destroyed one gives its partner no exit.
    Destroy(rock);
    Runtime::Run(3);
    EXPECT_EQ(log->events, (Events{"enter:Rock@1"})) << "no exit about an object that is gone";
    // A new object at the same place is a new pair.
    Box("Rock", {0, 0, 0}, {1, 1, 1});
    Runtime::Step();
    EXPECT_EQ(log->events.size(), 2u);
}

TEST_F(TriggerTest, DisabledReceiversAreSkippedButTheOthersHear) {
    GameObject* volume = Volume("Volume", {0, 0, 0}, {2, 2, 2});
    // Two receivers on one object: enabling is per component, so silencing one must not silence
    // the other.
    auto* off = volume->AddComponent<Recorder>();
    auto* on = volume->AddComponent<Recorder>();
    off->SetEnabled(false);
    Box("Rock", {0, 0, 0}, {1, 1, 1});
    Runtime::Step();
    EXPECT_TRUE(off->events.empty());
    EXPECT_EQ(on->events, (Events{"enter:Rock@1"}));
}

TEST_F(TriggerTest, ResetDropsTheWorldAndAFreshOneWorks) {
    Volume("Volume", {0, 0, 0}, {2, 2, 2});
    Runtime::Step();
    ASSERT_NE(PhysicsWorld::Instance(), nullptr);
    Runtime::Reset();
    EXPECT_EQ(PhysicsWorld::Instance(), nullptr);
    GameObject* volume = Volume("Volume", {0, 0, 0}, {2, 2, 2});
    auto* log = volume->AddComponent<Recorder>();
    Box("Rock", {0, 0, 0}, {1, 1, 1});
    Runtime::Step();
    EXPECT_EQ(log->events, (Events{"enter:Rock@1"}));
    // A count of 1 shows that the step taken before the reset was not carried over.
    EXPECT_EQ(PhysicsWorld::Instance()->StepCount(), 1);
}

}  // namespace
}  // namespace physicstest
