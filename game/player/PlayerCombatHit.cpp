// A hit from the report of a landed contact to the reaction on every copy, and the death
// of the loser at the end of a fight. Only the attacker's device reports a contact; the
// match bookkeeping books it on every device and asks for the reaction.
#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/render/ParticleSystem.h"
#include "game/interfaces/IFightReports.h"
#include "game/interfaces/Installed.h"
#include "game/state/GlobalVariablesManager.h"
#include "game/match/protocol/MatchProtocol.h"
#include "game/player/CameraManager.h"
#include "game/player/ComputerController.h"
#include "game/player/PlayerAudio.h"
#include "game/player/PlayerCombat.h"
#include "game/player/PlayerMovement.h"
#include "net/client/NetworkPlayer.h"
#include "net/client/NetworkView.h"

namespace game {

namespace {

using GVM = GlobalVariablesManager;

// Camera shake of the device's own fighter when it takes a hit.
constexpr float kGetHitShake = 0.3f;

void TellComputerItIsHit(const engine::Ref<ComputerController>& ai) {
    if (ComputerController* controller = ai.Get()) controller->SendEventIsGettingHit_AI();
}

}  // namespace

// ---- report and reaction --------------------------------------------------------------------

void PlayerCombat::PlayerGetHit() {
    IFightReports* match = Installed<IFightReports>::Get();
    if (!match) {
        engine::LogWarning("PlayerCombat: a hit on " + gameObject().name() + " with no match manager is not reported");
        return;
    }
    net::NetworkView* view = networkView();
    match->PlayerGetHit_SendRPCToMaster(view ? view->Owner() : nullptr, isAI);
}

void PlayerCombat::SendRPC_PlayerGetHit() {
    if (GVM::CurrentGameState == GameState::MultiplayerInGame && IsMine()) return;
    if (net::NetworkView* view = ViewToSend(match::fighter::RPC_PlayerGetHit.name))
        match::Send(*view, match::fighter::RPC_PlayerGetHit);
}

void PlayerCombat::RPC_PlayerGetHit() {
    ResetTo0_Cooldown_Attack_Combo();
    if (isAI) TellComputerItIsHit(PlayerAI);
    if (GuardFX) GuardFX->Stop();
    if (PlayerAudio) PlayerAudio->Play_GetHitGrunt();
    if (CurrentAnimator) CurrentAnimator->SetTrigger(Animator_GetHit);

    isGettingHit = true;
    Coroutine_Reset_IsGettingHit.Stop();
    Coroutine_Reset_IsGettingHit = StartCoroutine(Reset_IsGettingHit());

    // What the player feels belongs to the device's own human fighter.
    if (!IsMine() || isAI) return;
    if (CameraManager) {
        CameraManager->ShakeCamera(kGetHitShake);
        CameraManager->ShowBloodScreen(false);
    }
    if (PlayerMovement) PlayerMovement->canMove = false;
}

engine::Routine PlayerCombat::Reset_IsGettingHit() {
    co_await Wait075sec;
    isGettingHit = false;
}

// Whichever comes first ends the hit state; only this gives the movement back.
void PlayerCombat::AnimEvent_GetHit_End() {
    if (PlayerMovement) PlayerMovement->canMove = true;
    isGettingHit = false;
}

// ---- death ----------------------------------------------------------------------------------

void PlayerCombat::OnReceiveRaiseEvent_OnPlayerDeath(bool PlayerWhoLostIsMaster_AndIsNotAI) {
    bool dies = false;
    switch (GVM::CurrentGameState) {
        case GameState::MultiplayerEndOfGame: {
            net::NetworkView* view = networkView();
            net::NetworkPlayer* owner = view ? view->Owner() : nullptr;
            bool ownerIsMaster = owner && owner->IsMasterClient();
            dies = ownerIsMaster == PlayerWhoLostIsMaster_AndIsNotAI;
            break;
        }
        case GameState::VS_AI_EndGame: dies = isAI != PlayerWhoLostIsMaster_AndIsNotAI; break;
        default: return;
    }
    if (!dies) return;
    if (CurrentAnimator) CurrentAnimator->SetBool(Animator_isDead, true);
    if (PlayerMovement) PlayerMovement->EnableLookAnimator(false, nullptr);
    PlayerIsDead = true;
}

}  // namespace game
