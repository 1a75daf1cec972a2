#pragma once
// The fighter's projectile attack: its start (button or computer) and the moment the
// animation fires it.
#include "game/interfaces/NotBuiltYet.h"

namespace game {

class NullProjectile;
class PlayerCombat;

class IProjectile {
public:
    using Null = NullProjectile;
    virtual ~IProjectile() = default;
    virtual void Attack_Projectile(PlayerCombat& combat) = 0;
    virtual void Fire(PlayerCombat& combat) = 0;
};

// No projectile: the attack does nothing.
class NullProjectile final : public IProjectile {
public:
    void Attack_Projectile(PlayerCombat& combat) override;
    void Fire(PlayerCombat& combat) override;

private:
    NotBuiltYet note_{"projectile attack", "the attack does nothing"};
};

}  // namespace game
