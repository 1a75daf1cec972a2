/*
 * Drives the computer's fighter by passing facts to a behaviour tree and turning the path agent's
 * motion into animation. Awake keeps tree and agent off, Initialize collects the components and
 * fills the tree's variables, and StartFighting and StopFighting switch the tree. Update runs each
 * frame, blending the run animation and ending a backward jump whose clip was cut short.
 * Components are held as references that are tested at each use, so a missing one disables only
 * its own part.
 */
#include "game/ai/PlayerAI.h"

#include "engine/animation/Animator.h"
#include "engine/bt/BehaviorTree.h"
#include "engine/core/Log.h"
#include "engine/nav/NavAgent.h"
#include "engine/save/SaveFile.h"
#include "game/state/GlobalVariablesManager.h"
#include "game/managers/PlayerDataManager.h"
#include "game/player/PlayerCombat.h"
#include "game/player/PlayerManager.h"
#include "game/player/PlayerMovement.h"

namespace game {

using GVM = GlobalVariablesManager;

const int PlayerAI::AnimatorParam_SpeedZ = engine::Animator::StringToHash("SpeedZ");
const int PlayerAI::Backwards = engine::Animator::StringToHash("JumpBackwards");

int PlayerAI::TotalNumberGamesWon() {
    if (PlayerDataManager* data = PlayerDataManager::instance.Get()) return data->Get_TotalNumberGamesWon();
    // The fallback of 0 counts as easy mode, since 0 < 2; a second victory is what first brings
    // the full behaviour.
    return engine::SaveFile::Load<std::int32_t>(PlayerDataManager::Key_TotalNumberGamesWon, 0);
}

void PlayerAI::Awake() {
    // The tree waits for the fight: whatever its own setting, it does not start on load.
    if (auto* tree = gameObject().GetComponent<engine::BehaviorTree>()) {
        // The flag stops a tree that has yet to start, the call one that is already running.
        tree->startWhenEnabled = false;
        tree->DisableBehavior();
    }
    // Only the owner's copy walks by its agent (Initialize); a remote copy follows the
    // network, which an agent holding it to the walkable mesh would fight.
    if (auto* agent = gameObject().GetComponent<engine::NavAgent>()) agent->SetEnabled(false);
}

void PlayerAI::Initialize() {
    PlayerCombat = gameObject().GetComponent<game::PlayerCombat>();
    PlayerMovement = gameObject().GetComponent<game::PlayerMovement>();
    BehaviorTree = gameObject().GetComponent<engine::BehaviorTree>();
    Agent = gameObject().GetComponent<engine::NavAgent>();
    if (auto* manager = gameObject().GetComponent<PlayerManager>()) CurrentAnimator = manager->GetCurrentAnimator();
    // A missing tree or agent is logged and set-up goes on, so the fighter still exists but lacks
    // that ability.
    if (!BehaviorTree || !BehaviorTree->IsLoaded())
        engine::LogError("PlayerAI '" + gameObject().name() +
                         "': no behaviour tree loaded; the computer will not fight");
    if (Agent)
        Agent->SetEnabled(true);
    else
        engine::LogError("PlayerAI '" + gameObject().name() + "': no path agent; the computer cannot walk");

    canMove = true;

    engine::GameObject* human = GVM::LocalPlayerInstance.Get();
    const bool easy = EasyModeFor(TotalNumberGamesWon());
    // Set before any start of the tree, so its first tick already finds the opponent and the
    // difficulty.
    if (engine::BehaviorTree* tree = BehaviorTree.Get(); tree && tree->IsLoaded()) {
        tree->SetVariable("Player", human);
        tree->SetVariable("EasyModeIsEnabled", easy);
    }
    engine::Log(std::string("PlayerAI: ") + (easy ? "easy" : "full") + " behaviour");

    if (game::PlayerMovement* movement = PlayerMovement.Get())
        movement->EnableLookAnimator(true, human ? &human->transform() : nullptr);

    // Kept last because the tree may act at once and needs the agent and variables above.
    // StartFighting still honours DebugDisableBehavior.
    if (DebugAutoStartBehavior) StartFighting();
}

void PlayerAI::StartFighting() {
    if (DebugDisableBehavior) return;
    if (engine::BehaviorTree* tree = BehaviorTree.Get()) tree->EnableBehavior();
}

void PlayerAI::StopFighting() {
    if (engine::BehaviorTree* tree = BehaviorTree.Get()) tree->DisableBehavior();
    if (engine::NavAgent* agent = Agent.Get()) agent->isStopped = true;
}

void PlayerAI::SendEventIsGettingHit_AI() {
    engine::BehaviorTree* tree = BehaviorTree.Get();
    if (!tree || !tree->IsLoaded()) return;
    tree->SendEvent("Event_GetHit");
    // This class only ever sets the variable to true; it never sets it back.
    tree->SetVariable("isGettingHit", true);
}

void PlayerAI::Update() {
    // Tested before the early returns below, so the invincibility can end even when there is no
    // animator or agent to blend.
    if (JumpBackwardsWindow.Lapsed()) {
        engine::Log("PlayerAI: the backward jump was cut short; its invincibility ends");
        JumpBackwards_End();
    }
    if (!canMove) return;
    engine::Animator* animator = CurrentAnimator.Get();
    const engine::NavAgent* agent = Agent.Get();
    if (!animator || !agent) return;
    float run = 0;
    // Standing still (most of a fight's frames) blends to 0 whichever way it faces.
    if (agent->updatePosition && agent->velocity() != engine::Vector3::Zero()) {
        // Height is dropped and the length capped at 1, so slopes add nothing and direction does
        // not matter: (0.3, 2, 0.4) gives 0.5, while (3, 0, 4) gives 1.
        engine::Vector3 v = transform().InverseTransformDirection(agent->velocity());
        v.y = 0;
        if (v.SqrMagnitude() > 1) v = v.Normalized();
        run = v.Magnitude();
    }
    animator->SetFloat(AnimatorParam_SpeedZ, run);
}

void PlayerAI::JumpBackwards_Start() {
    if (game::PlayerCombat* combat = PlayerCombat.Get()) combat->isInInvincibleFrames = true;
    engine::Animator* animator = CurrentAnimator.Get();
    if (animator) animator->SetTrigger(Backwards);
    if (game::PlayerMovement* movement = PlayerMovement.Get()) movement->EnableLookAnimator(false, nullptr);
    // From here Update watches the window, and calls JumpBackwards_End itself if it lapses before
    // the clip's event arrives.
    JumpBackwardsWindow.Open(animator);
}

// Reached from the animation event or from Update. It undoes what JumpBackwards_Start set, and
// closes the window first so that Update has no open jump left to end.
void PlayerAI::JumpBackwards_End() {
    JumpBackwardsWindow.Close();
    if (game::PlayerCombat* combat = PlayerCombat.Get()) combat->isInInvincibleFrames = false;
    if (game::PlayerMovement* movement = PlayerMovement.Get()) movement->EnableLookAnimator(true, nullptr);
}

}  // namespace game
