/*
 * Looks up the fighter's combat component once when the tree wakes, then fires one attack per tick
 * from that reference. Success comes back in the same tick, so nothing here waits for the attack's
 * clip or hit; any spacing between attacks has to come from the tree.
 */
#include "game/ai/tasks/AttackAction.h"

#include "engine/bt/TaskFields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/player/PlayerCombat.h"

namespace game {

using engine::bt::TaskStatus;

void AttackAction::Fields(engine::bt::TaskFields& f) { f.Field("isProjectile", isProjectile); }

void AttackAction::OnAwake() {
    PlayerCombat = gameObject().GetComponent<game::PlayerCombat>();
    if (!PlayerCombat) engine::LogError("AttackAction on '" + gameObject().name() + "': no PlayerCombat");
}

TaskStatus AttackAction::OnUpdate() {
    game::PlayerCombat* combat = PlayerCombat.Get();
    // Without the component OnAwake has already logged the error, so each tick just fails quietly.
    if (!combat) return TaskStatus::Failure;
    // The combat component's attacks as its remote-call handlers run them on this device.
    if (isProjectile)
        combat->RPC_Attack_Projectile();
    else
        combat->RPC_Attack_Bite();
    return TaskStatus::Success;
}

}  // namespace game
