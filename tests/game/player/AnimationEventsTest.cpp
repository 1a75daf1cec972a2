// The clips' numbered events: the router's table, and the events of the fighter's real
// clips reaching its components in the frame their clip time passes them.
#include <cmath>

#include "FighterTestSupport.h"
#include "engine/audio/AudioRecorder.h"
#include "engine/input/Joystick.h"

using namespace engine;
using namespace game;
using fightertest::EventSpy;
using fightertest::GVM;

namespace {

class EventTest : public fightertest::FighterWorld {
protected:
    void SetUp() override {
        FighterWorld::SetUp();
        JoinOfflineRoom();
        GVM::SetCurrentGameState(GameState::VS_AI_InGame);
    }
    // The own fighter, started, with a spy beside its event receiver.
    PlayerManager* Own(float yaw = 0) {
        PlayerManager* pm = SpawnOwn({}, yaw);
        spy = pm->CurrentDinosaurObj->AddComponent<EventSpy>();
        Runtime::Step();
        return pm;
    }
    static Player_AnimationEventReceiver& Receiver(PlayerManager& pm) { return *pm.PlayerAnimationEventReceiver; }
    EventSpy* spy = nullptr;
};

TEST_F(EventTest, ReceiverIsReachedByTheClipsOperation) {
    PlayerManager* pm = Own();
    EXPECT_EQ(pm->CurrentDinosaurObj->SendMessage(Player_AnimationEventReceiver::EventOperation, 10), 2)
        << "the receiver and the spy";
    EXPECT_EQ(AudioRecorder::Count("Footsteps"), 1);
}

TEST_F(EventTest, DashEventPushesTheFighterForward) {
    PlayerManager* pm = Own(90);
    Receiver(*pm).SendEvent(3);
    EXPECT_FALSE(pm->PlayerMovement->canMove);
    Run(0.5f);
    EXPECT_NEAR(pm->transform().position().x, 3.0f, 0.1f);
}

TEST_F(EventTest, EndEventsGiveMovementAndInputBack) {
    PlayerManager* pm = Own();
    PlayerMovement& movement = *pm->PlayerMovement;
    PlayerCombat& combat = *pm->PlayerCombat;
    struct Case {
        int event;
        std::function<void()> before;
        std::function<bool()> after;
    };
    // A table, one case a line (clang-format would spread each lambda over lines).
    // clang-format off
    const Case cases[] = {
        {12, [&] { movement.canMove = false; }, [&] { return movement.canMove; }},
        {13, [&] { movement.canMove = false; movement.EnableLookAnimator(false, nullptr); },
         [&] { return movement.canMove && movement.LookAnimator()->weight == 1.0f; }},
        {14, [&] { movement.canMove = false; combat.isGettingHit = true; },
         [&] { return movement.canMove && !combat.isGettingHit; }},
        {8, [&] { combat.InputIsEnabled = false; combat.SetIsGuarding(true); },
         [&] { return combat.InputIsEnabled && !combat.isGuarding && movement.canMove; }},
        {7, [&] { combat.canAttack_Combo = combat.canAttack_Projectile = combat.canAttack_SpecialAttack = false; },
         [&] { return combat.canAttack_Combo && combat.canAttack_Projectile && combat.canAttack_SpecialAttack; }},
        {5, [&] { combat.isInInvincibleFrames = true; combat.SpecialAttack_CurrentLevel = 100; movement.canMove = false; },
         [&] { return !combat.isInInvincibleFrames && combat.SpecialAttack_CurrentLevel == 0 && movement.canMove; }},
    };
    // clang-format on
    for (const Case& c : cases) {
        c.before();
        Receiver(*pm).SendEvent(c.event);
        EXPECT_TRUE(c.after()) << "event " << c.event;
    }
}

TEST_F(EventTest, SoundEventsPlayTheirSources) {
    PlayerManager* pm = Own();
    Receiver(*pm).SendEvent(10);
    Receiver(*pm).SendEvent(11);
    EXPECT_EQ(AudioRecorder::Count("Footsteps"), 1);
    EXPECT_EQ(AudioRecorder::Count("JumpBackwards"), 1);
}

// 6, the computer's jump end on a human and numbers outside 1..14 change nothing.
TEST_F(EventTest, EventsWithoutAHandlerChangeNothing) {
    PlayerManager* pm = Own();
    pm->PlayerMovement->canMove = false;
    pm->PlayerCombat->canAttack_Combo = false;
    int plays = AudioRecorder::Total();
    for (int n : {6, 9, 0, -1, 15, 1000}) Receiver(*pm).SendEvent(n);
    Run(0.5f);
    EXPECT_FALSE(pm->PlayerMovement->canMove);
    EXPECT_FALSE(pm->PlayerCombat->canAttack_Combo);
    EXPECT_EQ(pm->transform().position().z, 0.0f);
    EXPECT_EQ(AudioRecorder::Total(), plays);
}

TEST_F(EventTest, EventsBeforeTheSetUpAreIgnored) {
    GameObject* go = Instantiate("Player");  // not spawned: no set-up
    auto* receiver = go->GetComponentInChildren<Player_AnimationEventReceiver>();
    ASSERT_NE(receiver, nullptr);
    receiver->SendEvent(10);
    receiver->SendEvent(3);
    Run(0.5f);
    EXPECT_EQ(AudioRecorder::Count("Footsteps"), 0);
    EXPECT_EQ(go->transform().position(), Vector3::Zero());
}

// The bite clip's events arrive in the frame whose clip time passes them: dash at 0.1 s,
// hit frame at 0.3 s, movement back at 0.55 s, end of the attack at 0.8 s.
TEST_F(EventTest, BiteClipFiresItsEventsOnTime) {
    PlayerManager* pm = Own();
    pm->GetCurrentAnimator()->SetTrigger("Attack_Bite");
    Runtime::Step();
    // Entered at the end of this frame; the clip's clock runs from the next one on.
    double entered = Time::GameTimeExact();
    ASSERT_EQ(pm->GetCurrentAnimator()->CurrentStateName(), "Attack_Bite");
    Run(1.0f);
    const double frame = 1.0 / 60;
    for (auto [number, at] : {std::pair{3, 0.1}, std::pair{1, 0.3}, std::pair{12, 0.55}, std::pair{7, 0.8}}) {
        double arrived = spy->FirstAfter(number, entered);
        ASSERT_GE(arrived, 0) << "event " << number;
        EXPECT_GE(arrived - entered, at - 1e-6) << "event " << number;
        EXPECT_LE(arrived - entered, at + frame + 1e-6) << "event " << number;
    }
    EXPECT_TRUE(pm->PlayerMovement->canMove) << "event 12 gave movement back";
    EXPECT_GT(pm->transform().position().z, 2.9f) << "event 3 dashed";
}

TEST_F(EventTest, RunningClipPlaysFootsteps) {
    PlayerManager* pm = Own();
    pm->SetInputIsEnabled(true);
    pm->SetCanvasPlayerIsShowing(true);
    pm->CameraManager->CameraManagerIsEnable = false;
    pm->PlayerMovement->JoystickMovement->SetInput(0, 1);
    Run(1.2f);
    EXPECT_EQ(pm->GetCurrentAnimator()->CurrentStateName(), "Run");
    // Two steps a lap of 0.6 s.
    EXPECT_GE(AudioRecorder::Count("Footsteps"), 3);
    EXPECT_LE(AudioRecorder::Count("Footsteps"), 4);
}

// Every copy plays its own clips, so the remote copy hears its events too; its dash
// stays with the network.
TEST_F(EventTest, RemoteCopyReceivesItsClipsEvents) {
    GVM::SetCurrentGameState(GameState::MultiplayerInGame);
    Own();
    PlayerManager* copy = MakeRemoteCopy("Player", "Trike");
    auto* copySpy = copy->CurrentDinosaurObj->AddComponent<EventSpy>();
    Runtime::Step();
    copy->GetCurrentAnimator()->SetTrigger("Attack_Head");
    Vector3 at = copy->transform().position();
    Run(1.0f);
    EXPECT_GE(copySpy->FirstAfter(3, 0), 0);
    EXPECT_GE(copySpy->FirstAfter(12, 0), 0);
    EXPECT_LT((copy->transform().position() - at).Magnitude(), 1e-4f);
}

}  // namespace
