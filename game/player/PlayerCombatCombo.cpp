// The combo button: bite and head-butt in turn, each sent to every copy of the fighter;
// the button's cooldown, the counter that falls back to the bite after a pause, and the
// hit frame that opens the front hit volume on the owner's copy.
#include "engine/animation/Animator.h"
#include "engine/core/Time.h"
#include "engine/input/TouchButton.h"
#include "game/match/protocol/MatchProtocol.h"
#include "game/player/CameraManager.h"
#include "game/player/HitBoxATK.h"
#include "game/player/PlayerAudio.h"
#include "game/player/PlayerCombat.h"
#include "game/player/PlayerMovement.h"
#include "net/client/NetworkView.h"

namespace game {

namespace {
// Camera shake of the owner's own hit frame.
constexpr float kHitFrameShake = 0.1f;
}  // namespace

// ---- the press ----------------------------------------------------------------------------------

void PlayerCombat::OnClick_Button_Attack_Combo() {
    if (!AttackInputGate(canAttack_Combo)) return;
    canAttack_Projectile = false;
    canAttack_SpecialAttack = false;

    cooldownAttackCombo_.Stop();
    cooldownAttackCombo_ = StartCoroutine(Cooldown_Attack_Combo());

    ComboInt = ComboInt + 1 >= 3 ? 1 : ComboInt + 1;
    if (net::NetworkView* view = ViewToSend(ComboInt == 1 ? "RPC_Attack_Bite" : "RPC_Attack_Head"))
        match::Send(*view, ComboInt == 1 ? match::fighter::RPC_Attack_Bite : match::fighter::RPC_Attack_Head);

    Coroutine_TimerResetCombo.Stop();
    Coroutine_TimerResetCombo = StartCoroutine(TimerResetCombo());
}

// The time left comes off in the frame of the press; the button is free in the first
// step that finds it used up.
engine::Routine PlayerCombat::Cooldown_Attack_Combo() {
    canAttack_Combo = false;
    if (Button_Attack_Combo) Button_Attack_Combo->ClearCooldown();
    CurrentTimer_Cooldown_Attack_Combo = Cooldown_Attack_Combo_MaxTimer;
    while (CurrentTimer_Cooldown_Attack_Combo > 0) {
        CurrentTimer_Cooldown_Attack_Combo -= engine::Time::DeltaTime();
        if (Button_Attack_Combo)
            Button_Attack_Combo->ShowCooldown(CurrentTimer_Cooldown_Attack_Combo, Cooldown_Attack_Combo_MaxTimer);
        co_await engine::NextFrame();
    }
    canAttack_Combo = true;
}

engine::Routine PlayerCombat::TimerResetCombo() {
    co_await Wait1_5sec;
    ComboInt = 0;
}

// After a hit the next press continues the alternation, however long the pause.
void PlayerCombat::ResetTo0_Cooldown_Attack_Combo() {
    Coroutine_TimerResetCombo.Stop();
    CurrentTimer_Cooldown_Attack_Combo = 0;
    if ((IsMine() || !isAI) && Button_Attack_Combo)
        Button_Attack_Combo->ShowCooldown(0, Cooldown_Attack_Combo_MaxTimer);
    canAttack_Combo = true;
    // The countdown would have ended at its next step anyway.
    cooldownAttackCombo_.Stop();
}

// ---- the attacks, on every copy -------------------------------------------------------------

void PlayerCombat::RPC_Attack_Bite() {
    if (PlayerAudio) {
        PlayerAudio->Play_AttackGrunt();
        PlayerAudio->canGruntLoop = false;  // the end of the attack lets it grunt again
    }
    if (CurrentAnimator) {
        CurrentAnimator->ResetTrigger(Animator_Attack_Head);
        CurrentAnimator->SetTrigger(Animator_Attack_Bite);
    }
    if (PlayerMovement) PlayerMovement->StopAndTurn_TowardsOpponent();
}

void PlayerCombat::RPC_Attack_Head() {
    if (PlayerAudio) PlayerAudio->Play_HeadStrike();
    if (CurrentAnimator) {
        CurrentAnimator->ResetTrigger(Animator_Attack_Bite);
        CurrentAnimator->SetTrigger(Animator_Attack_Head);
    }
    if (PlayerMovement) PlayerMovement->StopAndTurn_TowardsOpponent();
}

// ---- the hit frame --------------------------------------------------------------------------

// Every copy crunches; only the owner's copy opens the volume, so a hit is detected on
// one device only.
void PlayerCombat::AnimEvent_AttackFront_StartHit() {
    if (PlayerAudio) PlayerAudio->Play_BiteCrush();
    if (!IsMine()) return;
    if (CameraManager) CameraManager->ShakeCamera(kHitFrameShake);
    StartCoroutine(AttackFront_AnimHitBox());
}

// Not held: a second hit frame within the window opens it again, and the first one's end
// closes it.
engine::Routine PlayerCombat::AttackFront_AnimHitBox() {
    engine::Ref<HitBoxATK> volume = HitBoxATK_Front;
    if (volume) volume->SetIsEnabled(true);
    co_await Wait02sec;
    if (volume) volume->SetIsEnabled(false);
}

void PlayerCombat::AnimEvent_AttackFront_End() {
    if (PlayerMovement) PlayerMovement->canMove = true;
}

}  // namespace game
