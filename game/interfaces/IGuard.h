#pragma once
// The fighter's guard reactions to a hit that the match books on a raised guard: a
// guarded hit (with the count of guarded hits before it) and the break.
#include <cstdint>

#include "game/interfaces/NotBuiltYet.h"

namespace game {

class NullGuard;
class PlayerCombat;

class IGuard {
public:
    using Null = NullGuard;
    virtual ~IGuard() = default;
    virtual void SendRPC_PlayerGuardHit(PlayerCombat& combat, std::int32_t guardHits) = 0;
    virtual void SendRPC_PlayerBreakGuard(PlayerCombat& combat) = 0;
};

// No guard on the fighter: the reaction calls still go to every copy of the fighter
// (so the wire is what it will be), but nothing on the fighter plays them. Online the
// device that owns the fighter leaves the sending to the other device.
class NullGuard final : public IGuard {
public:
    void SendRPC_PlayerGuardHit(PlayerCombat& combat, std::int32_t guardHits) override;
    void SendRPC_PlayerBreakGuard(PlayerCombat& combat) override;

private:
    NotBuiltYet note_{"fighter's guard", "the guard reactions are sent, nothing plays them"};
};

}  // namespace game
