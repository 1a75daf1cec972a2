// The special meter and the special attack. Every damaging hit that a device books raises
// match event 4 on every device; each device adds 10 per event to the fighters it owns, so
// a meter gains 10 a hit against the computer and 20 online. A full meter shows the
// special button; the attack makes the fighter invincible on its own device and pulses a
// large hit volume three times.
#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/input/TouchButton.h"
#include "engine/render/ParticleSystem.h"
#include "game/match/protocol/MatchProtocol.h"
#include "game/player/CameraManager.h"
#include "game/player/HitBoxATK.h"
#include "game/player/PlayerAudio.h"
#include "game/player/PlayerCombat.h"
#include "game/player/PlayerMovement.h"
#include "net/client/NetworkView.h"

namespace game {

namespace {

constexpr float kMeterPerEvent = 10;
constexpr float kPulseShake = 0.1f;
constexpr int kPulses = 3;

}  // namespace

void PlayerCombat::RaiseEvent_IncreaseSpecialAttackLevel() {
    if (!IsMine() || BlockSpecialAttackLevel) return;
    SpecialAttack_CurrentLevel += kMeterPerEvent;
    // The computer's meter grows without effect: nothing starts its special attack.
    if (isAI || SpecialAttack_CurrentLevel < SpecialAttack_MaxLevel) return;
    BlockSpecialAttackLevel = true;
    if (Button_SpecialAttack && !Button_SpecialAttack->isShown()) Button_SpecialAttack->Show();
}

void PlayerCombat::OnClick_Button_SpecialAttack() {
    if (!AttackInputGate(canAttack_SpecialAttack)) return;
    canAttack_SpecialAttack = false;
    canAttack_Combo = false;
    canAttack_Projectile = false;
    // This copy only: the opponent's device still books hits on it.
    isInInvincibleFrames = true;
    if (Button_SpecialAttack) Button_SpecialAttack->Hide();
    if (PlayerMovement) PlayerMovement->canMove = false;
    if (net::NetworkView* view = ViewToSend(match::fighter::RPC_SpecialAttack.name))
        match::Send(*view, match::fighter::RPC_SpecialAttack);
}

void PlayerCombat::RPC_SpecialAttack() {
    engine::Log(LogName() + ": special attack");
    if (PlayerAudio) PlayerAudio->Play_SpecialAttack();
    if (CurrentAnimator) CurrentAnimator->SetTrigger(Animator_SpecialAttack);
    SpecialAttackWindow.Open(CurrentAnimator.Get());
    if (PlayerMovement) PlayerMovement->EnableLookAnimator(false, nullptr);
    if (Particle_SpecialAttackCharging) Particle_SpecialAttackCharging->Play();
    if (CameraManager) CameraManager->ShowOverlayBlue();
}

void PlayerCombat::AnimEvent_SpecialAttack_Start() {
    if (FX_SpecialAttack) FX_SpecialAttack->Play();
    if (!IsMine()) return;
    specialAttackHitBoxAnim_.Stop();
    specialAttackHitBoxAnim_ = StartCoroutine(SpecialAttack_HitBoxAnim());
}

// Each opening reports an opponent inside once: at most three hits.
engine::Routine PlayerCombat::SpecialAttack_HitBoxAnim() {
    engine::Ref<HitBoxATK> volume = HitBox_SpecialAttack;
    auto pulse = [this, &volume](bool open) {
        if (volume) volume->SetIsEnabled(open);
        if (CameraManager) CameraManager->ShakeCamera(kPulseShake);
    };
    co_await Wait05sec;
    for (int i = 0; i < kPulses; ++i) {
        pulse(true);
        co_await Wait02sec;
        pulse(false);
        if (i + 1 < kPulses) co_await Wait02sec;
    }
    if (FX_SpecialAttack) FX_SpecialAttack->Stop();
    co_await engine::NextFrame();
}

void PlayerCombat::AnimEvent_SpecialAttack_End() {
    SpecialAttackWindow.Close();
    EndSpecialAttack();
}

void PlayerCombat::EndSpecialAttack() {
    if (PlayerMovement) PlayerMovement->canMove = true;
    SpecialAttack_CurrentLevel = 0;
    BlockSpecialAttackLevel = false;
    if (CameraManager) CameraManager->HideOverlayBlue();
    isInInvincibleFrames = false;
}

}  // namespace game
