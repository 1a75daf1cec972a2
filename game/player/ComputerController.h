#pragma once
// The computer opponent's controller as its fighter sees it: the fighter starts and stops
// it, and tells it of each hit and of the end of its backward jump. PlayerAI (game/ai/)
// is the one there is; a human's fighter has none.
#include "net/client/NetworkBehaviour.h"

namespace game {

class ComputerController : public net::NetworkBehaviour {
public:
    // Once, when the fighter is configured as the computer opponent.
    virtual void Initialize() = 0;
    // Match event 3.
    virtual void StartFighting() = 0;
    // Match event 1.
    virtual void StopFighting() = 0;
    // Each hit reaction.
    virtual void SendEventIsGettingHit_AI() = 0;
    // Animation event 9, the end of the jump clip.
    virtual void JumpBackwards_End() = 0;
};

}  // namespace game
