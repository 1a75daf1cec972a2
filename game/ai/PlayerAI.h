#pragma once
// The computer opponent's controller, on the root of its fighter on the device that owns
// it (the master). It gives the behaviour tree what the code supplies (the human's
// fighter as "Player", "EasyModeIsEnabled", the hit notification), runs the tree from the
// fight start to the fight end, plays the run animation from the path agent's velocity
// and carries out the backward jump with its invincibility.
//
// The tree holds still until StartFighting: the controller takes it over when it wakes
// (DebugAutoStartBehavior starts it at set-up, DebugDisableBehavior never). The path
// agent walks only the owner's copy: it is switched on at set-up. The jump's
// invincibility ends with the clip's event 9, or, should the clip be cut short or never
// play, as soon as that is seen (ClipWindow).
#include "engine/core/GameObject.h"
#include "game/player/ClipWindow.h"
#include "game/player/ComputerController.h"
#include "net/client/NetworkBehaviour.h"

namespace engine {
class Animator;
class BehaviorTree;
class NavAgent;
}  // namespace engine

namespace game {

class PlayerCombat;
class PlayerMovement;

class PlayerAI final : public ComputerController {
public:
    static const int AnimatorParam_SpeedZ;  // "SpeedZ", the run blend
    static const int Backwards;             // "JumpBackwards", the jump's trigger
    // The easy tree runs while the player has won fewer fights than this.
    static constexpr int WinsToLeaveEasyMode = 2;

    // ---- set up ---------------------------------------------------------------------------
    engine::Ref<game::PlayerCombat> PlayerCombat;  // its isInInvincibleFrames
    engine::Ref<engine::BehaviorTree> BehaviorTree;
    engine::Ref<engine::Animator> CurrentAnimator;  // PlayerManager's
    engine::Ref<engine::NavAgent> Agent;            // moves the fighter; its velocity drives the run
    engine::Ref<game::PlayerMovement> PlayerMovement;
    bool canMove = false;  // the run animation follows the agent from set-up on

    // ---- template data --------------------------------------------------------------------
    bool DebugDisableBehavior = false;    // the tree never starts
    bool DebugAutoStartBehavior = false;  // the tree starts at set-up instead of at the fight start

    // The backward jump until its event 9.
    ClipWindow JumpBackwardsWindow{"JumpBackwards", "JumpBackwards"};

    void Awake() override;
    void Update() override;

    // Once, when the fighter is configured as the computer opponent.
    void Initialize() override;
    // Match event 3: the tree runs (unless DebugDisableBehavior).
    void StartFighting() override;
    // Match event 1: the tree stops and the agent halts, for the rest of this fighter's life.
    void StopFighting() override;
    // Each hit reaction: "Event_GetHit" to the tree, then "isGettingHit" = true.
    void SendEventIsGettingHit_AI() override;
    // The tree's JumpBackwards task.
    void JumpBackwards_Start();
    // Animation event 9, the end of the jump clip.
    void JumpBackwards_End() override;

    // Whether a player with this many victories meets the easy tree.
    static bool EasyModeFor(int totalNumberGamesWon) { return totalNumberGamesWon < WinsToLeaveEasyMode; }
    // The player's victories: PlayerDataManager's counter, else the save file's.
    static int TotalNumberGamesWon();
};

}  // namespace game
