/*
 * Switches the guard through the combat component found when the tree wakes, and finishes in the
 * same tick.
 */
#include "game/ai/tasks/GuardAction.h"

#include "engine/bt/TaskFields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/player/PlayerCombat.h"

namespace game {

using engine::bt::TaskStatus;

void GuardAction::Fields(engine::bt::TaskFields& f) { f.Field("isGuarding", isGuarding); }

void GuardAction::OnAwake() {
    PlayerCombat = gameObject().GetComponent<game::PlayerCombat>();
    if (!PlayerCombat) engine::LogError("GuardAction on '" + gameObject().name() + "': no PlayerCombat");
}

TaskStatus GuardAction::OnUpdate() {
    game::PlayerCombat* combat = PlayerCombat.Get();
    if (!combat) return TaskStatus::Failure;
    // The task does not undo this when it ends: a guard raised here needs another call with false
    // to come down.
    combat->SetIsGuarding(isGuarding);
    return TaskStatus::Success;
}

}  // namespace game
