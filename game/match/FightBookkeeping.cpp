/*
 * Books hits and guard changes on this device's copy of the fight book and turns the result into
 * fighter reactions, health bars and the end of the fight. A hit is sent as a message through the
 * match's network view, comes back in RPC_PlayerGetHit, is filtered by game state and bound sides,
 * and ends in HitSide, which acts on what Book.Hit reports. InitializeCombatParameters comes
 * before the hits of a fight, since it fills the healths and the two fighter references that
 * HitSide reads. The countdown runs beside this as a coroutine and ends the fight by comparing the
 * booked healths.
 */
#include "game/match/FightBookkeeping.h"

#include <cstdio>

#include "engine/core/Log.h"
#include "engine/tween/TweenAnimation.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/match/protocol/MatchProtocol.h"
#include "game/match/MultiplayerManager.h"
#include "game/match/MatchUi.h"
#include "game/player/PlayerCombat.h"
#include "net/client/NetworkClient.h"
#include "net/client/NetworkPlayer.h"
#include "net/client/NetworkView.h"

namespace game {

namespace {

using GVM = GlobalVariablesManager;

// The main bar jumps at once and the damage bar behind it follows: it starts 0.1 s later and takes
// 0.5 s, so it catches up 0.6 s after the update.
constexpr float kDamageFillDuration = 0.5f;
constexpr float kDamageFillDelay = 0.1f;

// Where hits count: the fights and the waiting lobby.
bool HitsCount(GameState state) {
    return state == GameState::VS_AI_InGame || state == GameState::MultiplayerInGame ||
           state == GameState::LobbyMultiplayer;
}

}  // namespace

// Runs on both devices, each filling its own book. Only the healths are written; guard flags and
// guard counts are left as they are and have their own reset in FightBook::ResetGuards.
void FightBookkeeping::InitializeCombatParameters() {
    Book.Player1Master.Health = match_.MaxHealth;
    Book.Player2.Health = match_.MaxHealth;
    const bool master = match_.IsMasterClient();
    MatchContext& c = match_.Context;
    // The book is numbered from the master's view, so the joiner crosses the two: its opponent is
    // player one and its own fighter is player two.
    c.Player1Master_Combat = master ? GVM::LocalPlayerCombatInstance : GVM::OpponentPlayerCombatInstance;
    c.Player2_Combat = master ? GVM::OpponentPlayerCombatInstance : GVM::LocalPlayerCombatInstance;
    match_.SetPhase(MatchPhase::Fighting);
    // The bar messages come from the master alone; otherwise both devices would send the same
    // pair.
    if (!master) return;
    if (net::NetworkView* view = match_.networkView()) {
        match::Send(*view, match::manager::RPC_UpdateHealthBars, true, Book.Player1Master.Health);
        match::Send(*view, match::manager::RPC_UpdateHealthBars, false, Book.Player2.Health);
    }
}

// The computer flag wins over the owner, so a computer fighter owned by the master client still
// counts as player two. A null owner also gives player two.
bool FightBookkeeping::IsPlayer2(const net::NetworkPlayer* owner, bool isAI) {
    return isAI || !owner || !owner->IsMasterClient();
}

// ---- hits ----------------------------------------------------------------------------------

void FightBookkeeping::PlayerGetHit_SendRPCToMaster(net::NetworkPlayer* PlayerHit, bool PlayerHitIsAI) {
    // IsPlayer2 would take a null owner for player two, so an unowned fighter is stopped here
    // before it can cost the wrong side health.
    if (!PlayerHit) {
        engine::LogWarning("Match: a hit on a fighter without an owner is not reported");
        return;
    }
    if (net::NetworkView* view = match_.networkView())
        match::Send(*view, match::manager::RPC_PlayerGetHit, PlayerHit, PlayerHitIsAI);
}

void FightBookkeeping::RPC_PlayerGetHit(net::NetworkPlayer* PlayerHit, bool PlayerHitIsAI) {
    const GameState state = GVM::CurrentGameState;
    // The lobby's sparring belongs to the master alone.
    if (state == GameState::LobbyMultiplayer && !match_.IsMasterClient()) return;
    // A hit from a fight that is over, or that came before this fight's sides were bound,
    // would land on a fighter that is gone or on the previous fight's book.
    if (!HitsCount(state) || !match_.AreCombatSidesBound()) {
        engine::Log("Match: a hit in " + std::string(ToString(state)) +
                    (match_.AreCombatSidesBound() ? "" : " before the sides are bound") + " is not booked");
        return;
    }
    if (IsPlayer2(PlayerHit, PlayerHitIsAI))
        HitPlayer2();
    else
        HitPlayer1Master();
}

void FightBookkeeping::HitSide(int playerIndex) {
    const bool isMaster = playerIndex == 1;
    // Kept as a reference to the context's slot and not only as a pointer, so the fighter can be
    // looked up again further down.
    engine::Ref<PlayerCombat>& side = isMaster ? match_.Context.Player1Master_Combat : match_.Context.Player2_Combat;
    PlayerCombat* combat = side.Get();
    if (!combat) {
        engine::LogWarning("Match: a hit on player " + std::to_string(playerIndex) +
                           ", whose fighter is gone, is not booked");
        return;
    }
    // With the book's default health of 200 and 10 per hit, the 20th unguarded hit brings the side
    // to 0.
    const HitOutcome outcome = Book.Hit(playerIndex, combat->GetIsInvincibleFrames(), match_.MaxGuardHits);
    // Only Damaged goes on past the switch, so a guarded or ignored hit neither raises the special
    // meter nor touches the bars.
    switch (outcome.kind) {
        case HitOutcome::Kind::Ignored: return;
        case HitOutcome::Kind::Guarded: combat->SendRPC_PlayerGuardHit(outcome.guardHitsBefore); return;
        case HitOutcome::Kind::Broke: {
            // The breaking hit is first shown as a normal guard hit, then as the break. With
            // MaxGuardHits at 3, the hits carry the counts 0, 1 and 2, and the one carrying 2 also
            // breaks the guard.
            combat->SendRPC_PlayerGuardHit(outcome.guardHitsBefore);
            combat->SendRPC_PlayerBreakGuard();
            // The broken guard mends after its stun.
            engine::RoutineHandle& mend = isMaster ? Coroutine_ResetGuardBrokenAfterStunDuration_Player1
                                                   : Coroutine_ResetGuardBrokenAfterStunDuration_Player2;
            // A mend still waiting from an earlier break would cut the new stun short: if the
            // guard was reset and broke again 2 s after the first break, it would mend after 1.4 s
            // instead of 3.4 s.
            mend.Stop();
            mend = match_.StartCoroutine(ResetGuardBrokenAfterStunDuration(playerIndex));
            return;
        }
        case HitOutcome::Kind::Damaged: break;
    }

    const float health = outcome.health;
    RaiseSpecialAttackLevelOnBothPlayers();
    // Looked up again because the event raised just before may have run other code; the earlier
    // pointer is not relied on after it.
    if (PlayerCombat* still = side.Get()) still->SendRPC_PlayerGetHit();

    // A computer fight or lobby sparring draws its bars directly on this device. In an online
    // fight only the master sends the new health, so the bars on both devices follow the master's
    // book.
    const GameState state = GVM::CurrentGameState;
    if (state == GameState::VS_AI_InGame || state == GameState::LobbyMultiplayer) {
        RPC_UpdateHealthBars(isMaster, health);
    } else if (match_.IsMasterClient()) {
        if (net::NetworkView* view = match_.networkView())
            match::Send(*view, match::manager::RPC_UpdateHealthBars_AfterHit, isMaster, health);
    }

    // The arguments are loser is master, draw, and ended by timer: the side just hit is the loser.
    // The refill below is therefore skipped when the master books a hit that takes the last
    // health.
    if (match_.IsMasterClient() && health <= 0) {
        if (net::NetworkView* view = match_.networkView())
            match::Send(*view, match::manager::RPC_EndOfGame, isMaster, false, false);
    } else if (state == GameState::LobbyMultiplayer) {
        // The refill is picked by its name as text, so renaming either method means changing the
        // string here too.
        match_.Invoke(isMaster ? "RegenPlayer1Master_ToFullLife_InLobby" : "RegenPlayer2AI_ToFullLife_InLobby",
                      LobbyRefillDelaySeconds);
    }
}

engine::Routine FightBookkeeping::ResetGuardBrokenAfterStunDuration(int PlayerIndex) {
    co_await engine::WaitForSeconds(GuardBrokenStunSeconds);
    // Only the broken flag is cleared. A fighter whose guard is still raised blocks again from
    // this moment.
    Book.Side(PlayerIndex).GuardIsBroken = false;
}

void FightBookkeeping::RaiseSpecialAttackLevelOnBothPlayers() {
    match::Raise(match_.Client(), match::RaiseEvent_IncreaseSpecialAttack);
}

// Drawn by a direct call with no message, as lobby hits are booked on the master alone. It is the
// same bar update a hit uses, so the shake plays on a refill too.
void FightBookkeeping::RegenPlayer1Master_ToFullLife_InLobby() {
    Book.Player1Master.Health = match_.MaxHealth;
    RPC_UpdateHealthBars(true, match_.MaxHealth);
}

void FightBookkeeping::RegenPlayer2AI_ToFullLife_InLobby() {
    Book.Player2.Health = match_.MaxHealth;
    RPC_UpdateHealthBars(false, match_.MaxHealth);
}

// ---- guard ---------------------------------------------------------------------------------

void FightBookkeeping::PlayerSetIsGuarding_SendRPCToMaster(net::NetworkPlayer* Player, bool isGuarding, bool isAI) {
    if (!Player) {
        engine::LogWarning("Match: a guard change of a fighter without an owner is not reported");
        return;
    }
    if (net::NetworkView* view = match_.networkView())
        match::Send(*view, match::manager::RPC_PlayerSetIsGuarding, Player, isGuarding, isAI);
}

void FightBookkeeping::RPC_PlayerSetIsGuarding(net::NetworkPlayer* Player, bool isGuarding, bool isAI) {
    if (GVM::CurrentGameState == GameState::LobbyMultiplayer && !match_.IsMasterClient()) return;
    // Unlike a hit, a guard change does not wait for the sides to be bound: it writes only to the
    // book and needs no fighter.
    if (IsPlayer2(Player, isAI))
        Book.Player2.IsGuarding = isGuarding;
    else
        Book.Player1Master.IsGuarding = isGuarding;
}

// ---- bars ----------------------------------------------------------------------------------

void FightBookkeeping::EnableHeathBars(bool isEnabled) { match::SetShown(Screens.HealthBarsParentGrp, isEnabled); }

// Equal flags mean the device's own fighter. On the joiner, false (player two was hit) equals its
// own false and picks the left bar, while true picks the right one.
void FightBookkeeping::RPC_UpdateHealthBars(bool PlayerHitIsMaster, float NewHealth) {
    // The health of the device's own fighter goes on the left, on the joiner too.
    const bool ownFighter = PlayerHitIsMaster == match_.IsMasterClient();
    const MatchContext& c = match_.Context;
    Screens.HealthBarFillAmount = ownFighter ? c.HealthBarFillAmount_LEFT : c.HealthBarFillAmount_RIGHT;
    Screens.HealthBarFillAmount_Damage =
        ownFighter ? c.HealthBarFillAmount_LEFT_Damage : c.HealthBarFillAmount_RIGHT_Damage;

    engine::Image* fill = Screens.HealthBarFillAmount.Get();
    if (!fill) {
        engine::LogWarning("Match: no health bar to draw");
        return;
    }
    // With a maximum of 200, a health of 150 fills 0.75 of the bar. This must come before the
    // damage tween, which takes the new fill amount as its target.
    fill->SetFillAmount(ExtensionMethods::Remap(NewHealth, 0, match_.MaxHealth, 0, 1));
    // A second update before this one ends starts its own tween; the later one wins.
    if (engine::Image* damage = Screens.HealthBarFillAmount_Damage.Get())
        engine::DOFillAmount(damage, fill->fillAmount(), kDamageFillDuration)
            .SetDelay(kDamageFillDelay)
            .SetEase(engine::Ease::InCubic);
    // Restarted from its beginning, so a hit that lands during a running shake still shows.
    if (engine::TweenAnimation* shake =
            (ownFighter ? Screens.Shake_LEFT_HealthBar : Screens.Shake_RIGHT_HealthBar).Get())
        shake->DORestart();
}

// ---- fight timer ---------------------------------------------------------------------------

std::string FightBookkeeping::TimerText(std::int32_t seconds) {
    // Sixteen characters hold the longest 32-bit value, 11 characters with its sign, plus the
    // terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%02d", static_cast<int>(seconds));
    return text;
}

void FightBookkeeping::ShowTimerText(const std::string& text) {
    if (Screens.TimerInGame_Text) Screens.TimerInGame_Text->SetText(text);
}

void FightBookkeeping::RestartTimer() {
    // Without the stop, two countdowns would write to the same text and each could end the fight.
    Coroutine_UpdateTimerInGame.Stop();
    Coroutine_UpdateTimerInGame = match_.StartCoroutine(UpdateTimerInGame());
}

engine::Routine FightBookkeeping::UpdateTimerInGame() {
    // The loop leaves only through the check at its top. Starting from 3 it shows 03, 02 and 01
    // for one second each, then ends; a start of 0 or less ends at once and shows nothing.
    for (std::int32_t t = match_.MaxGameTimer;; --t) {
        if (t <= 0) {
            // The other device waits for the master's end call.
            if (match_.IsMasterClient()) EndGameByTimer();
            co_return;
        }
        if (Screens.TimerInGame_Text) Screens.TimerInGame_Text->SetText(TimerText(t));
        co_await match_.Wait1sec;
    }
}

void FightBookkeeping::EndGameByTimer() {
    // Healths of 80 for the master and 120 for player two make the master the loser. At 120 each
    // it is a draw, yet loserIsMaster is still true, so isDraw has to be read first.
    const TimeOut result = Book.DecideTimeOut();
    match_.Round.isDraw = result.isDraw;
    match_.Round.hasGameEndedByTimer = true;
    if (!match_.IsMasterClient()) return;
    if (net::NetworkView* view = match_.networkView())
        match::Send(*view, match::manager::RPC_EndOfGame, result.loserIsMaster, result.isDraw, true);
}

}  // namespace game
