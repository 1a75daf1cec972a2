// The health and guard book of both fighters. Every landed hit and every guard change
// goes to all devices, and each device books it on its own copy: guard hits and guard
// break, invincible frames, damage, the special-meter event, the fighter's reactions and
// the bars. Only the master ends the fight at zero health.
#include "engine/core/Log.h"
#include "game/managers/MatchProtocol.h"
#include "game/managers/MultiplayerManager.h"
#include "game/player/PlayerCombat.h"
#include "net/NetworkClient.h"
#include "net/NetworkPlayer.h"
#include "net/NetworkView.h"

namespace game {

namespace {

using GVM = GlobalVariablesManager;

// Where hits count: the fights and the waiting lobby.
bool HitsCount(GameState state) {
    return state == GameState::VS_AI_InGame || state == GameState::MultiplayerInGame ||
           state == GameState::LobbyMultiplayer;
}

}  // namespace

bool MultiplayerManager::IsPlayer2(const net::NetworkPlayer* owner, bool isAI) {
    return isAI || !owner || !owner->IsMasterClient();
}

// ---- hits ----------------------------------------------------------------------------------

void MultiplayerManager::PlayerGetHit_SendRPCToMaster(net::NetworkPlayer* PlayerHit, bool PlayerHitIsAI) {
    if (!PlayerHit) {
        engine::LogWarning("Match: a hit on a fighter without an owner is not reported");
        return;
    }
    if (net::NetworkView* view = networkView()) match::Send(*view, match::manager::RPC_PlayerGetHit, PlayerHit, PlayerHitIsAI);
}

void MultiplayerManager::RPC_PlayerGetHit(net::NetworkPlayer* PlayerHit, bool PlayerHitIsAI) {
    const GameState state = GVM::CurrentGameState;
    // The lobby's sparring belongs to the master alone.
    if (state == GameState::LobbyMultiplayer && !IsMasterClient()) return;
    // A hit from a fight that is over, or that came before this fight's sides were bound,
    // would land on a fighter that is gone or on the previous fight's book.
    if (!HitsCount(state) || !AreCombatSidesBound()) {
        engine::Log("Match: a hit in " + std::string(ToString(state)) +
                    (AreCombatSidesBound() ? "" : " before the sides are bound") + " is not booked");
        return;
    }
    if (IsPlayer2(PlayerHit, PlayerHitIsAI))
        HitPlayer2();
    else
        HitPlayer1Master();
}

void MultiplayerManager::HitPlayer1Master() { HitSide(1); }

void MultiplayerManager::HitPlayer2() { HitSide(2); }

void MultiplayerManager::HitSide(int playerIndex) {
    const bool isMaster = playerIndex == 1;
    engine::Ref<PlayerCombat>& side = isMaster ? Player1Master_Combat : Player2_Combat;
    PlayerCombat* combat = side.Get();
    if (!combat) {
        engine::LogWarning("Match: a hit on player " + std::to_string(playerIndex) +
                           ", whose fighter is gone, is not booked");
        return;
    }
    const HitOutcome outcome = Book.Hit(playerIndex, combat->GetIsInvincibleFrames(), MaxGuardHits);
    switch (outcome.kind) {
        case HitOutcome::Kind::Ignored: return;
        case HitOutcome::Kind::Guarded: combat->SendRPC_PlayerGuardHit(outcome.guardHitsBefore); return;
        case HitOutcome::Kind::Broke: {
            combat->SendRPC_PlayerGuardHit(outcome.guardHitsBefore);
            combat->SendRPC_PlayerBreakGuard();
            // The broken guard mends after its stun.
            engine::RoutineHandle& mend = isMaster ? Coroutine_ResetGuardBrokenAfterStunDuration_Player1
                                                   : Coroutine_ResetGuardBrokenAfterStunDuration_Player2;
            mend.Stop();
            mend = StartCoroutine(ResetGuardBrokenAfterStunDuration(playerIndex));
            return;
        }
        case HitOutcome::Kind::Damaged: break;
    }

    const float health = outcome.health;
    RaiseSpecialAttackLevelOnBothPlayers();
    if (PlayerCombat* still = side.Get()) still->SendRPC_PlayerGetHit();

    const GameState state = GVM::CurrentGameState;
    if (state == GameState::VS_AI_InGame || state == GameState::LobbyMultiplayer) {
        RPC_UpdateHealthBars(isMaster, health);
    } else if (IsMasterClient()) {
        if (net::NetworkView* view = networkView())
            match::Send(*view, match::manager::RPC_UpdateHealthBars_AfterHit, isMaster, health);
    }

    if (IsMasterClient() && health <= 0) {
        if (net::NetworkView* view = networkView())
            match::Send(*view, match::manager::RPC_EndOfGame, isMaster, false, false);
    } else if (state == GameState::LobbyMultiplayer) {
        Invoke(isMaster ? "RegenPlayer1Master_ToFullLife_InLobby" : "RegenPlayer2AI_ToFullLife_InLobby",
               LobbyRefillDelaySeconds);
    }
}

engine::Routine MultiplayerManager::ResetGuardBrokenAfterStunDuration(int PlayerIndex) {
    co_await engine::WaitForSeconds(GuardBrokenStunSeconds);
    Book.Side(PlayerIndex).GuardIsBroken = false;
}

void MultiplayerManager::RaiseSpecialAttackLevelOnBothPlayers() {
    match::Raise(Client(), match::RaiseEvent_IncreaseSpecialAttack);
}

void MultiplayerManager::RegenPlayer1Master_ToFullLife_InLobby() {
    Book.Player1Master.Health = MaxHealth;
    RPC_UpdateHealthBars(true, MaxHealth);
}

void MultiplayerManager::RegenPlayer2AI_ToFullLife_InLobby() {
    Book.Player2.Health = MaxHealth;
    RPC_UpdateHealthBars(false, MaxHealth);
}

// ---- guard ---------------------------------------------------------------------------------

void MultiplayerManager::PlayerSetIsGuarding_SendRPCToMaster(net::NetworkPlayer* Player, bool isGuarding, bool isAI) {
    if (!Player) {
        engine::LogWarning("Match: a guard change of a fighter without an owner is not reported");
        return;
    }
    if (net::NetworkView* view = networkView())
        match::Send(*view, match::manager::RPC_PlayerSetIsGuarding, Player, isGuarding, isAI);
}

void MultiplayerManager::RPC_PlayerSetIsGuarding(net::NetworkPlayer* Player, bool isGuarding, bool isAI) {
    if (GVM::CurrentGameState == GameState::LobbyMultiplayer && !IsMasterClient()) return;
    if (IsPlayer2(Player, isAI))
        Player2_SetIsGuarding(isGuarding);
    else
        Player1Master_SetIsGuarding(isGuarding);
}

// ---- developer hits ------------------------------------------------------------

void MultiplayerManager::Debug_HIT_PLAYER_1() {
    if (PlayerCombat* own = GVM::LocalPlayerCombatInstance.Get()) own->PlayerGetHit();
}

void MultiplayerManager::Debug_HIT_PLAYER_2() {
    if (PlayerCombat* opponent = GVM::OpponentPlayerCombatInstance.Get()) opponent->PlayerGetHit();
}

}  // namespace game
