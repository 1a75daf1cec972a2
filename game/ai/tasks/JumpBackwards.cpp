/*
 * Hands the jump to the fighter's PlayerAI, found when the tree wakes.
 */
#include "game/ai/tasks/JumpBackwards.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/ai/PlayerAI.h"

namespace game {

using engine::bt::TaskStatus;

void JumpBackwards::OnAwake() {
    PlayerAI = gameObject().GetComponent<game::PlayerAI>();
    if (!PlayerAI) engine::LogError("JumpBackwards on '" + gameObject().name() + "': no PlayerAI");
}

TaskStatus JumpBackwards::OnUpdate() {
    game::PlayerAI* ai = PlayerAI.Get();
    if (!ai) return TaskStatus::Failure;
    ai->JumpBackwards_Start();
    // Success means the jump was requested, not that it is over: the tree may move on while the
    // clip still plays.
    return TaskStatus::Success;
}

}  // namespace game
