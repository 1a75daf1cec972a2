#pragma once
// The health and guard book of both fighters with its bars and the fight timer. Every
// landed hit and every guard change goes to all devices, and each device books it on its
// own copy: guard hits and guard break, invincible frames, damage, the special-meter
// event, the fighter's reactions and the bars (the left bar is always the device's own
// fighter). Only the master ends the fight, at zero health or when the 99 s run out.
#include <cstdint>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "game/match/FightBook.h"

namespace engine {
class Image;
class Text;
class TweenAnimation;
}  // namespace engine

namespace net {
class NetworkPlayer;
}  // namespace net

namespace game {

class MultiplayerManager;

// The bars' "Player1" is the left bar, the device's own fighter, on the joiner too; the
// book's player one is the master's fighter.
struct FightBarScreens {
    engine::Ref<engine::GameObject> HealthBarsParentGrp;
    engine::Ref<engine::GameObject> HealthBar_Player1;
    engine::Ref<engine::GameObject> HealthBar_Player2;
    engine::Ref<engine::GameObject> HealthBarFill_Player1;
    engine::Ref<engine::GameObject> HealthBarFill_Player2;
    engine::Ref<engine::GameObject> HealthBarFill_Player1_Damage;
    engine::Ref<engine::GameObject> HealthBarFill_Player2_Damage;
    engine::Ref<engine::Text> TimerInGame_Text;
    engine::Ref<engine::Text> Player1_Name_Text;  // over the left bar
    engine::Ref<engine::Text> Player2_Name_Text;
    // The bars' authored shakes, taken on the match's first frame.
    engine::Ref<engine::TweenAnimation> Shake_LEFT_HealthBar;
    engine::Ref<engine::TweenAnimation> Shake_RIGHT_HealthBar;
    // The pair of bars drawn by the latest health update.
    engine::Ref<engine::Image> HealthBarFillAmount;
    engine::Ref<engine::Image> HealthBarFillAmount_Damage;
};

class FightBookkeeping {
public:
    static constexpr float DamagePerHit = FightBook::DamagePerHit;
    static constexpr float GuardBrokenStunSeconds = 3.4f;
    static constexpr float LobbyRefillDelaySeconds = 1;

    explicit FightBookkeeping(MultiplayerManager& match) : match_(match) {}

    FightBarScreens Screens;
    FightBook Book;  // the health and guard book of both sides
    engine::RoutineHandle Coroutine_UpdateTimerInGame;
    engine::RoutineHandle Coroutine_ResetGuardBrokenAfterStunDuration_Player1;
    engine::RoutineHandle Coroutine_ResetGuardBrokenAfterStunDuration_Player2;

    // Full health, the sides bound to their fighters, both bars drawn full (master).
    void InitializeCombatParameters();

    // ---- hits and guard ---------------------------------------------------------------------
    // From the attacker's device: the hit fighter's owner and whether it is the computer.
    void PlayerGetHit_SendRPCToMaster(net::NetworkPlayer* PlayerHit, bool PlayerHitIsAI);
    // Books the hit; ignored while no fight runs or before the sides of this fight are bound.
    void RPC_PlayerGetHit(net::NetworkPlayer* PlayerHit, bool PlayerHitIsAI);
    void HitPlayer1Master() { HitSide(1); }
    void HitPlayer2() { HitSide(2); }
    engine::Routine ResetGuardBrokenAfterStunDuration(int PlayerIndex);
    void RaiseSpecialAttackLevelOnBothPlayers();
    void RegenPlayer1Master_ToFullLife_InLobby();
    void RegenPlayer2AI_ToFullLife_InLobby();
    void PlayerSetIsGuarding_SendRPCToMaster(net::NetworkPlayer* Player, bool isGuarding, bool isAI);
    void RPC_PlayerSetIsGuarding(net::NetworkPlayer* Player, bool isGuarding, bool isAI);
    // The side rule: player two when the owner is not the master or it is the computer.
    static bool IsPlayer2(const net::NetworkPlayer* owner, bool isAI);

    // ---- bars and timer ---------------------------------------------------------------------
    void EnableHeathBars(bool isEnabled);
    // The left bar is always this device's own fighter.
    void RPC_UpdateHealthBars(bool PlayerHitIsMaster, float NewHealth);
    // Shows 99 ... 01; one second after 01 the time is up (0 is never shown).
    engine::Routine UpdateTimerInGame();
    // The timer's text as it is (the waiting lobby's "--").
    void ShowTimerText(const std::string& text);
    void RestartTimer();
    void EndGameByTimer();
    // Two digits at least: 99 ... 10, 09 ... 01.
    static std::string TimerText(std::int32_t seconds);

private:
    // Books a hit on that side (1 or 2) and sends what it did.
    void HitSide(int playerIndex);

    MultiplayerManager& match_;
};

}  // namespace game
