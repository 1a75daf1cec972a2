#pragma once
// The health and guard book of both sides of a fight. Every device keeps its own copy
// and books every hit and guard change on it; the match manager turns what a booked hit
// did into the fighters' reactions, the bars and the end of the fight.
#include <cstdint>

namespace game {

// One side. Player one is the master's fighter, player two the joiner or the computer.
struct FighterBook {
    float Health = 200;
    bool IsGuarding = false;
    bool GuardIsBroken = false;
    std::int32_t GuardHits = 0;  // guarded hits in a row
    bool operator==(const FighterBook&) const = default;
};

// What a booked hit did.
struct HitOutcome {
    enum class Kind {
        Guarded,  // a raised, unbroken guard took it
        Broke,    // ... and that was the guarded hit that breaks it
        Ignored,  // invincible frames: nothing booked
        Damaged,  // health lost
    };
    Kind kind = Kind::Ignored;
    std::int32_t guardHitsBefore = 0;  // Guarded and Broke: the count before this hit
    float health = 0;                  // the side's health after it
    bool operator==(const HitOutcome&) const = default;
};

// The result of a fight that ran out of time.
struct TimeOut {
    bool loserIsMaster;  // also on a draw
    bool isDraw;         // the healths differ by less than 0.1
};

class FightBook {
public:
    static constexpr float DamagePerHit = 10;

    FighterBook Player1Master;
    FighterBook Player2;

    // 1: player one, 2: player two (anything else is player two).
    FighterBook& Side(int playerIndex) { return playerIndex == 1 ? Player1Master : Player2; }
    const FighterBook& Side(int playerIndex) const { return playerIndex == 1 ? Player1Master : Player2; }
    // 1: player one, 2: player two, else 0.
    float Health(int playerIndex) const;

    // Before every fight: the guards down and whole; the healths stay.
    void ResetGuards();
    // A raised, unbroken guard takes the hit and the maxGuardHits-th in a row breaks it
    // (the count starts again); otherwise the hit costs DamagePerHit unless the fighter
    // is in its invincible frames.
    HitOutcome Hit(int playerIndex, bool invincible, std::int32_t maxGuardHits);

    static TimeOut DecideTimeOut(float player1MasterHealth, float player2Health);
    TimeOut DecideTimeOut() const { return DecideTimeOut(Player1Master.Health, Player2.Health); }

    bool operator==(const FightBook&) const = default;
};

}  // namespace game
