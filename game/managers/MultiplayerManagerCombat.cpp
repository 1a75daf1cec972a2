// The health and guard book of both fighters. Every landed hit and every guard change
// goes to all devices, and each device books it on its own copy: guard hits and guard
// break, invincible frames, damage, the special-meter event, the fighter's reactions and
// the bars. Only the master ends the fight at zero health.
#include "engine/core/Log.h"
#include "game/managers/MatchProtocol.h"
#include "game/managers/MultiplayerManager.h"
#include "game/interfaces/IGuard.h"
#include "game/interfaces/Units.h"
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

// The fields of one side, as the hit routine sees them.
struct MultiplayerManager::SideBook {
    int index;  // 1: player one (the master's fighter), 2: player two
    float& health;
    bool& isGuarding;
    bool& guardIsBroken;
    std::int32_t& guardHits;
    engine::Ref<PlayerCombat>& combat;
    engine::RoutineHandle& guardMend;
    const char* lobbyRefill;  // run by name in the lobby
    bool isMaster() const { return index == 1; }
};

MultiplayerManager::SideBook MultiplayerManager::Book(int playerIndex) {
    if (playerIndex == 1)
        return {1,
                Player1Master_Health,
                Player1Master_IsGuarding,
                Player1Master_GuardIsBroken,
                Player1Master_GuardHits,
                Player1Master_Combat,
                Coroutine_ResetGuardBrokenAfterStunDuration_Player1,
                "RegenPlayer1Master_ToFullLife_InLobby"};
    return {2,
            Player2_Health,
            Player2_IsGuarding,
            Player2_GuardIsBroken,
            Player2_GuardHits,
            Player2_Combat,
            Coroutine_ResetGuardBrokenAfterStunDuration_Player2,
            "RegenPlayer2AI_ToFullLife_InLobby"};
}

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
    if (!HitsCount(state) || !hasBoundCombatSides) {
        engine::Log("Match: a hit in " + std::string(ToString(state)) +
                    (hasBoundCombatSides ? "" : " before the sides are bound") + " is not booked");
        return;
    }
    if (IsPlayer2(PlayerHit, PlayerHitIsAI))
        HitPlayer2();
    else
        HitPlayer1Master();
}

void MultiplayerManager::HitPlayer1Master() { HitSide(Book(1)); }

void MultiplayerManager::HitPlayer2() { HitSide(Book(2)); }

void MultiplayerManager::HitSide(const SideBook& side) {
    PlayerCombat* combat = side.combat.Get();
    if (!combat) {
        engine::LogWarning("Match: a hit on player " + std::to_string(side.index) +
                           ", whose fighter is gone, is not booked");
        return;
    }
    // A raised guard that is not broken takes the hit; the fourth in a row breaks it.
    if (side.isGuarding && !side.guardIsBroken) {
        units::Get<IGuard>().SendRPC_PlayerGuardHit(*combat, side.guardHits);
        ++side.guardHits;
        if (side.guardHits < MaxGuardHits) return;
        units::Get<IGuard>().SendRPC_PlayerBreakGuard(*combat);
        side.guardIsBroken = true;
        side.guardHits = 0;
        side.guardMend.Stop();
        side.guardMend = StartCoroutine(ResetGuardBrokenAfterStunDuration(side.index));
        return;
    }
    if (combat->GetIsInvincibleFrames()) return;

    side.health -= DamagePerHit;
    const float health = side.health;
    RaiseSpecialAttackLevelOnBothPlayers();
    if (PlayerCombat* still = side.combat.Get()) still->SendRPC_PlayerGetHit();

    const GameState state = GVM::CurrentGameState;
    if (state == GameState::VS_AI_InGame || state == GameState::LobbyMultiplayer) {
        RPC_UpdateHealthBars(side.isMaster(), health);
    } else if (IsMasterClient()) {
        if (net::NetworkView* view = networkView())
            match::Send(*view, match::manager::RPC_UpdateHealthBars_AfterHit, side.isMaster(), health);
    }

    if (IsMasterClient() && health <= 0) {
        if (net::NetworkView* view = networkView())
            match::Send(*view, match::manager::RPC_EndOfGame, side.isMaster(), false, false);
    } else if (state == GameState::LobbyMultiplayer) {
        Invoke(side.lobbyRefill, LobbyRefillDelaySeconds);
    }
}

engine::Routine MultiplayerManager::ResetGuardBrokenAfterStunDuration(int PlayerIndex) {
    co_await engine::WaitForSeconds(GuardBrokenStunSeconds);
    if (PlayerIndex == 1)
        Player1Master_GuardIsBroken = false;
    else
        Player2_GuardIsBroken = false;
}

void MultiplayerManager::RaiseSpecialAttackLevelOnBothPlayers() {
    match::Raise(Client(), match::RaiseEvent_IncreaseSpecialAttack);
}

void MultiplayerManager::RegenPlayer1Master_ToFullLife_InLobby() {
    Player1Master_Health = MaxHealth;
    RPC_UpdateHealthBars(true, MaxHealth);
}

void MultiplayerManager::RegenPlayer2AI_ToFullLife_InLobby() {
    Player2_Health = MaxHealth;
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

// ---- queries and developer hits ------------------------------------------------------------

float MultiplayerManager::GetPlayerHealth(int PlayerInt) const {
    if (PlayerInt == 1) return Player1Master_Health;
    if (PlayerInt == 2) return Player2_Health;
    return 0;
}

void MultiplayerManager::Debug_HIT_PLAYER_1() {
    if (PlayerCombat* own = GVM::LocalPlayerCombatInstance.Get()) own->PlayerGetHit();
}

void MultiplayerManager::Debug_HIT_PLAYER_2() {
    if (PlayerCombat* opponent = GVM::OpponentPlayerCombatInstance.Get()) opponent->PlayerGetHit();
}

}  // namespace game
