// The fight camera: the damped follow, the touchpad orbit and its drift back behind a
// running fighter, the lock-on view, shakes, and the two overlays.
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "FighterTestSupport.h"
#include "engine/animation/CameraShakeListener.h"
#include "engine/animation/CameraShakeSource.h"
#include "engine/input/TouchPad.h"
#include "engine/ui/Image.h"

using namespace engine;
using namespace game;
using fightertest::AngleGap;
using fightertest::GVM;
using fightertest::Yaw;

namespace {

// Drives the fight camera through a real fighter's CameraManager and reads the result from the
// scene camera that the fixture holds. Most tests spawn a fighter, set a mode or a value on its
// manager and let frames run before they measure; the exact follow tests call FollowStep
// themselves, so that one call is one step of known length. The set-up joins the offline room and
// sets an in-game state before a fighter is spawned. Expected positions build on fighters spawned
// at the origin, and on yaw 0 facing +z.
class CameraTest : public fightertest::FighterWorld {
protected:
    void SetUp() override {
        FighterWorld::SetUp();
        JoinOfflineRoom();
        GVM::SetCurrentGameState(GameState::VS_AI_InGame);
    }
    PlayerManager* Own(float yaw = 0) {
        PlayerManager* pm = SpawnOwn({}, yaw);
        // EXPECT and not ASSERT, because a fatal assertion needs a function returning void. A
        // failed spawn is reported here and the null pointer still goes to the caller.
        EXPECT_NE(pm, nullptr);
        return pm;
    }
    Transform& Cam() { return camera->transform(); }
};

// Yaw 90 turns forward from +z to +x, so behind the fighter is -x by the manager's distance. The
// follow is damped and only approaches this place: at a rate of 1 per second each frame closes
// 1/60 of the remaining yaw, and after the 600 frames of 10 s about 0.00004 of the gap is left.
TEST_F(CameraTest, FollowSettlesBehindAndAboveTheFollowPoint) {
    PlayerManager* pm = Own(90);
    CameraManager& cm = *pm->CameraManager;
    Run(10);
    Vector3 target = cm.TargetToFollow->transform().position();
    Vector3 expected = target - Vector3{1, 0, 0} * cm.distance;
    expected.y = target.y + cm.height;
    EXPECT_LT((Cam().position() - expected).Magnitude(), 0.05f);
    // It looks at the follow point.
    Vector3 toTarget = (target - Cam().position()).Normalized();
    // A dot product above 0.9999 allows an error of about 0.8 degrees.
    EXPECT_GT(Vector3::Dot(Cam().forward(), toTarget), 0.9999f);
}

TEST_F(CameraTest, FollowYawTakesTheShorterWay) {
    PlayerManager* pm = Own(10);
    Runtime::Step();
    // The plain difference from 350 to 10 is -340, which would send the camera almost all the way
    // round. Wrapped it is +20, and one step of 1/60 s takes 1/60 of that, so the yaw ends near
    // 350.33.
    Cam().SetRotation(Quaternion::Euler(0, 350, 0));
    Cam().SetPosition(pm->CameraManager->TargetToFollow->transform().position());
    pm->CameraManager->FollowStep(1.0f / 60);
    // 20 degrees the short way round, at the damping rate of 1 per second.
    EXPECT_LT(AngleGap(Yaw(Cam()), 350 + 20.0f / 60), 0.01f);
}

// The follow as it was first written, every value worked out anew.
void FollowTheLongWay(Transform& target, Transform& cam, const CameraManager& cm, float dt) {
    float wantedYaw = target.eulerAngles().y;
    float wantedHeight = target.position().y + cm.height;
    float currentYaw = cam.eulerAngles().y;
    float currentHeight = cam.position().y;
    // fmod keeps the sign of its first operand, so the result lies between -360 and 360 and needs
    // both corrections below to become the shorter turn. From 350 to 10: -340, then +20. From 10
    // to 350: 340, then -20.
    float delta = std::fmod(wantedYaw - currentYaw, 360.0f);
    if (delta < 0) delta += 360.0f;
    if (delta > 180.0f) delta -= 360.0f;
    // The clamp stops a long step or a strong damping from overshooting the target. With damping 3
    // and a step of 0.05 s the share is 0.15; from a product of 1 upwards the camera arrives in
    // one step.
    float yaw = currentYaw + delta * Mathf::Clamp01(cm.rotationDamping * dt);
    float newHeight = currentHeight + (wantedHeight - currentHeight) * Mathf::Clamp01(cm.heightDamping * dt);
    Vector3 position = target.position() - Quaternion::Euler(0, yaw, 0) * Vector3::Forward() * cm.distance;
    // The yaw-only offset leaves the height at the target's own, so the damped height replaces it
    // here. This comes before the camera is placed, since LookAt aims from the position it then
    // has.
    position.y = newHeight;
    cam.SetPosition(position);
    cam.LookAt(target.position());
}

// The follow keeps what it worked out while the values stay the same, and does nothing
// once the camera has settled; each change must show, to the bit, against a twin camera
// followed the long way.
TEST_F(CameraTest, KeptFollowFollowsEveryChangeToTheBit) {
    // The target is the follow point, a child of the fighter, so its parent() is the fighter
    // itself. The camera has a parent only in the mounted pass, which is why the mount changes
    // test for one first.
    struct Rig {
        Transform* target;
        Transform* cam;
    };
    auto build = [](const char* name, bool mounted) {
        GameObject* fighter = GameObject::Create(name);
        fighter->transform().SetPosition({3, 0, -2});
        GameObject* point = fighter->CreateChild("FollowPoint");
        point->transform().SetLocalPosition({0, 3, 0});
        GameObject* cam = GameObject::Create("Cam");
        if (mounted) {
            GameObject* mount = GameObject::Create("Mount");
            mount->transform().SetPosition({1, 1, 1});
            mount->transform().SetEulerAngles({0, 20, 0});
            cam->transform().SetParent(&mount->transform(), false);
        }
        // Set after the parenting, so this offset counts from the mount when there is one.
        cam->transform().SetLocalPosition({0, 6, -9});
        return Rig{&point->transform(), &cam->transform()};
    };
    // A null function means that this half of the change is skipped. Moves must reach both rigs,
    // whereas the manager's values and dt are shared by both ways of following and are set once.
    struct Change {
        const char* name;
        std::function<void(Rig&)> apply;  // done to both rigs
        std::function<void()> tune;       // done once, to the tunables
    };
    // The lambdas in the table capture this pointer and dt by reference, so they act on the
    // manager of the current pass although it is created later.
    CameraManager* cm = nullptr;
    float dt = 1.0f / 60;
    // A table, one case a line: clang-format 14 breaks lambdas holding braces in a list.
    // clang-format off
    const std::vector<Change> changes = {
        {"nothing", nullptr, nullptr},
        {"fighter moves", [](Rig& r) { r.target->parent()->SetPosition({3, 0, 1}); }, nullptr},
        {"follow point turns", [](Rig& r) { r.target->SetRotation(Quaternion::Euler(0, 135, 0)); }, nullptr},
        {"camera pushed", [](Rig& r) { r.cam->SetLocalPosition({0, 0, 0}); }, nullptr},
        {"camera turned", [](Rig& r) { r.cam->SetLocalRotation(Quaternion::Euler(0, -80, 0)); }, nullptr},
        {"mount moves", [](Rig& r) { if (r.cam->parent()) r.cam->parent()->SetPosition({0, 2, 0}); }, nullptr},
        {"mount turns", [](Rig& r) { if (r.cam->parent()) r.cam->parent()->SetEulerAngles({0, 50, 0}); }, nullptr},
        {"mount scales", [](Rig& r) { if (r.cam->parent()) r.cam->parent()->SetLocalScale({1, 2, 1}); }, nullptr},
        {"longer step", nullptr, [&] { dt = 0.05f; }},
        {"distance", nullptr, [&] { cm->distance = 7; }},
        {"height", nullptr, [&] { cm->height = 2; }},
        {"height damping", nullptr, [&] { cm->heightDamping = 0.5f; }},
        {"rotation damping", nullptr, [&] { cm->rotationDamping = 3; }},
    };
    // clang-format on
    for (bool mounted : {true, false}) {
        // Rig and twin start from equal transforms and take equal numbers of steps, so any
        // differing bit comes from the way the follow is worked out. No frame is run in this test:
        // the cameras move only through the paired calls below.
        Rig rig = build("Fighter", mounted), twin = build("TwinFighter", mounted);
        cm = GameObject::Create("Follow")->AddComponent<CameraManager>();
        cm->TargetToFollow = &rig.target->gameObject();
        cm->PlayerCamera = &rig.cam->gameObject();
        // Changes pile up within a pass: once the longer step is reached, the later cases also run
        // at 0.05 s. The second pass therefore needs its step put back, while its new manager
        // brings fresh tunables.
        dt = 1.0f / 60;
        for (const Change& c : changes) {
            const std::string where = std::string(c.name) + (mounted ? ", mounted" : ", unmounted");
            // Settle first, so that the change meets a camera at rest.
            int steps = 0;
            // At rest means that a step left the local position the same to the bit. The twin is
            // stepped along, so that it meets the change after the same history.
            for (Vector3 was; steps < 20000 && !SameBits(was, rig.cam->localPosition()); ++steps) {
                was = rig.cam->localPosition();
                cm->FollowStep(dt);
                FollowTheLongWay(*twin.target, *twin.cam, *cm, dt);
            }
            ASSERT_LT(steps, 20000) << where << ": never settles";
            if (c.apply) {
                c.apply(rig);
                c.apply(twin);
            }
            if (c.tune) c.tune();
            // The first step shows whether the change was noticed, the next two whether the values
            // kept from it are right.
            for (int i = 0; i < 3; ++i) {
                cm->FollowStep(dt);
                FollowTheLongWay(*twin.target, *twin.cam, *cm, dt);
                EXPECT_TRUE(SameBits(rig.cam->localPosition(), twin.cam->localPosition())) << where;
                EXPECT_TRUE(SameBits(rig.cam->localRotation(), twin.cam->localRotation())) << where;
            }
        }
    }
}

TEST_F(CameraTest, RunningSwingsTheFollowPointBackBehindTheFighter) {
    PlayerManager* pm = Own(0);
    CameraManager& cm = *pm->CameraManager;
    Runtime::Step();
    cm.TargetToFollow->transform().SetRotation(Quaternion::Euler(0, 90, 0));
    // The orbit yaw is kept apart from the follow point's rotation, so both are turned to 90 to
    // start in agreement. The swing back must bring both round, or the next drag would start from
    // a stale yaw.
    cm.rotY = 90;
    pm->PlayerMovement->directionMagnitude = 1;  // it runs
    Run(5);
    EXPECT_LT(AngleGap(Yaw(cm.TargetToFollow->transform()), 0), 1.0f);
    EXPECT_LT(AngleGap(cm.rotY, Yaw(cm.TargetToFollow->transform())), 1.0f);
}

// The expected change is the clamped horizontal drag times 0.5, times the sensitivity, times the
// frame time. A drag of 100 counts as 75 and gives 0.625 degrees; a drag of 30 at sensitivity 2
// gives 0.5.
struct OrbitCase {
    Vector2 drag;
    float sensitivity;
    float degreesPerFrame;  // change of the orbit yaw
};

class OrbitTest : public CameraTest, public ::testing::WithParamInterface<OrbitCase> {};

// The horizontal drag is clamped to 75 either way; the vertical one only shapes the
// direction the follow point turns to.
TEST_P(OrbitTest, TouchpadTurnsTheOrbitYaw) {
    const OrbitCase& c = GetParam();
    PlayerManager* pm = Own();
    pm->SetCanvasPlayerIsShowing(true);
    CameraManager& cm = *pm->CameraManager;
    cm.SetCameraSensitivityMultiplier(c.sensitivity);
    Runtime::Step();
    cm.TouchPadCam->SetDrag(c.drag.x, c.drag.y);
    // Read after the settling frame and just before the measured one, so the difference holds a
    // single frame's turn.
    float before = cm.rotY;
    Runtime::Step();
    EXPECT_NEAR(cm.rotY - before, c.degreesPerFrame, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Drags, OrbitTest,
                         ::testing::Values(OrbitCase{{75, 0}, 1, 75 * 0.5f / 60},
                                           OrbitCase{{100, 0}, 1, 75 * 0.5f / 60},
                                           OrbitCase{{-200, 0}, 1, -75 * 0.5f / 60},
                                           OrbitCase{{30, 0}, 2, 30 * 0.5f * 2 / 60}, OrbitCase{{30, 0}, 0, 0},
                                           OrbitCase{{0, 500}, 1, 0}));

TEST_F(CameraTest, LockOnHoldsTheFighterInFrontAndTheOpponentInView) {
    PlayerManager* pm = Own();
    SpawnComputer({10, 0, 10});
    Runtime::Step();
    CameraManager& cm = *pm->CameraManager;
    cm.SetIsLockedOn(true);
    Run(10);
    // The opponent stands at (10, 0, 10) from a fighter at the origin, so the flat direction is
    // (0.7071, 0, 0.7071). The look-at multiplier supplies the upward part before the vector is
    // normalised.
    Vector3 look = Vector3{0.7071f, cm.LockOnLookAtHeightMultiplier, 0.7071f}.Normalized();
    EXPECT_GT(Vector3::Dot(Cam().forward(), look), 0.9999f);
    Vector3 expected = pm->transform().position() + Vector3{0, cm.LockOnHeightMultiplier, 0} -
                       Cam().forward() * (cm.distance * cm.LockOnDistanceMultiplier);
    EXPECT_LT((Cam().position() - expected).Magnitude(), 0.05f);
}

TEST_F(CameraTest, LockOnWithoutOpponentLeavesTheCameraWhereItIs) {
    PlayerManager* pm = Own();
    Run(1);
    pm->CameraManager->SetIsLockedOn(true);
    // Taken after the switch with no frame between, so movement by either the follow or the
    // lock-on would show.
    Vector3 at = Cam().position();
    Quaternion facing = Cam().rotation();
    Run(1);
    EXPECT_LT((Cam().position() - at).Magnitude(), 1e-5f);
    EXPECT_LT(Quaternion::Angle(Cam().rotation(), facing), 0.01f);
}

TEST_F(CameraTest, LeavingTheLockOnResumesTheFollowFromThere) {
    PlayerManager* pm = Own();
    SpawnComputer({10, 0, 10});
    pm->CameraManager->SetIsLockedOn(true);
    Run(2);
    pm->CameraManager->SetIsLockedOn(false);
    Run(10);
    const CameraManager& cm = *pm->CameraManager;
    Vector3 target = cm.TargetToFollow->transform().position();
    // The fighter faces yaw 0, so the resting place is straight back along -z.
    EXPECT_LT((Cam().position() - (target + Vector3{0, cm.height, -cm.distance})).Magnitude(), 0.1f);
}

TEST_F(CameraTest, ResetEndsTheLockOn) {
    PlayerManager* pm = Own();
    SpawnComputer({10, 0, 10});
    pm->CameraManager->SetIsLockedOn(true);
    // Switched on by hand, so that the check below proves Reset itself turns it off, with no frame
    // run in between.
    lockOnCamera->SetActive(true);
    pm->CameraManager->Reset();
    EXPECT_FALSE(pm->CameraManager->isLockedOn);
    EXPECT_FALSE(lockOnCamera->activeSelf());
}

TEST_F(CameraTest, OnlyTheOwnFightersManagerMovesAndShakesTheCamera) {
    // The computer is spawned alone first. With the own fighter present, its follow would move the
    // camera and hide whether the computer's manager had touched it.
    PlayerManager* cpu = SpawnComputer();
    Cam().SetPosition({1, 2, 3});
    Run(1);
    cpu->CameraManager->ShakeCamera(1);
    EXPECT_FALSE(cpu->CameraManager->ImpulseSource->IsShaking());
    EXPECT_EQ(Cam().position(), (Vector3{1, 2, 3}));

    PlayerManager* pm = Own();
    EXPECT_NE(camera->GetComponent<CameraShakeListener>(), nullptr);
    pm->CameraManager->ShakeCamera(0.3f);
    EXPECT_TRUE(pm->CameraManager->ImpulseSource->IsShaking());
}

// ---- overlays -----------------------------------------------------------------------------------

TEST_F(CameraTest, BloodScreenFlashesAndHidesItself) {
    PlayerManager* pm = Own();
    Image* blood = pm->CameraManager->BloodScreen.Get();
    ASSERT_NE(blood, nullptr);
    EXPECT_FALSE(blood->gameObject().activeSelf());
    pm->CameraManager->ShowBloodScreen(false);
    EXPECT_TRUE(blood->gameObject().activeSelf());
    // Runtime::Run counts frames, while the fixture's Run takes seconds.
    Runtime::Run(6);  // 0.1 s: full
    EXPECT_NEAR(blood->color().a, 1.0f, 1e-4f);
    Run(0.1f);
    EXPECT_LT(blood->color().a, 1.0f) << "then it fades out at once";
    EXPECT_TRUE(blood->gameObject().activeSelf());
    // This is 0.75 s after the hit. The image is switched off as well as faded to nothing.
    Run(0.55f);
    EXPECT_FALSE(blood->gameObject().activeSelf());
    EXPECT_NEAR(blood->color().a, 0.0f, 1e-4f);
}

TEST_F(CameraTest, KeptBloodScreenStays) {
    PlayerManager* pm = Own();
    pm->CameraManager->ShowBloodScreen(true);
    // Well past the 0.75 s by which an unkept flash is gone.
    Run(2);
    EXPECT_TRUE(pm->CameraManager->BloodScreen->gameObject().activeSelf());
    EXPECT_NEAR(pm->CameraManager->BloodScreen->color().a, 1.0f, 1e-4f);
}

// A second hit while the first one's blood fades out must not be hidden by the end of
// that earlier fade.
TEST_F(CameraTest, SecondHitKeepsTheBloodScreenForItsOwnFlash) {
    PlayerManager* pm = Own();
    Image* blood = pm->CameraManager->BloodScreen.Get();
    pm->CameraManager->ShowBloodScreen(false);
    Run(0.3f);
    pm->CameraManager->ShowBloodScreen(false);
    // Now 0.8 s after the first hit, when its flash alone would be over, but only 0.5 s after the
    // second. The last check comes 0.9 s after the second hit, so the screen must then be hidden.
    Run(0.5f);  // past the end of the first flash's fade
    EXPECT_TRUE(blood->gameObject().activeSelf());
    Run(0.4f);
    EXPECT_FALSE(blood->gameObject().activeSelf());
}

TEST_F(CameraTest, BlueOverlayFadesInFaintlyAndOut) {
    PlayerManager* pm = Own();
    Image* blue = pm->CameraManager->OverlayBlue.Get();
    ASSERT_NE(blue, nullptr);
    pm->CameraManager->ShowOverlayBlue();
    EXPECT_TRUE(blue->gameObject().activeSelf());
    // Shown at zero alpha, so the overlay does not flash before its fade starts.
    EXPECT_EQ(blue->color().a, 0.0f);
    Run(1.05f);
    EXPECT_NEAR(blue->color().a, 0.02f, 1e-5f);
    pm->CameraManager->HideOverlayBlue();
    Run(1.05f);
    EXPECT_FALSE(blue->gameObject().activeSelf());

    pm->CameraManager->ShowOverlayBlue();
    Run(0.5f);
    // Removed halfway through the fade in. The second that follows gives a fade still running time
    // to end, and it must not bring the overlay back.
    pm->CameraManager->ForceRemoveOverlayBlue();
    EXPECT_FALSE(blue->gameObject().activeSelf());
    Run(1);
    EXPECT_FALSE(blue->gameObject().activeSelf());
}

}  // namespace
