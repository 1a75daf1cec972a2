// The combo button of the own fighter: bite and head-butt in turn, the cooldown, the
// counter falling back to the bite, a hit between presses, the input gate, the hit frame
// and the reset by role.
#include <functional>

#include "CombatTestSupport.h"
#include "engine/animation/CameraShakeSource.h"

using namespace engine;
using namespace game;
using combattest::GVM;
using combattest::RpcSpy;

namespace {

class ComboTest : public combattest::CombatWorld {
protected:
    void SetUp() override {
        CombatWorld::SetUp();
        SpawnBoth();
        sent = &SpyOn(own->gameObject(), {"RPC_Attack_Bite", "RPC_Attack_Head"});
    }
    PlayerCombat& combat() { return Combat(own); }
    // A press of the combo button as the touch controls deliver it.
    void Press() { combat().OnClick_Button_Attack_Combo(); }
    // A hit on the own fighter, as the bookkeeping's reaction call reaches it.
    void Hit() { combat().RPC_PlayerGetHit(); }

    RpcSpy* sent = nullptr;
};

TEST_F(ComboTest, PressesAlternateBiteAndHeadEachAsItsOwnCall) {
    for (int i = 0; i < 4; ++i) {
        Press();
        EXPECT_EQ(combat().ComboInt, i % 2 == 0 ? 1 : 2);
        Run(0.3f);
    }
    EXPECT_EQ(sent->Methods(),
              (std::vector<std::string>{"RPC_Attack_Bite", "RPC_Attack_Head", "RPC_Attack_Bite", "RPC_Attack_Head"}));
    // The sender's own copy ran each at once.
    EXPECT_EQ(AudioRecorder::Count("AttackGrunt"), 2);
    EXPECT_EQ(AudioRecorder::Count("HeadStrike"), 2);
}

TEST_F(ComboTest, PlayedOnTheAnimatorTheHeadButtFollowsTheBite) {
    Animator& animator = *own->GetCurrentAnimator();
    Press();
    Runtime::Step();
    EXPECT_EQ(animator.CurrentStateName(), "Attack_Bite");
    Run(0.3f);
    Press();
    ASSERT_GE(FramesUntil([&] { return animator.IsInState("Attack_Head"); }, 60), 0);
    EXPECT_FALSE(animator.GetBool(PlayerCombat::Animator_Attack_Bite)) << "the head-butt clears a pending bite";
}

// The cooldown takes its first frame off in the frame of the press; the button is free
// in the first step that finds the time used up: after 9 frames of 1/60 s for 0.15 s.
TEST_F(ComboTest, PressWithinTheCooldownIsDropped) {
    own->SetCanvasPlayerIsShowing(true);
    TouchButton& button = *combat().Button_Attack_Combo;
    ASSERT_TRUE(button.Tap());
    EXPECT_FALSE(combat().canAttack_Combo);
    EXPECT_TRUE(button.IsCoolingDown());
    Run(0.1f);
    Press();
    EXPECT_EQ(sent->calls.size(), 1u);
    EXPECT_EQ(combat().ComboInt, 1);
    // The button's own cooldown option refuses the tap too.
    EXPECT_FALSE(button.Tap());

    int frames = FramesUntil([&] { return combat().canAttack_Combo; });
    EXPECT_GE(frames, 3);
    EXPECT_LE(frames, 4) << "free 0.15 s after the press";
    EXPECT_FALSE(button.IsCoolingDown());
    EXPECT_TRUE(button.Tap());
    EXPECT_EQ(sent->Methods(), (std::vector<std::string>{"RPC_Attack_Bite", "RPC_Attack_Head"}));
}

TEST_F(ComboTest, ThePressRestartsTheCooldownFromItsFullLength) {
    combat().Cooldown_Attack_Combo_MaxTimer = 0.5f;
    Press();
    Run(0.1f);
    // The end of the attack frees the combo early; the next press starts a full cooldown.
    combat().AnimEvent_CancelAnimations();
    Press();
    ASSERT_EQ(sent->calls.size(), 2u);
    Run(0.45f);
    EXPECT_FALSE(combat().canAttack_Combo) << "one countdown, not two side by side";
    Run(0.1f);
    EXPECT_TRUE(combat().canAttack_Combo);
}

// Within 1.5 s of the previous press the alternation goes on; after a pause it starts
// again with the bite, even after a bite.
TEST_F(ComboTest, PauseOfOneAndAHalfSecondsStartsAgainWithTheBite) {
    struct Case {
        float pause;
        const char* second;
    };
    for (Case c : {Case{1.4f, "RPC_Attack_Head"}, Case{1.6f, "RPC_Attack_Bite"}}) {
        Run(2);
        ASSERT_EQ(combat().ComboInt, 0);
        sent->calls.clear();
        Press();
        Run(c.pause);
        Press();
        EXPECT_EQ(sent->Methods(), (std::vector<std::string>{"RPC_Attack_Bite", c.second})) << "pause " << c.pause;
    }
}

// A hit frees the button at once and stops the counter's reset: after a bite the next
// press is a head-butt however long the pause was.
TEST_F(ComboTest, HitBetweenPressesClearsTheCooldownAndKeepsTheAlternation) {
    Press();
    Runtime::Step();
    ASSERT_FALSE(combat().canAttack_Combo);
    Hit();
    EXPECT_TRUE(combat().canAttack_Combo);
    EXPECT_EQ(combat().CurrentTimer_Cooldown_Attack_Combo, 0.0f);
    EXPECT_FALSE(combat().Button_Attack_Combo->IsCoolingDown());
    EXPECT_FALSE(combat().Coroutine_TimerResetCombo.IsRunning());

    Run(3);
    EXPECT_EQ(combat().ComboInt, 1);
    Press();
    EXPECT_EQ(sent->Methods(), (std::vector<std::string>{"RPC_Attack_Bite", "RPC_Attack_Head"}));
}

// After a bite neither the projectile nor the special attack may start until the clip's
// end (event 7), even once the combo's cooldown is over; a hit frees only the combo.
TEST_F(ComboTest, OtherAttacksWaitForTheEndOfTheClip) {
    Press();
    Run(0.5f);
    EXPECT_TRUE(combat().canAttack_Combo);
    EXPECT_FALSE(combat().canAttack_Projectile);
    EXPECT_FALSE(combat().canAttack_SpecialAttack);
    Run(0.5f);  // the bite's event 7 at 0.8 s
    EXPECT_TRUE(combat().canAttack_Projectile);
    EXPECT_TRUE(combat().canAttack_SpecialAttack);

    // Cut short by a hit before its end: the next attack's event 7 brings them back.
    Run(2);
    Press();
    Run(0.1f);
    Hit();
    Run(1.5f);
    EXPECT_EQ(own->GetCurrentAnimator()->CurrentStateName(), "Idle");
    EXPECT_TRUE(combat().canAttack_Combo);
    EXPECT_FALSE(combat().canAttack_Projectile);
    EXPECT_FALSE(combat().canAttack_SpecialAttack);
    Press();
    Run(1);
    EXPECT_TRUE(combat().canAttack_Projectile);
    EXPECT_TRUE(combat().canAttack_SpecialAttack);
}

// Each condition of the gate alone refuses the press, with no call, sound or change.
TEST_F(ComboTest, InputGateRefusesThePressSilently) {
    struct Case {
        const char* what;
        std::function<void(PlayerCombat&)> spoil;
    };
    const Case cases[] = {
        {"input off", [](PlayerCombat& c) { c.InputIsEnabled = false; }},
        {"combo not free", [](PlayerCombat& c) { c.canAttack_Combo = false; }},
        {"guard up", [](PlayerCombat& c) { c.isGuarding = true; }},
        {"being hit", [](PlayerCombat& c) { c.isGettingHit = true; }},
    };
    for (const Case& c : cases) {
        combat().InputIsEnabled = true;
        combat().canAttack_Combo = combat().canAttack_Projectile = combat().canAttack_SpecialAttack = true;
        combat().isGuarding = combat().isGettingHit = false;
        c.spoil(combat());
        int plays = AudioRecorder::Total();
        Press();
        EXPECT_TRUE(sent->calls.empty()) << c.what;
        EXPECT_EQ(combat().ComboInt, 0) << c.what;
        EXPECT_TRUE(combat().canAttack_Projectile) << c.what;
        EXPECT_FALSE(combat().Coroutine_TimerResetCombo.IsRunning()) << c.what;
        EXPECT_EQ(AudioRecorder::Total(), plays) << c.what;
    }
}

TEST_F(ComboTest, RemoteCopyIgnoresTheButton) {
    PlayerManager* remote = MakeRemoteCopy("Player", "Ann");
    ASSERT_NE(remote, nullptr);
    PlayerCombat& copy = Combat(remote);
    RpcSpy& remoteSent = SpyOn(remote->gameObject(), {"RPC_Attack_Bite"});
    copy.InputIsEnabled = true;
    copy.OnClick_Button_Attack_Combo();
    copy.OnClick_Button_Toggle_LockOn();
    EXPECT_TRUE(remoteSent.calls.empty());
    EXPECT_EQ(copy.ComboInt, 0);
    EXPECT_TRUE(copy.canAttack_Combo);
    EXPECT_FALSE(copy.isLockedOn);
}

TEST_F(ComboTest, LockOnNeedsInputOwnershipAndAnOpponent) {
    CameraManager& camera = *own->CameraManager;
    combat().OnClick_Button_Toggle_LockOn();
    EXPECT_TRUE(combat().isLockedOn);
    EXPECT_TRUE(camera.isLockedOn);
    EXPECT_EQ(camera.TargetForPlayerLook_OnLockedOn.Get(), &cpu->gameObject());
    combat().OnClick_Button_Toggle_LockOn();
    EXPECT_FALSE(combat().isLockedOn);
    EXPECT_FALSE(camera.isLockedOn);

    combat().InputIsEnabled = false;
    combat().OnClick_Button_Toggle_LockOn();
    EXPECT_FALSE(combat().isLockedOn) << "input off";
    combat().InputIsEnabled = true;
    GVM::SetOpponentPlayerInstance(nullptr);
    combat().OnClick_Button_Toggle_LockOn();
    EXPECT_FALSE(combat().isLockedOn) << "no opponent";
}

// ---- hit frame and reset by role ------------------------------------------------------------

TEST_F(ComboTest, HitFrameOpensTheFrontVolumeForAFifthOfASecondOnTheOwnerOnly) {
    HitBoxATK& front = *combat().HitBoxATK_Front;
    ASSERT_FALSE(front.IsEnabled());
    combat().AnimEvent_AttackFront_StartHit();
    EXPECT_TRUE(front.IsEnabled());
    EXPECT_EQ(AudioRecorder::Count("BiteCrush"), 1);
    EXPECT_TRUE(own->gameObject().GetComponent<CameraShakeSource>()->IsShaking());
    Run(0.15f);
    EXPECT_TRUE(front.IsEnabled());
    Run(0.1f);
    EXPECT_FALSE(front.IsEnabled());

    // The remote copy crunches but opens nothing and shakes nothing.
    PlayerManager* remote = MakeRemoteCopy("PlayerVariantAI", "Ann");
    PlayerCombat& copy = Combat(remote);
    Runtime::Step();
    copy.AnimEvent_AttackFront_StartHit();
    EXPECT_EQ(AudioRecorder::Count("BiteCrush"), 2);
    EXPECT_FALSE(copy.HitBoxATK_Front->IsEnabled());
    EXPECT_FALSE(remote->gameObject().GetComponent<CameraShakeSource>()->IsShaking());
}

// The remote copy of a human keeps its volumes inactive (its flags are still set); the
// computer's remote copy keeps them active, never to be opened.
TEST_F(ComboTest, ResetByRole) {
    struct Case {
        const char* templateName;
        bool volumesActive;
    };
    for (Case c : {Case{"Player", false}, Case{"PlayerVariantAI", true}}) {
        PlayerManager* remote = MakeRemoteCopy(c.templateName, "Ann");
        PlayerCombat& copy = Combat(remote);
        copy.canAttack_Combo = copy.canAttack_Projectile = copy.canAttack_SpecialAttack = false;
        copy.Reset();
        EXPECT_EQ(copy.HitBoxesATK_ParentGrp->activeSelf(), c.volumesActive) << c.templateName;
        EXPECT_TRUE(copy.canAttack_Combo && copy.canAttack_Projectile && copy.canAttack_SpecialAttack)
            << c.templateName;
        EXPECT_FALSE(copy.Button_SpecialAttack->isShown()) << c.templateName;
    }
    EXPECT_TRUE(combat().HitBoxesATK_ParentGrp->activeSelf());
    EXPECT_EQ(combat().HitBoxATK_Front->PlayerCombat.Get(), &combat());
    EXPECT_TRUE(Combat(cpu).HitBoxATK_Front->isAI);
}

}  // namespace
