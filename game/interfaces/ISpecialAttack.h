#pragma once
// The fighter's special attack: the meter that every booked hit raises on both
// fighters, and the attack itself.
#include "game/interfaces/NotBuiltYet.h"

namespace game {

class NullSpecialAttack;
class PlayerCombat;

class ISpecialAttack {
public:
    using Null = NullSpecialAttack;
    virtual ~ISpecialAttack() = default;
    virtual void IncreaseSpecialAttackLevel(PlayerCombat& combat) = 0;
    virtual void SpecialAttack(PlayerCombat& combat) = 0;
};

// No special attack: the meter stays, the attack does nothing.
class NullSpecialAttack final : public ISpecialAttack {
public:
    void IncreaseSpecialAttackLevel(PlayerCombat& combat) override;
    void SpecialAttack(PlayerCombat& combat) override;

private:
    NotBuiltYet note_{"special attack", "the meter stays empty, the attack does nothing"};
};

}  // namespace game
