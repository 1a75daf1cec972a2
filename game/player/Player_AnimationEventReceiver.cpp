/*
 * Turns the numbers sent by animation clips into calls on the fighter's components. Awake binds
 * the operation name to SendEvent, Initialize stores the components found on the fighter's root,
 * and SendEvent picks the handler by number, mostly in the combat component.
 */
#include "game/player/Player_AnimationEventReceiver.h"

#include "game/player/ComputerController.h"
#include "game/player/PlayerAudio.h"
#include "game/player/PlayerCombat.h"
#include "game/player/PlayerMovement.h"

namespace game {

namespace {
// The forward push of an attack (event 3), seconds.
constexpr float kAttackDashSeconds = 0.15f;
}  // namespace

void Player_AnimationEventReceiver::Awake() {
    BindOperation(EventOperation, [this](int n) { SendEvent(n); });
}

void Player_AnimationEventReceiver::Initialize(engine::GameObject& PlayerObj) {
    PlayerCombat = PlayerObj.GetComponent<game::PlayerCombat>();
    PlayerAudio = PlayerObj.GetComponent<game::PlayerAudio>();
    PlayerMovement = PlayerObj.GetComponent<game::PlayerMovement>();
    PlayerAI = PlayerObj.GetComponent<ComputerController>();
}

void Player_AnimationEventReceiver::SendEvent(int EventNumber) {
    game::PlayerCombat* combat = PlayerCombat.Get();
    // Without a combat component every number is dropped, including the dash and the sounds that
    // do not use it. The other components are tested one by one, so a missing one silences just
    // its own events.
    if (!combat) return;
    game::PlayerMovement* movement = PlayerMovement.Get();
    game::PlayerAudio* audio = PlayerAudio.Get();
    switch (EventNumber) {
        case 1: combat->AnimEvent_AttackFront_StartHit(); break;
        case 2: combat->AnimEvent_Attack_Projectile_Fire_Start(); break;
        case 3:
            // DashForward also clears canMove, so walking stays off after the push has ended,
            // until the combat side allows it again.
            if (movement) movement->DashForward(kAttackDashSeconds);
            break;
        case 4: combat->AnimEvent_SpecialAttack_Start(); break;
        case 5: combat->AnimEvent_SpecialAttack_End(); break;
        case 7: combat->AnimEvent_CancelAnimations(); break;
        case 8: combat->AnimEvent_EndOfStunGuardBroken(); break;
        case 9:
            if (ComputerController* ai = PlayerAI.Get()) ai->JumpBackwards_End();
            break;
        case 10:
            if (audio) audio->PlayFootSteps();
            break;
        case 11:
            if (audio) audio->Play_JumpBackwards();
            break;
        case 12: combat->AnimEvent_AttackFront_End(); break;
        case 13: combat->AnimEvent_Attack_Projectile_End(); break;
        case 14: combat->AnimEvent_GetHit_End(); break;
        default: break;  // 6 and unknown numbers
    }
}

}  // namespace game
