// A headless quick fight up to the fighter: the match manager's offline road spawns the
// own fighter on the stage; after the start of the fight it runs, turns and dashes
// under scripted input, its camera follows, and its clips fire their events.
#include <cmath>
#include <filesystem>

#include "FighterTestSupport.h"
#include "engine/core/Application.h"
#include "engine/save/SaveFile.h"
#include "tests/support/TestFolder.h"
#include "tests/support/WaitFor.h"
#include "engine/audio/AudioRecorder.h"
#include "engine/core/ScriptedInput.h"
#include "engine/input/TouchControls.h"
#include "engine/localisation/Localization.h"
#include "game/ai/PlayerAI.h"
#include "game/match/MultiplayerManager.h"

using namespace engine;
using namespace game;
using fightertest::AngleGap;
using fightertest::GVM;
using fightertest::Yaw;

namespace {

Vector3 FlatOf(Vector3 v) { return {v.x, 0, v.z}; }

class OfflineRoadFighterTest : public ::testing::Test {
protected:
    void SetUp() override {
        Runtime::Reset();
        // The fight's analytics and saves go to the test's own folder, not the working one.
        dir_ = FreshTestFolder("sauria-offline-road");
        Application::SetPersistentDataPath(dir_.string());
        SaveFile::Reload();
        GVM::ResetForTests();
        Localization::Reset();
        content::RegisterAll();
        TouchControls::RegisterScriptActions();
    }
    void TearDown() override {
        Runtime::Reset();
        GVM::ResetForTests();
        Application::SetPersistentDataPath("");
        SaveFile::Reload();
        std::filesystem::remove_all(dir_);
    }
    std::filesystem::path dir_;
    template <class Pred>
    static bool StepUntil(Pred pred, int maxFrames = 900) {
        return testsupport::StepUntil(pred, maxFrames);
    }
    static void In(float seconds, std::string verb, ScriptedInput::Args args) {
        ScriptedInput::At(Time::GameTime() + seconds, std::move(verb), std::move(args));
    }
};

TEST_F(OfflineRoadFighterTest, SpawnedFighterRunsTurnsDashesAndIsFilmed) {
    Instantiate(MultiplayerManager::TemplateName);
    Runtime::Step();
    MultiplayerManager* mm = MultiplayerManager::instance.Get();
    ASSERT_NE(mm, nullptr);
    mm->StartCoroutine(mm->Play_VS_AI());
    ASSERT_TRUE(StepUntil([&] { return mm->hasGameStarted(); }));

    PlayerManager* fighter = PlayerManager::instance.Get();
    ASSERT_NE(fighter, nullptr);
    EXPECT_EQ(mm->Context.LocalPlayerManager.Get(), fighter);
    EXPECT_EQ(fighter->GetRole(), FighterRole::OwnFighter);
    EXPECT_EQ(fighter->gameObject().tag(), "Player");
    ASSERT_NE(mm->Context.PlayerCamera.Get(), nullptr);
    EXPECT_TRUE(mm->Context.PlayerCamera->activeSelf());
    GameObject& camera = *mm->Context.PlayerCamera;
    Runtime::Run(30);

    // The computer fights back; this test is about the own fighter, so it stands still.
    GameObject* cpu = GVM::OpponentPlayerInstance.Get();
    ASSERT_NE(cpu, nullptr);
    if (PlayerAI* ai = cpu->GetComponent<PlayerAI>()) {
        ai->DebugDisableBehavior = true;
        ai->StopFighting();
    }

    // The start of the fight, as the master raises it.
    ASSERT_TRUE(
        net::NetworkClient::Default().RaiseEvent(GVM::RaiseEvent_StartFight, {}, GVM::DefaultRaiseEventOptions()));
    ASSERT_TRUE(fighter->CanvasPlayer->activeSelf());

    // Run "up" the screen for a second, then to the right for a second.
    Transform& body = fighter->transform();
    Vector3 cameraForward = camera.transform().forward();
    cameraForward = FlatOf(cameraForward).Normalized();
    In(0, "joystick", {"0", "1"});
    In(1, "joystick", {"1", "0"});
    In(2, "joystick", {"0", "0"});
    Runtime::Run(2);
    Vector3 firstLeg = body.position();
    Runtime::Run(58);
    Vector3 afterFirst = body.position() - firstLeg;
    EXPECT_NEAR(FlatOf(afterFirst).Magnitude(), 58 * 6.0f / 60, 0.3f);
    EXPECT_GT(Vector3::Dot(FlatOf(afterFirst).Normalized(), cameraForward), 0.95f);
    EXPECT_EQ(fighter->GetCurrentAnimator()->CurrentStateName(), "Run");
    Vector3 turnStart = body.position();
    float yawBefore = Yaw(body);
    Runtime::Run(70);
    EXPECT_EQ(fighter->GetCurrentAnimator()->GetFloat("SpeedZ"), 0.0f) << "stick released";
    // "Right" follows the camera, which swings after the fighter: it curves to the right.
    Vector3 secondLeg = body.position() - turnStart;
    EXPECT_GT(FlatOf(secondLeg).Magnitude(), 4.0f);
    EXPECT_GT(Vector3::Dot(FlatOf(secondLeg).Normalized(), Vector3::Cross(Vector3::Up(), cameraForward)), 0.5f);
    EXPECT_GT(AngleGap(Yaw(body), yawBefore), 45.0f);
    EXPECT_GE(AudioRecorder::Count("Footsteps"), 4);

    // The camera has followed: behind and above the follow point, looking at it.
    Vector3 follow = fighter->CameraManager->TargetToFollow->transform().position();
    Runtime::Run(600);
    Vector3 toFollow = follow - camera.transform().position();
    EXPECT_NEAR(FlatOf(toFollow).Magnitude(), fighter->CameraManager->distance, 0.2f);
    EXPECT_NEAR(-toFollow.y, fighter->CameraManager->height, 0.2f);
    EXPECT_GT(Vector3::Dot(camera.transform().forward(), toFollow.Normalized()), 0.999f);

    // A bite: its clip dashes the fighter forward and gives the movement back.
    float facing = Yaw(body);
    Vector3 before = body.position();
    fighter->GetCurrentAnimator()->SetTrigger("Attack_Bite");
    Runtime::Run(60);
    Vector3 dash = body.position() - before;
    EXPECT_NEAR(FlatOf(dash).Magnitude(), 3.0f, 0.2f);
    EXPECT_LT(AngleGap(std::atan2(dash.x, dash.z) * Mathf::Rad2Deg, facing), 2.0f);
    EXPECT_TRUE(fighter->PlayerMovement->canMove);
}

}  // namespace
