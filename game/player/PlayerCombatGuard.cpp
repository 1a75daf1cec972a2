// The guard: raised while the guard button is held (the computer through its guard task),
// sent to every copy and to every device's bookkeeping; the guarded-hit and guard-break
// reactions that the bookkeeping asks for, and the end of the break's stun.
#include <array>
#include <string>

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "game/interfaces/IFightReports.h"
#include "game/interfaces/Installed.h"
#include "game/state/GlobalVariablesManager.h"
#include "game/match/protocol/MatchProtocol.h"
#include "game/player/CameraManager.h"
#include "game/player/PlayerAudio.h"
#include "game/player/PlayerCombat.h"
#include "game/player/PlayerMovement.h"
#include "net/client/NetworkView.h"

namespace game {

namespace {

using GVM = GlobalVariablesManager;

constexpr float kGuardHitShake = 0.1f;
constexpr float kGuardBreakShake = 1.0f;
constexpr float kReactivateLookAnimatorDelay = 0.5f;
constexpr const char* kDelayedReactivateLookAnimator = "Delayed_Reactivate_LookAnimator";

// States in which the fighter is free to walk; any other clip is a move of its own.
bool IsFreeState(const std::string& state) { return state == "Idle" || state == "Run" || state == "Guard"; }

// The fight runs: the only time a stun may give the input back.
bool FightIsRunning() {
    const GameState state = GVM::CurrentGameState;
    return state == GameState::VS_AI_InGame || state == GameState::MultiplayerInGame ||
           state == GameState::LobbyMultiplayer;
}

}  // namespace

// ---- buttons and the guard state -----------------------------------------------------------------

void PlayerCombat::OnClick_ButtonDown_Guard() {
    if (InputGate()) SetIsGuarding(true);
}

void PlayerCombat::OnClick_ButtonUp_Guard() {
    if (InputGate()) SetIsGuarding(false);
}

void PlayerCombat::SetIsGuarding(bool _isGuarding) {
    // The other copies follow the owner's call; theirs would be refused on receipt.
    if (!IsMine()) return;
    net::NetworkView* view = ViewToSend(match::fighter::RPC_SetIsGuarding.name);
    if (!view) return;
    match::Send(*view, match::fighter::RPC_SetIsGuarding, _isGuarding);
    if (IFightReports* match = Installed<IFightReports>::Get())
        match->PlayerSetIsGuarding_SendRPCToMaster(view->Owner(), _isGuarding, isAI);
}

void PlayerCombat::RPC_SetIsGuarding(bool _isGuarding) {
    engine::Log(LogName() + (_isGuarding ? ": guard up" : ": guard down"));
    isGuarding = _isGuarding;
    if (PlayerMovement) {
        if (_isGuarding) {
            PlayerMovement->canMove = false;
            freeMovementAfterMove_ = false;
        } else if (IsInAnotherMove()) {
            // That move's own end frees the movement; Update gives it back once it is over.
            freeMovementAfterMove_ = true;
        } else {
            PlayerMovement->canMove = true;
        }
    }
    if (_isGuarding) {
        if (PlayerMovement) PlayerMovement->EnableLookAnimator(false, nullptr);
    } else {
        Invoke(kDelayedReactivateLookAnimator, kReactivateLookAnimatorDelay);
    }
    if (CurrentAnimator) CurrentAnimator->SetBool(Animator_isGuarding, isGuarding);
}

void PlayerCombat::Delayed_Reactivate_LookAnimator() {
    if (PlayerMovement) PlayerMovement->EnableLookAnimator(true, nullptr);
}

bool PlayerCombat::IsInAnotherMove() const {
    if (PlayerIsDead || isGettingHit) return true;
    engine::Animator* animator = CurrentAnimator.Get();
    if (!animator || !animator->controller()) return false;
    if (!IsFreeState(animator->CurrentStateName())) return true;
    for (int trigger : {Animator_Attack_Bite, Animator_Attack_Head, Animator_Attack_Projectile, Animator_SpecialAttack,
                        Animator_GetHit, Animator_GetHitGuardBroken})
        if (animator->HasParameter(trigger) && animator->GetBool(trigger)) return true;
    return false;
}

// ---- guarded hits and the break ------------------------------------------------------------------

void PlayerCombat::SendRPC_PlayerGuardHit(std::int32_t GuardHits) {
    if (GVM::CurrentGameState == GameState::MultiplayerInGame && IsMine()) return;
    if (net::NetworkView* view = ViewToSend(match::fighter::RPC_GuardHit.name))
        match::Send(*view, match::fighter::RPC_GuardHit, GuardHits);
}

void PlayerCombat::SendRPC_PlayerBreakGuard() {
    if (GVM::CurrentGameState == GameState::MultiplayerInGame && IsMine()) return;
    if (net::NetworkView* view = ViewToSend(match::fighter::RPC_BreakGuard.name))
        match::Send(*view, match::fighter::RPC_BreakGuard);
}

void PlayerCombat::RPC_GuardHit(std::int32_t _GuardHits) {
    // On this device's own human fighter the attacker is the opponent; on any other copy
    // it is this device's own fighter.
    const bool ownHuman = IsMine() && !isAI;
    engine::GameObject* attacker = ownHuman ? GVM::OpponentPlayerInstance.Get() : GVM::LocalPlayerInstance.Get();

    const std::array<std::pair<engine::Color, engine::Color>, 3> colours = {{
        {ColorGuard_0, ColorEmissiveGuard_0},
        {ColorGuard_1, ColorEmissiveGuard_1},
        {ColorGuard_2, ColorEmissiveGuard_2},
    }};
    if (_GuardHits >= 0 && _GuardHits < static_cast<std::int32_t>(colours.size())) {
        const auto& [main, emission] = colours[static_cast<std::size_t>(_GuardHits)];
        for (const engine::MaterialPtr& material : {GuardMaterial_Local, GuardImpactSparksMaterial_Local}) {
            if (!material) continue;
            material->SetColor(main);
            material->SetColor(EmissionColor, emission);
        }
    }
    if (GuardOrigin && attacker) {
        engine::Vector3 towards = attacker->transform().position() - transform().position();
        if (towards.SqrMagnitude() > 1e-6f)
            GuardOrigin->transform().SetRotation(engine::Quaternion::LookRotation(towards));
    }
    engine::Log(LogName() + ": guarded hit " + std::to_string(_GuardHits));
    if (GuardFX) GuardFX->Play();
    if (CameraManager) CameraManager->ShakeCamera(kGuardHitShake);
    if (PlayerAudio) PlayerAudio->Play_GuardBlocking();
}

void PlayerCombat::RPC_BreakGuard() {
    engine::Log(LogName() + ": guard broken");
    if (CameraManager) CameraManager->ShakeCamera(kGuardBreakShake);
    isGuarding = false;
    InputIsEnabled = false;
    freeMovementAfterMove_ = false;
    if (PlayerMovement) PlayerMovement->canMove = false;
    if (PlayerAudio) {
        PlayerAudio->Play_GetHitGrunt();
        PlayerAudio->Play_GuardBreaking();
    }
    if (CurrentAnimator) CurrentAnimator->SetTrigger(Animator_GetHitGuardBroken);
    if (GuardFX) GuardFX->Stop();
    if (GuardFXBreak) GuardFXBreak->SetActive(true);
}

// The stun's end. A fight that ended meanwhile (or a fighter that died) keeps its input
// off: the end of the fight took it away for good.
void PlayerCombat::AnimEvent_EndOfStunGuardBroken() {
    if (FightIsRunning() && !PlayerIsDead) InputIsEnabled = true;
    // The stun clip still plays out; the movement comes back once it is over.
    freeMovementAfterMove_ = true;
    SetIsGuarding(false);
}

}  // namespace game
