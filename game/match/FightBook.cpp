/*
 * Books hits on a fighter's guard or health and settles a fight that ran out of time.
 */
#include "game/match/FightBook.h"

#include <cmath>
#include <initializer_list>

namespace game {

namespace {
// Healths closer than this at the end of the time are a draw.
constexpr float kDrawTolerance = 0.1f;
}  // namespace

float FightBook::Health(int playerIndex) const {
    if (playerIndex == 1) return Player1Master.Health;
    if (playerIndex == 2) return Player2.Health;
    return 0;
}

void FightBook::ResetGuards() {
    for (FighterBook* side : {&Player1Master, &Player2}) {
        side->IsGuarding = false;
        side->GuardHits = 0;
        side->GuardIsBroken = false;
    }
}

HitOutcome FightBook::Hit(int playerIndex, bool invincible, std::int32_t maxGuardHits) {
    FighterBook& side = Side(playerIndex);
    if (side.IsGuarding && !side.GuardIsBroken) {
        // Built before the increment, so it carries the old count. With maxGuardHits 3, three
        // guarded hits report 0, 1 and 2, and the third is Broke.
        HitOutcome outcome{HitOutcome::Kind::Guarded, side.GuardHits, side.Health};
        ++side.GuardHits;
        if (side.GuardHits < maxGuardHits) return outcome;
        side.GuardIsBroken = true;
        side.GuardHits = 0;
        outcome.kind = HitOutcome::Kind::Broke;
        return outcome;
    }
    // Reached only with the guard down or broken, so invincibility does not stop a guarded hit
    // from counting.
    if (invincible) return {HitOutcome::Kind::Ignored, 0, side.Health};
    side.Health -= DamagePerHit;
    return {HitOutcome::Kind::Damaged, 0, side.Health};
}

TimeOut FightBook::DecideTimeOut(float player1MasterHealth, float player2Health) {
    TimeOut result;
    // The comparison is strict: 100 against 100.05 is a draw, while 100 against 99.5 makes player
    // two the loser.
    result.isDraw = std::fabs(player1MasterHealth - player2Health) < kDrawTolerance;
    result.loserIsMaster = result.isDraw || player1MasterHealth <= player2Health;
    return result;
}

}  // namespace game
