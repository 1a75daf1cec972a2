// What the game does while a unit is not built: each null notes its first call once.
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/interfaces/IGuard.h"
#include "game/interfaces/IOptions.h"
#include "game/interfaces/IPause.h"
#include "game/interfaces/IProjectile.h"
#include "game/interfaces/ISpecialAttack.h"
#include "game/interfaces/IStoreReview.h"
#include "game/managers/GlobalVariablesManager.h"
#include "game/managers/MatchProtocol.h"
#include "game/managers/MultiplayerManager.h"
#include "game/player/PlayerCombat.h"
#include "net/NetworkView.h"

namespace game {

namespace {

using GVM = GlobalVariablesManager;

engine::Routine EndAtOnce() { co_return; }

// Online the owner of the hit fighter leaves the reaction to the other device, so that
// every copy reacts once.
template <class... Args, class... Values>
void SendReaction(PlayerCombat& combat, const match::Call<Args...>& call, Values... values) {
    net::NetworkView* view = combat.networkView();
    if (!view) {
        engine::LogWarning("Match: " + std::string(call.name) + ": the fighter has no network view");
        return;
    }
    if (GVM::CurrentGameState == GameState::MultiplayerInGame && view->IsMine()) return;
    match::Send(*view, call, values...);
}

}  // namespace

void NullPause::SetButtonPauseIsShowing(bool) { note_.Note(); }
void NullPause::ForceDisablePause() { note_.Note(); }

void NullOptions::ForceCloseOptionsMenu() { note_.Note(); }
float NullOptions::GetOptions_CameraSensitivityMultiplier() {
    note_.Note();
    return 1.0f;
}

bool NullStoreReview::IsAvailable() {
    note_.Note();
    return false;
}
engine::Routine NullStoreReview::ShowPopup_InAppReview() {
    note_.Note();
    return EndAtOnce();
}

void NullGuard::SendRPC_PlayerGuardHit(PlayerCombat& combat, std::int32_t guardHits) {
    note_.Note();
    SendReaction(combat, match::fighter::RPC_GuardHit, guardHits);
}
void NullGuard::SendRPC_PlayerBreakGuard(PlayerCombat& combat) {
    note_.Note();
    SendReaction(combat, match::fighter::RPC_BreakGuard);
}

void NullProjectile::Attack_Projectile(PlayerCombat&) { note_.Note(); }
void NullProjectile::Fire(PlayerCombat&) { note_.Note(); }

void NullSpecialAttack::IncreaseSpecialAttackLevel(PlayerCombat&) { note_.Note(); }
void NullSpecialAttack::SpecialAttack(PlayerCombat&) { note_.Note(); }

}  // namespace game
